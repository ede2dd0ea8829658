#pragma once
// The weapon cabinet's lock: five chips in seven slots joined by grooves;
// the player slides a chip into a free slot, one groove or two, until every
// chip rests in the slot of its number. Two chips appear only once the lock
// parts have been used. The puzzle plays in its own scene under the host's
// layer "weapon_cabinet_minigame".

#include "game/minigames/common/MiniGameBase.h"
#include "game/minigames/weaponcabinet/CabinetPieces.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace SceneTools {
class ScenePlayer;
}

namespace TheGame {
namespace WeaponCabinet {

// The cabinet's saved fields, in the order of its stream.
struct SavedRecord {
    // Always the five chips; another count is refused.
    int32_t count = 0;
    // Each chip's slot, a moving chip's target.
    std::array<int32_t, 5> slotOfChip{};
    float lightingTime = 0.0f;

    bool Sync(Kestrix::FieldArchive& archive);
};

class Gameplay : public MiniGameCommon::RecordedGame<SavedRecord> {
public:
    enum State : int32_t { WaitingForStart = 0, WaitingForInput = 1, Animating = 2, Lighting = 3, FadingOut = 4 };

    static constexpr int32_t kChipCount = 5;
    static constexpr int32_t kSlotCount = 7;
    static constexpr const char* kSceneFile =
        "data\\scenes\\cargo_hold_sub_weapon_cabinet\\weapon_cabinet_minigame.xml";
    static constexpr const char* kHostLayer = "weapon_cabinet_minigame";
    // The puzzle's own name in a missing layer's abort, whatever the level calls it.
    static constexpr const char* kAbortName = "weapon_cabinet_minigame";
    static constexpr const char* kCanStartVariable = "weapon_cabinet_minigame_can_start";
    static constexpr const char* kLockPartVariable = "used_lock_part_inv_in_cargo_hold_sub_weapon_cabinet";
    static constexpr const char* kLockPart2Variable = "used_lock_part_2_inv_in_cargo_hold_sub_weapon_cabinet";
    static constexpr const char* kClickSound = "sounds/mini_games/weapon_cabinet/click";
    static constexpr const char* kMovingSound = "sounds/mini_games/weapon_cabinet/moving";
    // The slot of each chip at the start.
    static constexpr std::array<int32_t, kChipCount> kStartSlots = {
#include "game/minigames/weaponcabinet/StartSlots.inc"
    };
    // Slot numbers 1..7 joined to each slot by a groove.
    static const std::array<std::vector<int32_t>, kSlotCount> kNeighbours;

    // Aborts naming a layer the puzzle's scene or the host lacks.
    explicit Gameplay(const QuestEngine::MiniGameContext& context);
    ~Gameplay() override;

    void Refresh(bool inputBlocked, const Kestrix::FrameInput& input) override;
    // A skip lays every chip in its own slot at once; both then light up.
    void Complete(bool skippedByPlayer) override;
    // Back to the start arrangement, only while waiting for input.
    void Reset() override;
    // The chips' slots (a moving chip's target) and the lighting time; the
    // game is left as it is.
    SavedRecord Capture() const override;
    // Five chips in distinct slots 0..6.
    bool Accept(const SavedRecord& saved) override;

    int32_t GetState() const { return state; }
    const std::array<Chip, kChipCount>& GetChips() const { return chips; }
    const std::array<Slot, kSlotCount>& GetSlots() const { return slots; }
    const Chip* GetSelected() const { return selected; }
    const Slot* GetPending() const { return pending; }
    float GetLightingTime() const { return lightingTime; }
    SceneTools::ScenePlayer* GetPuzzleScene() const { return puzzle.get(); }

private:
    GameTools::Sprite2D* LayerSprite(const std::string& path) const;
    void Arrange(const std::array<int32_t, kChipCount>& slotOfChip);
    void PlaceChip(Chip& chip, const Kestrix::Vector2& at);
    bool MoveChip(Chip& chip, Slot& slot);
    void Select(Chip* chip);
    void UpdateInput(bool pressed);
    void UpdateAnimating(bool pressed);
    void UpdateLighting(float frameTime);
    void UpdateFading(float frameTime);
    void UpdateChip(Chip& chip, float frameTime);
    void Play(const char* sound);

    std::unique_ptr<SceneTools::ScenePlayer> puzzle;
    int32_t state = WaitingForStart;
    std::array<Chip, kChipCount> chips{};
    std::array<Slot, kSlotCount> slots{};
    Slot* pending = nullptr;
    Chip* selected = nullptr;
    float lightingTime = 0.0f;
};

}  // namespace WeaponCabinet
}  // namespace TheGame
