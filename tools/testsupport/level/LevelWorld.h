#pragma once
// The level world of tests and benchmarks: the one place a level controller
// is made, loaded, held and read. It makes the controller with the
// recording stand-ins or with the game's own pieces, directly or through
// the maker the level handler is given, and reads it through the probe. The
// data comes from the user: a test's own files (the level tests), or the
// sample data with the game-wide pieces of SampleLevelParts (the
// sample-data tests and the benchmarks).

#include "game/logic/GameLogicFactory.h"
#include "game/logic/LevelPartsFactoryImpl.h"
#include "game/shell/LevelLogic.h"
#include "tools/testsupport/level/LevelProbe.h"
#include "tools/testsupport/level/StandInParts.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace TheGame {
class GameLogic;
}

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
    // The same held here, the one held before it gone first.
    TheGame::GameLogic& Make(const TheGame::LevelLogicParts& parts);
    void Drop();
    TheGame::GameLogic* Level() const { return level.get(); }

    // Loading steps until the level is ready, at most `most`; the calls
    // made, and in `ready` whether it got ready.
    static int32_t Load(TheGame::GameLogic& logic, int32_t most, bool* ready = nullptr);

    // What a test or benchmark reads of a level; made with the game's
    // pieces, they are the game's own classes.
    LevelProbe Probe(const TheGame::GameLogic& logic) const;

    // What the stand-in steps were asked, in order.
    std::vector<std::string> steps;
    TheGame::StandInLevelParts standIns{&steps};

private:
    TheGame::LevelPartsFactory& Chosen();

    Pieces pieces;
    TheGame::LevelPartsFactoryImpl gameParts;
    TheGame::GameLogicFactory factory;
    std::unique_ptr<TheGame::GameLogic> level;
};

}  // namespace LevelSupport
