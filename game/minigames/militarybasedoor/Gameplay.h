#pragma once
// The door panel: sixteen chips on sixteen places, shuffled by a fixed
// table; a click selects a chip, a click on another swaps the two with a
// fade, and the door opens when every chip lies on its own place. Every
// picture is a layer of the game's scene; the stream holds the places only.

#include "game/minigames/common/MiniGameBase.h"
#include "game/minigames/militarybasedoor/MilitaryBaseDoorChip.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace TheGame {
namespace MilitaryBaseDoor {

// Each chip's place, in chip order.
using SavedRecord = MiniGameCommon::SavedInts<std::array<int32_t, 16>>;

class Gameplay : public MiniGameCommon::RecordedGame<SavedRecord> {
public:
    static constexpr int32_t kChipCount = 16;
    // Chip i starts on place MilitaryBaseDoorStartTable[i].
    static constexpr std::array<int32_t, kChipCount> MilitaryBaseDoorStartTable = {
#include "game/minigames/militarybasedoor/StartPlaces.inc"
    };
    // Alpha per second of every fade.
    static constexpr float kFadeSpeed = 5.0f;
    static constexpr const char* kSelectSound = "sounds/mini_games/qk_military_base_door/select";
    static constexpr const char* kMoveSound = "sounds/mini_games/qk_military_base_door/move";

    // Aborts naming the layer when the scene lacks one.
    explicit Gameplay(const QuestEngine::MiniGameContext& context);

    void Refresh(bool inputBlocked, const Kestrix::FrameInput& input) override;
    // A skip lays the chips home with the placement fade.
    void Complete(bool skipped) override;
    void Reset() override;
    SavedRecord Capture() const override;
    // The places must be a permutation of 0..15.
    bool Accept(const SavedRecord& saved) override;

    void SetStartArrangement();
    void SetSolvedArrangement();

    const std::vector<MilitaryBaseDoorChip>& GetChips() const { return chips; }
    const MilitaryBaseDoorChip* GetHovered() const { return hovered; }
    const MilitaryBaseDoorChip* GetSelected() const { return selected; }
    bool IsSwapping() const { return swapFirst != nullptr; }
    int32_t GetPlacementFade() const { return placementFade; }
    // The positions of the places, read from this game's scene.
    const std::array<Kestrix::Vector2, kChipCount>& GetPlaces() const { return places; }

private:
    void UpdateHover();
    void HandleClick();
    void UpdateAnimations();
    void UpdateGlow(float step);
    void UpdateSwap(float step);
    void UpdatePlacement(float step);
    void UpdateSelections(float step);

    std::vector<MilitaryBaseDoorChip> chips;
    // Each game reads its own scene's places, so a later scene never sees stale ones.
    std::array<Kestrix::Vector2, kChipCount> places{};
    MilitaryBaseDoorChip* hovered = nullptr;
    bool hoverChanged = false;
    MilitaryBaseDoorChip* selected = nullptr;
    MilitaryBaseDoorChip* swapFirst = nullptr;
    MilitaryBaseDoorChip* swapSecond = nullptr;
    bool swapFadingOut = false;
    GameTools::Sprite2D* glow = nullptr;
    // -1 fading out, +1 fading in, 0 still.
    int32_t placementFade = 0;
};

}  // namespace MilitaryBaseDoor
}  // namespace TheGame
