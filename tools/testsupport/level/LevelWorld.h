#pragma once
// The level world of tests and benchmarks: the one place a level controller
// is made, loaded, held and read. It makes the controller with the
// recording stand-ins or with the game's own pieces, directly or as the game
// does, through the level session and the two handlers that drive it, and
// reads it through the probe. The data comes from the user: a test's own
// files (the level tests), or the sample data with the game-wide pieces of
// SampleLevelParts (the sample-data tests and the benchmarks).

#include "game/logic/GameLogicFactory.h"
#include "game/logic/LevelPartsFactoryImpl.h"
#include "game/shell/LevelLogic.h"
#include "gameframework/LevelSession.h"
#include "tools/testsupport/level/LevelProbe.h"
#include "tools/testsupport/level/StandInParts.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Kestrix {
struct FrameInput;
}
namespace SceneTools {
class SceneVariableManager;
}
namespace TheGame {
class GameHandlerGameLogic;
class GameHandlerGameLogicLoading;
class GameLogic;
class LevelManager;
class ProfileManager;
}  // namespace TheGame

namespace LevelSupport {

class LevelWorld {
public:
    enum class Pieces { StandIns, Game };

    explicit LevelWorld(Pieces pieces);
    ~LevelWorld();
    LevelWorld(const LevelWorld&) = delete;
    LevelWorld& operator=(const LevelWorld&) = delete;

    // The maker of controllers with this world's pieces, for the level
    // handler.
    TheGame::GameLogicFactory& Factory() { return factory; }
    // A controller of the level the parts describe, not loaded, the caller's.
    std::unique_ptr<TheGame::GameLogic> MakeOwn(const TheGame::LevelLogicParts& parts);
    // The same, loaded.
    std::unique_ptr<TheGame::GameLogic> MakeLoaded(const TheGame::LevelLogicParts& parts);
    // The same held here, the one held before it gone first.
    TheGame::GameLogic& Make(const TheGame::LevelLogicParts& parts);
    void Drop();
    TheGame::GameLogic* Level() const { return level.get(); }

    // More loading steps than a small level written by a test ever takes.
    static constexpr int32_t kMostLoadingSteps = 100;
    // Loading steps until the level is ready, at most `most`; the calls
    // made, and in `ready` whether it got ready.
    static int32_t Load(TheGame::GameLogic& logic, int32_t most = kMostLoadingSteps, bool* ready = nullptr);

    // What a test or benchmark reads of a level; made with the game's
    // pieces, they are the game's own classes.
    LevelProbe Probe(const TheGame::GameLogic& logic) const;

    // The level run as the game runs it: the session driven by the loading
    // handler and by the level handler, which makes controllers with this
    // world's pieces over the parts. Called again, the level handler is made
    // anew over the parts given; the session keeps what it holds.
    void RunByHandlers(const TheGame::LevelLogicParts& parts, TheGame::LevelManager& levels,
                       TheGame::ProfileManager& profiles, SceneTools::SceneVariableManager& variables);
    // One frame of the two handlers, the loading one first.
    void ProcessHandlers(const Kestrix::FrameInput& input);
    // The profile's place entered as the scripts ask for it, `frame` running
    // a frame at a time: the resources loaded, then the level; the
    // controller once it runs, else null.
    TheGame::GameLogic* Enter(const std::function<void()>& frame);
    // The level's end asked for as the scripts ask for it, and one frame run.
    void Leave(const std::function<void()>& frame);
    GameFramework::LevelSession& Session() { return session; }
    TheGame::GameHandlerGameLogic& Handler() { return *handler; }

    // What the stand-in steps were asked, in order.
    std::vector<std::string> steps;
    TheGame::StandInLevelParts standIns{&steps};

private:
    TheGame::LevelPartsFactory& Chosen();

    Pieces pieces;
    TheGame::LevelPartsFactoryImpl gameParts;
    TheGame::GameLogicFactory factory;
    std::unique_ptr<TheGame::GameLogic> level;
    // Run by the handlers; they and the session's controller go before the
    // pieces it was made with.
    SceneTools::SceneVariableManager* scriptVariables = nullptr;
    GameFramework::LevelSession session;
    std::unique_ptr<TheGame::GameHandlerGameLogicLoading> loading;
    std::unique_ptr<TheGame::GameHandlerGameLogic> handler;
};

}  // namespace LevelSupport
