#pragma once
// The framework's side of the controller that plays one level: the records
// of its level, the state the level handler and the frame loop read and set,
// and the developer's function keys.

#include "gameframework/LevelRecords.h"

#include <cstdint>
#include <string>

namespace Kestrix {
struct FrameInput;
}

namespace GameFramework {

class GameLogicBase {
public:
    enum State : int32_t { StateRunning = 0, StatePauseRequested = 1, StateFinished = 2 };

    // Logs which level is loading.
    GameLogicBase(LevelRecord* level, StageRecord* stage);
    virtual ~GameLogicBase();
    GameLogicBase(const GameLogicBase&) = delete;
    GameLogicBase& operator=(const GameLogicBase&) = delete;

    // The debug keys, while the console exists and is enabled; the level's
    // frame, on the input the game read for it.
    virtual void Update(const Kestrix::FrameInput& input);
    virtual void SetState(int32_t state);
    // A function key n (1 to 12) went down this frame, with or without shift.
    virtual void OnDebugKey(bool shift, int32_t number);
    // One loading step per call; true once the level is ready to run. The
    // base has nothing to load.
    virtual bool LoadStep() { return true; }
    // After the level ended (state 2): whether the whole game is over.
    virtual bool IsGameCompleted() const { return false; }
    // The congratulation window the menu shows after the completed game.
    virtual std::string GetCongratsWindowName() const { return {}; }

    int32_t GetState() const { return state_; }
    LevelRecord* GetLevelRecord() const { return level_; }
    StageRecord* GetStageRecord() const { return stage_; }
    bool IsDebugKeyPressed() const { return debugKey_; }
    void SetDebugKeyPressed(bool pressed) { debugKey_ = pressed; }

protected:
    // True while the console exists and the developer may use it.
    static bool IsConsoleEnabled();
    void HandleDebugKeys(const Kestrix::FrameInput& input);

    StageRecord* stage_;
    LevelRecord* level_;
    int32_t state_ = StateRunning;
    bool debugKey_ = false;
};

}  // namespace GameFramework
