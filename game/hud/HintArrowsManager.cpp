/*
 * Builds all nine arrow sprites up front, fully transparent, and lights one of them by its kind
 * name. ShowArrow makes a sprite current and restarts the timer; Update, called every frame,
 * raises that sprite's alpha, lowers it after the hold time and lets go of it once it is
 * transparent. Until then current acts as a lock that turns further requests away.
 */
#include "game/hud/HintArrowsManager.h"

#include "engine/gui/GUIWindow.h"
#include "game/hud/RiseCurve.h"
#include "gametools/DataKeeper.h"
#include "gametools/Sprite2D.h"

namespace TheGame {

using Kestrix::Vector2;

namespace {

struct ArrowRow {
    const char* shader;
    Vector2 size;
    bool mirrored;
};

// The order matters: kKinds refers to these rows by index, and arrows[] is filled in the same
// order. "arrow_right" gives index 1, the left arrow's shader flipped horizontally.
const ArrowRow kArrows[HintArrowsManager::kArrowCount] = {
    {"gameplay/ui/hint/arrow_left", Vector2(128.0f, 64.0f), false},
    {"gameplay/ui/hint/arrow_left", Vector2(128.0f, 64.0f), true},
    {"gameplay/ui/hint/arrow_left_up", Vector2(128.0f, 128.0f), false},
    {"gameplay/ui/hint/arrow_left_up", Vector2(128.0f, 128.0f), true},
    {"gameplay/ui/hint/arrow_right_down", Vector2(128.0f, 128.0f), false},
    {"gameplay/ui/hint/arrow_back", Vector2(96.0f, 192.0f), false},
    {"gameplay/ui/hint/arrow_forward", Vector2(48.0f, 96.0f), false},
    {"gameplay/ui/hint/arrow_up", Vector2(48.0f, 192.0f), false},
    {"gameplay/ui/hint/arrow_down", Vector2(48.0f, 192.0f), false},
};

struct KindRow {
    const char* kind;
    size_t arrow;
};

// "arrow_into" points up as well; there is no left-down arrow.
const KindRow kKinds[] = {
    {"arrow_left", 0},    {"arrow_right", 1},   {"arrow_left_up", 2}, {"arrow_right_up", 3},
    {"arrow_right_down", 4}, {"arrow_back", 5}, {"arrow_forward", 6}, {"arrow_up", 7},
    {"arrow_into", 7},    {"arrow_down", 8},
};

// Counted from ShowArrow, so it includes the fade in. At a fade speed of 2 the arrow needs 0.5 s
// to appear, stands full until 3 s and is gone at about 3.5 s.
constexpr float kHoldTime = 3.0f;
constexpr float kFadeSpeed = 2.0f;
constexpr int32_t kArrowDepth = 50;

// Update reads the sprite's colour back as the state of the fade, so the sprite and its window
// have to be written together.
void SetArrowAlpha(GameTools::Sprite2D& sprite, float alpha) {
    sprite.SetAlpha(alpha);
    sprite.GetControl()->SetAlpha(Clamp01(alpha));
}

}  // namespace

HintArrowsManager::HintArrowsManager(GameTools::DataKeeper* keeper, Kestrix::GUIWindow* parent_) : parent(parent_) {
    for (size_t i = 0; i < kArrowCount; ++i) {
        const ArrowRow& row = kArrows[i];
        arrows[i] = std::make_unique<GameTools::Sprite2D>(Vector2(1.0f, 1.0f), keeper->GetShader(row.shader),
                                                          Vector2(0.0f, 0.0f), row.size);
        Kestrix::GUIWindow* window = arrows[i]->GetControl();
        if (row.mirrored) window->FlipHorizontal();
        window->visible = true;
        window->UpdateVisibility();
        SetArrowAlpha(*arrows[i], 0.0f);
    }
}

HintArrowsManager::~HintArrowsManager() = default;

GameTools::Sprite2D* HintArrowsManager::FindArrow(const std::string& kind) const {
    for (const KindRow& row : kKinds)
        if (kind == row.kind) return arrows[row.arrow].get();
    return nullptr;
}

GameTools::Sprite2D* HintArrowsManager::ShowArrow(const std::string& kind, const Vector2& point) {
    if (current) return nullptr;
    GameTools::Sprite2D* arrow = FindArrow(kind);
    if (!arrow) return nullptr;
    Kestrix::GUIWindow* window = arrow->GetControl();
    window->SetDepth(kArrowDepth);
    window->visible = true;
    window->SetParent(parent);
    // The position is the window's corner: a 128 x 64 arrow for the point (500, 300) is put at
    // (436, 268).
    arrow->SetPosition(point - window->GetSize() * 0.5f);
    current = arrow;
    showing = true;
    timer = 0.0f;
    return arrow;
}

void HintArrowsManager::Update(float frameTime) {
    if (!current) return;
    timer += frameTime;
    if (timer >= kHoldTime) showing = false;
    const float alpha = Clamp01(current->GetColor().a + (showing ? 1.0f : -1.0f) * frameTime * kFadeSpeed);
    SetArrowAlpha(*current, alpha);
    // Frees the lock, so the next ShowArrow can succeed.
    if (alpha < 0.0001f) current = nullptr;
}

}  // namespace TheGame
