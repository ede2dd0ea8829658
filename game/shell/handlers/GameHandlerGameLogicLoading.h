#pragma once
// Prepares a level's resources behind the loading screen: on the scripts'
// "can_load" it makes a new level keeper with the current location's
// resource lists queued (placing a first-started profile where the
// developer's "start_location.txt" says), then runs one loading step per
// frame until the keeper is done. A level still in the session (a finished
// one waiting for the next place) is ended first, saving itself, as its
// pictures live in the keeper that is replaced.

#include "gameframework/handlers/GameHandlerBase.h"
#include "questengine/ScriptProtocol.h"

#include <string>

namespace GameFramework {
class LevelSession;
class ProfileManagerBase;
}
namespace GameTools {
class DataKeeper;
}
namespace SceneTools {
class SceneVariableManager;
}

namespace TheGame {

class LevelManager;
class Profile;

class GameHandlerGameLogicLoading : public GameFramework::GameHandlerLoadingBase {
public:
    static constexpr const char* kStateVariable = ScriptNames::kEngineLoadingGameLogicDataState;
    static constexpr const char* kStartLocationFile = "start_location.txt";

    // `variables` is the game-wide manager; `session` the game's level
    // session, which owns the keeper and the level.
    GameHandlerGameLogicLoading(LevelManager* levels, GameFramework::ProfileManagerBase* profiles,
                                GameFramework::LevelSession& session, SceneTools::SceneVariableManager* variables);

    void Process(const Kestrix::FrameInput& input) override;
    std::string GetName() const override { return "GameHandlerGameLogicLoading"; }

    GameTools::DataKeeper* GetKeeper() const;

private:
    void PrepareKeeper();
    // A first start in the main chapter goes to the developer's place.
    void ApplyStartLocation(Profile& profile);

    LevelManager* levels_;
    GameFramework::ProfileManagerBase* profiles_;
    GameFramework::LevelSession& session_;
    std::string& state_;
};

}  // namespace TheGame
