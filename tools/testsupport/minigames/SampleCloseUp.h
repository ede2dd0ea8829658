#pragma once
// A puzzle of the shipped sample data on its own close-up: the close-up's
// scene opened as the world's place over the resource lists its level
// loads, and that level's element as the world's level, so a managed game
// opens the puzzle on its host layer as the whole game does.

#include "tools/testsupport/minigames/MiniGameWorld.h"

#include <memory>
#include <string>

namespace MiniGameTests {

struct SampleCloseUp {
    std::string place;    // the place folder, "jx_porch"
    std::string closeUp;  // its close-up's scene, "jx_porch_sub_door"
    std::string game;     // the puzzle's name in the level, also its host layer
};

// The world over the sample data under `dataRoot`, on the game's screen
// with sound and the recording device.
SceneTests::WorldOptions SampleWorldOptions(const std::string& dataRoot);

// Loads the game's sound list and the level's resource lists, adds the close-up's scene as the place
// (started) and takes the place's level element from "data\levels\levels.xml";
// false (with a test failure) when the level or the host layer is missing.
bool OpenSampleCloseUp(MiniGameWorld& world, const SampleCloseUp& closeUp);

// The puzzle on its sample close-up as a managed game of `Game`, opened by
// a first frame; null when the close-up could not be opened.
template <class Game>
class SampleGame {
public:
    SampleGame(const SampleCloseUp& closeUp, const std::string& dataRoot) : world(SampleWorldOptions(dataRoot)) {
        if (!OpenSampleCloseUp(world, closeUp)) return;
        level = std::make_unique<ManagedGame<Game>>(world, closeUp.game, closeUp.game);
        level->Step();
    }

    Game* Open() const { return level ? level->Open() : nullptr; }

    MiniGameWorld world;
    std::unique_ptr<ManagedGame<Game>> level;
};

}  // namespace MiniGameTests
