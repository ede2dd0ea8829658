#pragma once
// A puzzle of the shipped data in a mini-game world over it: the level
// element of the puzzle's place becomes the world's level, its resource
// lists are loaded, and the close-up that hosts the puzzle becomes the
// world's place, as the game opens it; the game's own factory makes the
// puzzle through the mini-games manager.

#include "game/minigames/MiniGamesFactory.h"
#include "questengine/minigames/MiniGamesManager.h"
#include "tools/testsupport/minigames/MiniGameWorld.h"
#include "tools/testsupport/minigames/PuzzleSolver.h"

#include <memory>
#include <string>

namespace MiniGameTests {

// Opens "data\scenes\<place>\<closeUp>.xml"; the path of its layer that
// names `game` as its mini-game, the host layer a manager is given. Fails
// the test (and returns "") when the level or the layer is missing.
std::string OpenSampleCloseUp(MiniGameWorld& world, const std::string& place, const std::string& closeUp,
                              const std::string& game);

// The shipped close-up's puzzle on the recording device, with sound, and a
// solver's input over it that counts the frames it plays.
class SamplePuzzle {
public:
    SamplePuzzle(const std::string& dataRoot, const std::string& place, const std::string& closeUp,
                 const std::string& name);
    ~SamplePuzzle();
    SamplePuzzle(const SamplePuzzle&) = delete;
    SamplePuzzle& operator=(const SamplePuzzle&) = delete;

    // A frame of the scenes, then the manager.
    void Step();
    // The open game, after a first frame when none is open yet; null when it
    // did not open.
    QuestEngine::MiniGameBase* Open();
    // The factory type the level gives the puzzle.
    std::string Type() const;
    // The solver of that type played on the open game through `through`
    // (the puzzle's own input unless given).
    bool Solve(PuzzleInput* through = nullptr);

    MiniGameWorld world;
    std::string name;
    std::string host;
    TheGame::MiniGamesFactory factory;
    NoChapter chapter;
    std::unique_ptr<QuestEngine::MiniGamesManager> manager;
    WorldPuzzleInput input;
    int frames = 0;
};

}  // namespace MiniGameTests
