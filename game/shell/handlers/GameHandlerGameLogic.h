#pragma once
// Creates, loads, runs, pauses and ends the level's controller on the
// scripts' requests, and tells the scripts where the level stands. The
// controller lives in the game's slot; the handler only drives it.

#include "game/shell/LevelLogic.h"
#include "gameframework/handlers/GameHandlerBase.h"

#include <memory>
#include <string>

namespace GameFramework {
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
    // creation); `variables` is the game-wide manager; `gameLogicSlot` and
    // `keeperSlot` are the game's places, which own what they hold.
    GameHandlerGameLogic(LevelLogicFactory* factory, LevelLogicParts parts,
                         GameFramework::ProfileManagerBase* profiles, SceneTools::SceneVariableManager* variables,
                         std::unique_ptr<GameFramework::GameLogicBase>* gameLogicSlot,
                         std::unique_ptr<GameTools::DataKeeper>* keeperSlot);

    void Process(const QuestEngine::FrameInput& input) override;
    std::string GetName() const override { return "GameHandlerGameLogic"; }

    // The controller that runs; null while none is loaded, after it ended or
    // once something else emptied the slot.
    LevelLogicBase* GetRunning() const { return IsInSlot(running_) ? running_ : nullptr; }
    bool IsPaused() const { return paused_; }
    bool IsLoaded() const { return loaded_; }

private:
    void Create();
    void DeleteController();
    void ReactToState(const QuestEngine::FrameInput& input);
    bool IsInSlot(const LevelLogicBase* logic) const;
    // The loading of the next place deletes a level left in the slot; the
    // handler then holds no controller, as after a destroy.
    void ForgetVanishedController();

    LevelLogicFactory* factory_;
    LevelLogicParts parts_;
    GameFramework::ProfileManagerBase* profiles_;
    SceneTools::SceneVariableManager* variables_;
    std::unique_ptr<GameFramework::GameLogicBase>* gameLogicSlot_;
    std::unique_ptr<GameTools::DataKeeper>* keeperSlot_;
    // The slot's controller as a level's controller, while it is loading.
    LevelLogicBase* created_ = nullptr;
    LevelLogicBase* running_ = nullptr;
    std::string& create_;
    std::string& destroy_;
    std::string& state_;
    std::string& pauseWindow_;
    bool paused_ = true;
    bool loaded_ = false;
};

}  // namespace TheGame
