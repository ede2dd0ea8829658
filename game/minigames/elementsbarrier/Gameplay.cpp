/*
 * Runs a board of sixteen segments, whose slot table says which segment lies where while the
 * sprites carry the movement. Refresh drives it frame by frame: it waits for the amulets, takes a
 * click, lets Turn move four sprites, and changes the table once the turn has ended. CheckElements
 * then decides between more play and the end. A skip sets the table at once and lets the sprites
 * follow through SlideHome. Both ways meet in the Done state, where the base class is told of the
 * completion.
 */
#include "game/minigames/elementsbarrier/Gameplay.h"

#include "engine/core/FileFields.h"
#include "engine/core/MessageManager.h"
#include "game/minigames/common/SceneSprites.h"
#include "gametools/SoundLibrary.h"
#include "gametools/Sprite2D.h"

#include <cmath>
#include <string>

namespace TheGame {
namespace ElementsBarrier {

const char* const ElementsBarrierGlowNames[5] = {"glow_earth", "glow_air", "glow_water", "glow_fire", "whirligig_3"};

namespace {

constexpr float kFadeRate = 5.0f;
// Index into the glows. The four before it are indexed by Element, so the names above must keep
// the order of that enum.
constexpr int32_t kWhirligigGlow = 4;
// The largest sideways swing of a turning segment.
constexpr float kBulgeScale = 0.2928932309150696f * 50.0f;
constexpr float kPi = 3.14159265358979f;

// A row's place in the table is the segment's number and its home slot, so reordering rows moves
// homes.
struct SegmentRow {
    const char* outer;
    int32_t element;
};

const SegmentRow kSegmentRows[kSlotCount] = {
#include "game/minigames/elementsbarrier/Segments.inc"
};

struct ButtonRow {
    const char* name;
    int32_t block;
};

// Tested in this order; the last hovered one wins.
const ButtonRow kButtonRows[kButtonCount] = {
#include "game/minigames/elementsbarrier/Buttons.inc"
};

// "air_base_1/air_01_0" -> "air_base_1/air_01_0/air_01".
std::string InnerPath(const std::string& outer) {
    // Without a slash rfind gives npos, and adding one wraps to 0: the whole name is taken.
    const std::string last = outer.substr(outer.rfind('/') + 1);
    // Drops the last two characters, so the name has to end in a suffix of that length such as
    // "_0".
    return outer + "/" + last.substr(0, last.size() - 2);
}

// Turn also reaches block + 1, + 4 and + 5, so a loaded block must be one that a button has.
bool IsBlock(int32_t value) {
    for (const ButtonRow& row : kButtonRows)
        if (row.block == value) return true;
    return false;
}

}  // namespace

// Splits the board into quadrants by row (slot / 4) and column (slot % 4). Slot 6 is row 1, column
// 2: lower right, so Earth.
int32_t Gameplay::SlotElement(int32_t slot) {
    const bool upper = slot / 4 >= 2;
    const bool right = slot % 4 >= 2;
    if (upper) return right ? Water : Fire;
    return right ? Earth : Air;
}

// Counts whole columns and rows from the segment's home slot. Segment 4 in slot 0 is one row below
// home: (0, -83).
Kestrix::Vector2 Gameplay::SlotOffset(int32_t segment, int32_t slot) {
    return Kestrix::Vector2(kSlotWidth * float(slot % 4 - segment % 4), kSlotHeight * float(slot / 4 - segment / 4));
}

Gameplay::Gameplay(const QuestEngine::MiniGameContext& context) : RecordedGame(context) {
    Kestrix::LogMessageText(L"ElementsBarrier Minigame started");
    for (int32_t b = 0; b < kButtonCount; ++b)
        buttons[size_t(b)].Attach(*hostScene, kButtonRows[b].name, name, kButtonRows[b].block);
    bool home = true;
    for (int32_t k = 0; k < kSlotCount; ++k) {
        Segment& segment = segments[size_t(k)];
        segment.outer = LayerSprite(kSegmentRows[k].outer);
        segment.inner = LayerSprite(InnerPath(kSegmentRows[k].outer));
        segment.element = kSegmentRows[k].element;
        segment.index = k;
        const Kestrix::Vector2 at = segment.outer->GetPosition();
        // Squared length, so anything a unit or more from home marks the scene as already played.
        if (at.x * at.x + at.y * at.y >= 1.0f) home = false;
    }
    for (size_t g = 0; g < glows.size(); ++g) glows[g] = LayerSprite(ElementsBarrierGlowNames[g]);
    // A scene shown as drawn gets the start arrangement; one restored from
    // its saved state already shows where the segments lie.
    if (home) PlaceAtStart();
    softReset = true;
    SetSkipAllowed(false);
}

// Table and sprites are set together, as later turns move the sprites by differences and rely on
// both agreeing.
void Gameplay::PlaceAtStart() {
    slots = StartSlots;
    for (int32_t s = 0; s < kSlotCount; ++s) segments[size_t(slots[s])].outer->SetPosition(SlotOffset(slots[s], s));
}

// Takes a slot, not a segment: the slot's element decides whether the segment lying there lights
// up or fades.
void Gameplay::StepInner(int32_t slot, float dt) {
    const Segment& segment = segments[size_t(slots[size_t(slot)])];
    const bool glowing = segment.element == SlotElement(slot) || state == Skipping;
    MiniGameCommon::AddWindowAlpha(segment.inner, glowing ? kFadeRate * dt : -kFadeRate * dt);
}

void Gameplay::Refresh(bool inputBlocked, const Kestrix::FrameInput& input) {
    // A blocked frame changes nothing, so a turn or slide under way stands still and goes on
    // later.
    if (inputBlocked) return;
    const float dt = input.timeStep;
    for (int32_t s = 0; s < kSlotCount; ++s) StepInner(s, dt);
    switch (state) {
        case Waiting: {
            // The whirligig is always there; the amulets come with the scene.
            for (int32_t b = 0; b < 4; ++b)
                if (!buttons[size_t(b)].IsShown()) return;
            Kestrix::LogMessageText(L"All 4 amulets inserted");
            SetSkipAllowed(true);
            SetHasOwnCursor(true);
            state = Playing;
            break;
        }
        case Playing: {
            const bool held = input.leftDown;
            for (Button& button : buttons) button.Update(dt, held);
            // The sound below belongs to the press itself and plays even when no button is
            // hovered.
            if (!input.leftPressed) break;
            if (sounds) sounds->Play(kRotateSound);
            for (const Button& button : buttons) {
                if (!button.IsHovered()) continue;
                block = button.GetBlock();
                timer = 0.0f;
                state = Turning;
            }
            break;
        }
        case Turning:
            Turn(dt, input.leftDown);
            break;
        case Skipping:
            SlideHome(dt);
            break;
        case Done:
            // Done is kept after the end, so this check stops the completion from being reported
            // again in later frames.
            if (IsCompleted()) break;
            glows[kWhirligigGlow]->SetAlpha(1.0f);
            cursorName = "default";
            SetHasOwnCursor(false);
            // Named through the base on purpose: this class's own Complete merely notes an
            // unskipped end and returns.
            MiniGameCommon::MiniGameBase::Complete(skipped);
            break;
        default:
            break;
    }
}

// Moves the block's sprites by this frame's share of the turn. Over 0.5 s the shares add up to one
// slot, 70 across or 83 up.
void Gameplay::Turn(float dt, bool mouseHeld) {
    const float t0 = timer;
    timer += dt;
    const bool ended = timer > kTurnTime;
    // Cutting the last step at the turn's time keeps a long frame from carrying the sprites past
    // their slots.
    if (ended) timer = kTurnTime;
    const float a = 2.0f * kSlotWidth * (timer - t0);
    const float c = 2.0f * kSlotHeight * (timer - t0);
    // Half a sine wave: zero at the start, widest at 0.25 s, back to zero at 0.5 s.
    const float g = std::sin(2.0f * kPi * timer) * kBulgeScale;
    // The change of the swing since the last frame. These changes cancel out over a whole turn if
    // bulge starts at zero.
    const float k = bulge - g;
    bulge = g;
    auto move = [&](int32_t slot, float dx, float dy) {
        GameTools::Sprite2D* outer = segments[size_t(slots[size_t(slot)])].outer;
        outer->SetPosition(outer->GetPosition() + Kestrix::Vector2(dx, dy));
    };
    move(block, k, c);
    move(block + 1, -a, k);
    move(block + 4, a, -k);
    move(block + 5, -k, -c);
    for (Button& button : buttons) button.Update(dt, mouseHeld);
    if (!ended) return;
    timer = 0.0f;
    bulge = 0.0f;
    // Four values move one place clockwise, so the first is kept aside before it is overwritten.
    // With 6, 5, 9, 10 in slots 5, 6, 9, 10, the slots then hold 5, 10, 6, 9.
    const int32_t lowerLeft = slots[size_t(block)];
    slots[size_t(block)] = slots[size_t(block + 1)];
    slots[size_t(block + 1)] = slots[size_t(block + 5)];
    slots[size_t(block + 5)] = slots[size_t(block + 4)];
    slots[size_t(block + 4)] = lowerLeft;
    state = CheckElements(dt) ? Done : Playing;
}

bool Gameplay::CheckElements(float dt) {
    for (GameTools::Sprite2D* glow : glows) glow->SetAlpha(0.0f);
    int32_t counts[4] = {0, 0, 0, 0};
    int32_t complete = 0;
    for (int32_t s = 0; s < kSlotCount; ++s) {
        StepInner(s, dt);
        const int32_t element = segments[size_t(slots[size_t(s)])].element;
        if (element != SlotElement(s)) continue;
        // An element has four slots, so the count reaches four at most once in a pass.
        if (++counts[element] == 4) {
            glows[size_t(element)]->SetAlpha(1.0f);
            ++complete;
        }
    }
    // Sounds after a turn that leaves some element complete, even if it was so before.
    if (complete > 0 && sounds) sounds->Play(kCompleteSound);
    return complete == 4;
}

void Gameplay::SlideHome(float dt) {
    timer += dt;
    bool allHome = true;
    for (Segment& segment : segments) {
        Kestrix::Vector2 at = segment.outer->GetPosition();
        // Takes off a share of the remaining way: at 0.1 s a distance of 70 becomes 56, then 44.8.
        // It would never quite reach zero, hence the snap below.
        at = at - at * (2.0f * dt);
        if (at.x * at.x + at.y * at.y < 2.0f) at = Kestrix::Vector2(0.0f, 0.0f);
        else allHome = false;
        segment.outer->SetPosition(at);
    }
    if (!allHome && timer <= kSkipTime) return;
    // The slide is cut short at its time: what is still on the way is put home.
    for (Segment& segment : segments) segment.outer->SetPosition(Kestrix::Vector2(0.0f, 0.0f));
    state = Done;
}

void Gameplay::Complete(bool skippedByPlayer) {
    skipped = skippedByPlayer;
    if (!skippedByPlayer) return;
    // Home is the solved board: the slot table follows at once.
    for (int32_t s = 0; s < kSlotCount; ++s) slots[size_t(s)] = s;
    // The sprites stay where they are, even in mid-turn; SlideHome brings them in from there.
    state = Skipping;
    timer = 0.0f;
    bulge = 0.0f;
}

void Gameplay::Reset() {
    Kestrix::LogMessageText(L"Reset ElementsBarrier Minigame");
    PlaceAtStart();
    // A turn cut short must not leave its swing to the next one.
    timer = 0.0f;
    bulge = 0.0f;
    SetSkipAllowed(false);
    state = Waiting;
}

// One function serves saving and loading, so the order of these calls is the format: 20 fields of
// four bytes, 80 in all. Ranges are left to Accept.
bool SavedRecord::Sync(Kestrix::FieldArchive& archive) {
    archive.Field(state);
    archive.Field(timer);
    archive.Field(block);
    archive.Field(bulge);
    for (int32_t& segment : slots) archive.Field(segment);
    return true;
}

SavedRecord Gameplay::Capture() const { return {state, timer, block, bulge, slots}; }

// Checks the whole record before taking over a value, so a refused one leaves the game as it was.
bool Gameplay::Accept(const SavedRecord& saved) {
    const bool knownState = saved.state == Waiting || saved.state == Playing || saved.state == Turning ||
                            saved.state == Skipping || saved.state == Done;
    if (!knownState || !IsBlock(saved.block)) return false;
    // Comparisons with a NaN are false, so asking for the good range and negating it refuses NaN
    // too.
    if (!(saved.timer >= 0.0f && saved.timer <= kSkipTime) || !(std::fabs(saved.bulge) <= kBulgeScale)) return false;
    std::array<bool, kSlotCount> seen{};
    for (int32_t segment : saved.slots) {
        // Sixteen numbers in range with none twice make a permutation, so no segment can be
        // missing.
        if (segment < 0 || segment >= kSlotCount || seen[size_t(segment)]) return false;
        seen[size_t(segment)] = true;
    }
    state = saved.state;
    timer = saved.timer;
    block = saved.block;
    bulge = saved.bulge;
    slots = saved.slots;
    // Between turns the slot table says where every segment stands; the
    // scene's saved positions only carry a turn under way. A solved board's
    // scene shows every segment home, which construction took for a fresh one.
    if (state != Turning)
        for (int32_t s = 0; s < kSlotCount; ++s) segments[size_t(slots[s])].outer->SetPosition(SlotOffset(slots[s], s));
    return true;
}

}  // namespace ElementsBarrier
}  // namespace TheGame
