#pragma once
// The circuit: a 5 x 5 board whose 36 corners are joined by 60 lamps. The
// player switches lamps on and off; when the lit lamps close a contour,
// every lamp off it goes out, and the level is solved when each numbered
// cell then has exactly its number of lit lamps. Levels come one after
// another from the level file; a skip lights the stored solution lamp by
// lamp.

#include "game/minigames/circuitminigame/Cell.h"
#include "game/minigames/circuitminigame/LampGrid.h"
#include "game/minigames/circuitminigame/LevelFile.h"
#include "game/minigames/common/MiniGameBase.h"

#include <memory>
#include <vector>

namespace TheGame {
namespace CircuitMinigame {

enum State : int32_t {
    StateAppear = 0,
    StatePlay = 1,
    StateSolved = 2,
    StateSkip = 3,
    StateDone = 4,
};

// The board's saved fields, in the order of its stream.
struct SavedRecord {
    int32_t state = 0;
    int32_t level = 0;
    std::array<bool, LampGrid::kLamps> lit{};

    bool Sync(Kestrix::FieldArchive& archive);
};

class Gameplay : public MiniGameCommon::RecordedGame<SavedRecord> {
public:
    static constexpr const char* kLampSound = "sounds/mini_games/second_floor_minigame/lamp";
    static constexpr const char* kCompleteSound = "sounds/mini_games/second_floor_minigame/complete";
    static constexpr const char* kContourSound = "sounds/mini_games/second_floor_minigame/contour";
    static constexpr const char* kCompleteVariable = "complete_second_floor_minigame";
    static constexpr float kFadeTime = 0.5f;
    static constexpr float kSkipStepTime = 0.33f;

    // Aborts when the scene lacks "back" or the level file is out of range.
    explicit Gameplay(const QuestEngine::MiniGameContext& context);
    ~Gameplay() override;

    void Refresh(bool inputBlocked, const Kestrix::FrameInput& input) override;
    // A skip lights the current level's solution, a lamp at a time.
    void Complete(bool skipped) override;
    // The current level from its start.
    void Reset() override;
    SavedRecord Capture() const override;
    // State 0..4, a level of the file (0 only for a finished game).
    bool Accept(const SavedRecord& saved) override;

    // From the junction: on a closed contour every lamp off it goes out;
    // true when every numbered cell is then satisfied.
    bool TestContour(Junction& start);

    int32_t GetState() const { return state; }
    int32_t GetLevel() const { return level; }
    const LampGrid& GetGrid() const { return grid; }
    const std::vector<std::unique_ptr<Cell>>& GetCells() const { return cells; }

private:
    void LoadLevel();
    void SwitchAllOff();
    void Play(const Kestrix::FrameInput& input);
    void SetCellAlpha(float alpha);

    LevelFile file;
    GameTools::Sprite2D* back = nullptr;
    LampGrid grid;
    std::vector<std::unique_ptr<Cell>> cells;
    int32_t state = StateAppear;
    int32_t level = 1;
    float timer = 0.0f;
    int32_t skipStep = 1;
};

}  // namespace CircuitMinigame
}  // namespace TheGame
