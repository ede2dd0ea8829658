#pragma once
// Creates, loads, runs, pauses and ends the level's controller on the
// scripts' requests, and tells the scripts where the level stands. The
// controller lives in the game's level session; the handler only drives it.

#include "game/shell/LevelLogic.h"
#include "gameframework/handlers/GameHandlerBase.h"

#include <string>

namespace GameFramework {
class LevelSession;
class ProfileManagerBase;
}
namespace SceneTools {
class SceneVariableManager;
}

namespace TheGame {

class GameHandlerGameLogic : public GameFramework::GameHandlerGameLogicBase {
public:
    // `parts` carries what every controller is built on (the level, stage,
    // profile, level keeper and the two level windows are filled in at
    // creation); `variables` is the game-wide manager; `session` the game's
    // level session, which owns the controller and its keeper.
    GameHandlerGameLogic(LevelLogicFactory* factory, LevelLogicParts parts,
                         GameFramework::ProfileManagerBase* profiles, SceneTools::SceneVariableManager* variables,
                         GameFramework::LevelSession& session);

    void Process(const Kestrix::FrameInput& input) override;
    std::string GetName() const override { return "GameHandlerGameLogic"; }

    // The controller that runs; null while none is loaded, after it ended or
    // once something else ended the level.
    GameFramework::GameLogicBase* GetRunning() const;
    bool IsPaused() const { return paused_; }
    bool IsLoaded() const;

private:
    void Create();
    void ReactToState(GameFramework::GameLogicBase& running, const Kestrix::FrameInput& input);
    // The loading of the next place or a new chapter ends a level the
    // handler made; the scripts then hear it is gone, as after a destroy.
    void NoticeEndedElsewhere();

    LevelLogicFactory* factory_;
    LevelLogicParts parts_;
    GameFramework::ProfileManagerBase* profiles_;
    SceneTools::SceneVariableManager* variables_;
    GameFramework::LevelSession& session_;
    // A level this handler made is in the session (until it destroys it).
    bool made_ = false;
    std::string& create_;
    std::string& destroy_;
    std::string& state_;
    std::string& pauseWindow_;
    bool paused_ = true;
};

}  // namespace TheGame
