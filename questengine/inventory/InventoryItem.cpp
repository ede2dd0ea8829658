/*
 * Drives one large sprite and the GUI window that carries it. FlyTo, FollowCursor, SetFade and the
 * play methods set up a change, and Update, meant to run once a frame, advances it by the frame
 * time. Motion, fade and model animation are separate states, so a picture can fade while it
 * flies; starting a model sequence, however, stops the motion. Alpha is written to sprite and
 * window together. A sprite may have no window or no model animation, so both are tested before
 * use.
 */
#include "questengine/inventory/InventoryItem.h"

#include "engine/core/MessageManager.h"
#include "engine/core/Require.h"
#include "engine/core/TimerManager.h"
#include "engine/graphics/AnimationControl.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUIWindow.h"
#include "gametools/DataKeeper.h"
#include "gametools/Sprite2D.h"
#include "questengine/inventory/InventoryItemInfo.h"

#include <algorithm>
#include <cmath>

namespace QuestEngine {

using Kestrix::Vector2;

namespace {

constexpr float kAlphaTolerance = 0.0001f;
constexpr float kFlightDone = 0.9999f;
// Below this a flight has no length to cover.
constexpr float kShortestFlight = 0.0001f;

// Model sequences: the refuse shake, the opening, the closing (the opening
// backwards) and the arrival.
constexpr int32_t kRefuseSequence = 0;
constexpr int32_t kOpenSequence = 1;
constexpr int32_t kCloseSequence = 2;
constexpr int32_t kArrivalSequence = 3;

// Returns a reference either into info or to scratch, so both must outlive the use of the result.
// A part the item does not list gives an empty shader name.
const std::string& ViewShader(const std::string& partName, const InventoryItemInfo& info, std::string& scratch) {
    if (partName.empty() || partName == info.GetName()) return info.GetBigShader();
    const auto found = info.GetParts().find(partName);
    scratch = found == info.GetParts().end() ? std::string() : found->second;
    return scratch;
}

}  // namespace

Vector2 CursorPosition() { return Kestrix::Require<Kestrix::GUIManager>(L"InventoryItem").GetCursorPosition(); }

// The window is made visible but with alpha 0, and fadeIn starts false, so Update keeps the
// picture transparent until SetFade(true, ...) is called. The sprite's origin is the negated
// offset point: an offset of (30, 40) places it at (-30, -40).
InventoryItem::InventoryItem(const std::string& partName, GameTools::DataKeeper* keeper,
                             const InventoryItemInfo* info_)
    : info(info_) {
    std::string scratch;
    const std::string& shader = ViewShader(partName, *info, scratch);
    const Vector2 offset = info->GetOffsetPoint();
    sprite = std::make_unique<GameTools::Sprite2D>(Vector2(-offset.x, -offset.y), keeper->GetModel(info->GetModel()),
                                                   keeper->GetShader(shader));
    sprite->SetAlpha(0.0f);
    if (Kestrix::GUIWindow* window = GetWindow()) {
        window->SetAlpha(0.0f);
        window->visible = true;
        window->UpdateVisibility();
    }
    if (Kestrix::AnimationControl* model = sprite->GetModelAnimation()) {
        model->AddSequence(kRefuseSequence, 10, 20);
        model->AddSequence(kOpenSequence, 20, 30);
        model->AddSequence(kCloseSequence, 30, 20);
        model->AddSequence(kArrivalSequence, 0, 10);
    }
    if (Kestrix::AnimationControl* frames = sprite->GetFrameAnimation()) {
        frames->loop = true;
        frames->playing = true;
        frames->speed = info->GetBigItemAnimationSpeed();
    }
}

InventoryItem::~InventoryItem() = default;

Kestrix::GUIWindow* InventoryItem::GetWindow() const { return sprite->GetControl(); }

void InventoryItem::Update() {
    const float dt = Kestrix::Require<Kestrix::TimerManager>(L"InventoryItem::Update").GetFrameTime();
    float alpha = sprite->GetColor().a;
    // At speed 10 and a frame time of 0.016 s the alpha moves 0.16 per call, so a full fade takes
    // seven calls. The flag stays true on the call that reaches the end and drops on the next one,
    // so IsFading reports the end one update late.
    if (fadeIn && alpha < 1.0f - kAlphaTolerance) {
        alpha += fadeSpeed * dt;
        fading = true;
    } else if (!fadeIn && alpha > kAlphaTolerance) {
        alpha -= fadeSpeed * dt;
        fading = true;
    } else {
        fading = false;
    }
    // The last step usually overshoots: 0.96 + 0.16 gives 1.12, which is cut back to 1.
    SetAlpha(std::clamp(alpha, 0.0f, 1.0f));
    if (Kestrix::GUIWindow* window = GetWindow())
        window->SetDepth(sprite->GetColor().a >= kAlphaTolerance ? kVisibleDepth : kHiddenDepth);

    // Progress runs from 0 to 1 along the straight line from start to end. The clamp makes the
    // last step land exactly on flightEnd before the motion becomes Still.
    if (motion == Flying) {
        flightProgress = std::clamp(flightProgress + flightRate * dt, 0.0f, 1.0f);
        position = flightStart * (1.0f - flightProgress) + flightEnd * flightProgress;
        SetPosition(position);
        if (flightProgress > kFlightDone) motion = Still;
    } else if (motion == FollowingCursor) {
        SetPosition(CursorPosition());
    }

    // A missing or single-frame model counts as not playing, so its animation ends at the first
    // update after it was started. After a refusal the cursor is put back where it was when the
    // shake began, undoing any mouse movement made meanwhile.
    if (playing != PlayingNone && !IsModelPlaying()) {
        if (playing == PlayingRefuse)
            if (Kestrix::GUIManager* gui = Kestrix::GUIManager::Get()) gui->SetCursorPosition(refusePoint);
        playing = PlayingNone;
    }
}

bool InventoryItem::IsModelPlaying() const {
    const Kestrix::AnimationControl* model = sprite->GetModelAnimation();
    return model && model->playing;
}

void InventoryItem::Attach(Kestrix::GUIWindow* parent) {
    Kestrix::GUIWindow* window = GetWindow();
    if (!window) return;
    window->SetParent(parent);
    // This depth lasts until the next Update, which sets the depth again from the alpha.
    window->SetDepth(kAttachedDepth);
}

void InventoryItem::FlyTo(Kestrix::GUIWindow* parent, const Vector2& from, const Vector2& via, const Vector2& to) {
    Attach(parent);
    const Vector2 start = IsPositionSet(from) ? from : CursorPosition();
    // The picture is moved before it is shown, so it does not appear at its former place.
    SetPosition(start);
    SetShown(true);
    flightStart = start;
    flightVia = via;
    flightEnd = to;
    flightProgress = 0.0f;
    const Vector2 way = to - start;
    const float distance = std::sqrt(way.x * way.x + way.y * way.y);
    motion = Flying;
    // Written as a negated comparison so that a NaN distance also ends the flight here instead of
    // reaching the division below.
    if (!(distance >= kShortestFlight)) {
        // Nothing to cover: the flight is over where it began.
        flightRate = 0.0f;
        flightProgress = 1.0f;
        position = to;
        SetPosition(to);
        motion = Still;
        return;
    }
    // Progress per second: 1000 units at 2000 units per second give a rate of 2, a flight of half
    // a second.
    flightRate = kFlightSpeed / distance;
}

void InventoryItem::FollowCursor(Kestrix::GUIWindow* parent) {
    Attach(parent);
    SetPosition(CursorPosition());
    SetShown(true);
    motion = FollowingCursor;
}

void InventoryItem::CatchUpWithCursor() {
    if (motion != FollowingCursor) return;
    SetPosition(CursorPosition());
    if (Kestrix::GUIWindow* window = GetWindow()) window->PlaceModel();
}

// The kind is recorded even when there is no model; the next Update then clears it, so callers
// waiting for PlayingNone still go on. A flight or a drag is cut off here and has to be started
// again by FlyTo or FollowCursor.
void InventoryItem::PlayModelSequence(int32_t sequence, int32_t kind) {
    playing = kind;
    motion = Still;
    Kestrix::AnimationControl* model = sprite->GetModelAnimation();
    if (!model) return;
    model->sequenceId = sequence;
    model->position = 0.0f;
    model->finished = false;
    model->speed = kAnimationSpeed;
    // A model without frames has nothing to play; waiting for it would hold
    // the item in the player's hand for good.
    model->playing = model->frameCount > 1;
    model->finished = !model->playing;
}

void InventoryItem::PlayOpenAnimation() { PlayModelSequence(kOpenSequence, PlayingOpen); }

void InventoryItem::PlayCloseAnimation() { PlayModelSequence(kCloseSequence, PlayingClose); }

void InventoryItem::PlayRefuseAnimation() {
    PlayModelSequence(kRefuseSequence, PlayingRefuse);
    refusePoint = CursorPosition();
}

// A point that is not set is logged but still returned; passed to FlyTo as the start, it is
// replaced by the cursor.
Vector2 InventoryItem::GetPosition() const {
    const Vector2 point = sprite->GetPosition();
    if (!IsPositionSet(point)) Kestrix::LogMessageText(L"HACK");
    return point;
}

void InventoryItem::SetPosition(const Vector2& point) {
    if (IsPositionSet(point)) sprite->SetPosition(point);
}

// Visibility is independent of the alpha: a shown picture can still be fully transparent.
void InventoryItem::SetShown(bool shown) {
    Kestrix::GUIWindow* window = GetWindow();
    if (!window) return;
    window->visible = shown;
    window->UpdateVisibility();
}

// Changes the direction and speed alone. The fade goes on from the current alpha at the next
// Update, and until then IsFading keeps its old answer.
void InventoryItem::SetFade(bool in, float speed) {
    fadeIn = in;
    fadeSpeed = speed;
}

void InventoryItem::SetAlpha(float alpha) {
    sprite->SetAlpha(alpha);
    if (Kestrix::GUIWindow* window = GetWindow()) window->SetAlpha(alpha);
}

}  // namespace QuestEngine
