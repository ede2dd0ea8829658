#pragma once
// The elements barrier: sixteen segments on a 4 x 4 board, four of each
// element, start scrambled. Once the scene has faded the four amulets in,
// the amulets and the whirligig turn their 2 x 2 block a quarter turn
// clockwise; a segment glows on a place of its element, an element whose
// four places hold it lights its glow, and all four solve the barrier. A
// skip slides every segment home.

#include "engine/core/math/Vector2.h"
#include "game/minigames/common/MiniGameBase.h"
#include "game/minigames/elementsbarrier/Button.h"

#include <array>
#include <cstdint>

namespace TheGame {
namespace ElementsBarrier {

enum Element : int32_t { Earth = 0, Air = 1, Water = 2, Fire = 3 };

// Segment k belongs in slot k; its layers are a child of a base layer that
// stands at that slot, so at home its outer sprite is at (0, 0).
struct Segment {
    GameTools::Sprite2D* outer = nullptr;
    GameTools::Sprite2D* inner = nullptr;
    int32_t element = Earth;
    int32_t index = 0;
};

constexpr int32_t kSlotCount = 16;
constexpr int32_t kButtonCount = 5;
// The segment lying in each slot at the start, slot 0 first.
constexpr std::array<int32_t, kSlotCount> StartSlots = {4, 12, 0, 10, 6, 2, 3, 14, 5, 13, 7, 15, 1, 11, 9, 8};
// The glows of earth, air, water and fire, then the whirligig's light.
extern const char* const ElementsBarrierGlowNames[5];

// The barrier's saved fields, in the order of its stream.
struct SavedRecord {
    int32_t state = 0;
    float timer = 0.0f;
    int32_t block = 0;
    float bulge = 0.0f;
    // The segment in each slot, slot 0 first.
    std::array<int32_t, kSlotCount> slots{};

    bool Sync(Kestrix::FieldArchive& archive);
};

class Gameplay : public MiniGameCommon::RecordedGame<SavedRecord> {
public:
    enum State : int32_t { Waiting = 0, Playing = 1, Turning = 2, Skipping = 4, Done = 5 };

    static constexpr float kSlotWidth = 70.0f;
    static constexpr float kSlotHeight = 83.0f;
    static constexpr float kTurnTime = 0.5f;
    static constexpr float kSkipTime = 0.75f;
    static constexpr const char* kRotateSound = "sounds/mini_games/lynn_barrier_minigame/rotate";
    static constexpr const char* kCompleteSound = "sounds/mini_games/lynn_barrier_minigame/element_complete";

    // Aborts naming the first layer the scene lacks.
    explicit Gameplay(const QuestEngine::MiniGameContext& context);

    void Refresh(bool inputBlocked, const Kestrix::FrameInput& input) override;
    // A skip slides the segments home before the game completes.
    void Complete(bool skipped) override;
    // The start arrangement again, waiting for the amulets.
    void Reset() override;
    SavedRecord Capture() const override;
    // States 0, 1, 2, 4 and 5; a block of a button; the slots a permutation.
    bool Accept(const SavedRecord& saved) override;

    // The element slot s asks for.
    static int32_t SlotElement(int32_t slot);
    // Where segment k stands, relative to its base, when it lies in slot s.
    static Kestrix::Vector2 SlotOffset(int32_t segment, int32_t slot);

    int32_t GetState() const { return state; }
    int32_t GetBlock() const { return block; }
    float GetTimer() const { return timer; }
    const std::array<int32_t, kSlotCount>& GetSlots() const { return slots; }
    const Segment& GetSegment(int32_t index) const { return segments[size_t(index)]; }
    const Button& GetButton(int32_t index) const { return buttons[size_t(index)]; }

private:
    void Turn(float dt, bool mouseHeld);
    void SlideHome(float dt);
    // Lights the glows of the complete elements; true when all four are.
    bool CheckElements(float dt);
    void StepInner(int32_t slot, float dt);
    void PlaceAtStart();

    int32_t state = Waiting;
    float timer = 0.0f;
    int32_t block = 0;
    float bulge = 0.0f;
    std::array<Button, kButtonCount> buttons;
    std::array<Segment, kSlotCount> segments;
    // The segment lying in each slot.
    std::array<int32_t, kSlotCount> slots = StartSlots;
    std::array<GameTools::Sprite2D*, 5> glows{};
};

}  // namespace ElementsBarrier
}  // namespace TheGame
