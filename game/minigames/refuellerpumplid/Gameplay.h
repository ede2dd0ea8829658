#pragma once
// The lamp-case tilt maze: four buttons tilt a 9 x 9 walled board and every
// chip slides cell by cell until walls and other chips stop it; a chip on
// its finish stays there for good, and the case opens when every chip rests
// on its finish. A skip replays the configuration's list of tilts from the
// start positions. The walls, chips and skip list come from the file the
// game's element names; the pictures are layers of the host scene.

#include "engine/core/math/Point.h"
#include "game/minigames/common/MiniGameBase.h"
#include "game/minigames/refuellerpumplid/RefuellerChip.h"
#include "game/minigames/refuellerpumplid/RefuellerGrid.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace GameTools {
class Sprite2D;
}

namespace TheGame {
namespace RefuellerPumpLid {

// The button layers' suffixes, by direction.
constexpr std::array<const char*, 4> RefuellerButtonNumbers = {
#include "game/minigames/refuellerpumplid/ButtonNumbers.inc"
};

// The lid's saved fields, in the order of its stream.
struct SavedRecord {
    int32_t state = 0;
    int32_t skipPosition = 0;
    // The board's chips, each one's cell; the count read must be the board's.
    int32_t count = 0;
    std::vector<Kestrix::Point> cells;

    bool Sync(Kestrix::FieldArchive& archive);
};

class Gameplay : public MiniGameCommon::RecordedGame<SavedRecord> {
public:
    static constexpr int32_t kIdle = 5;
    static constexpr float kChipSpeed = 8.0f;
    static constexpr float kReplaySpeed = 10.0f;
    // Alpha per second of the buttons' select and use pictures.
    static constexpr float kButtonFade = 3.0f;
    static constexpr const char* kClickSound = "sounds/mini_games/refueller_pump_lid/button_click";
    static constexpr const char* kMoveSound = "sounds/mini_games/refueller_pump_lid/move_chip";
    static constexpr const char* kOnPlaceSound = "sounds/mini_games/refueller_pump_lid/chip_on_place";

    // Aborts when the configuration cannot be read or holds a value off the
    // board, and when the scene lacks a layer, naming it.
    explicit Gameplay(const QuestEngine::MiniGameContext& context);
    ~Gameplay() override;

    void Refresh(bool inputBlocked, const Kestrix::FrameInput& input) override;
    // A skip replays the stored tilts from the start on the next idle frames.
    void Complete(bool skipped) override;
    // Every chip back to its start, idle; the replay's progress stays.
    void Reset() override;
    SavedRecord Capture() const override;
    // The state idle or a direction, one cell a chip on the board, no two shared.
    bool Accept(const SavedRecord& saved) override;

    bool AllOnFinish() const;

    const std::vector<std::unique_ptr<RefuellerChip>>& GetChips() const { return chips; }
    const RefuellerGrid& GetGrid() const { return *grid; }
    int32_t GetState() const { return state; }
    const std::vector<int32_t>& GetSkipOrders() const { return skipOrders; }
    uint32_t GetSkipPosition() const { return skipPosition; }
    float GetChipSpeed() const { return chipSpeed; }

private:
    struct Button {
        GameTools::Sprite2D* button = nullptr;
        GameTools::Sprite2D* select = nullptr;
        GameTools::Sprite2D* use = nullptr;
    };

    void ReadConfig(const std::string& file);
    // One slide step of every chip in the state's direction, front first.
    void Step();
    void ToStart();
    void Idle();
    void FadeButtons();

    std::array<Button, 4> buttons;
    std::vector<GameTools::Sprite2D*> selectSprites;
    std::vector<std::unique_ptr<RefuellerChip>> chips;
    std::unique_ptr<RefuellerGrid> grid;
    int32_t state = kIdle;
    std::vector<int32_t> skipOrders;
    uint32_t skipPosition = 0;
    float chipSpeed = kChipSpeed;
};

}  // namespace RefuellerPumpLid
}  // namespace TheGame
