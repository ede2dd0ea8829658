#pragma once
// A puzzle's close-up from the shipped sample data in a mini-game world, as
// the level opens it: the level of its place becomes the world's level (so
// the manager finds the puzzle's element), every resource list that level
// names is loaded, and the close-up's scene plays as the world's place.

#include "game/minigames/MiniGamesFactory.h"
#include "questengine/minigames/MiniGamesManager.h"
#include "tools/testsupport/minigames/MiniGameWorld.h"
#include "tools/testsupport/minigames/PuzzleSolver.h"
#include "tools/testsupport/minigames/SolverRun.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace MiniGameTests {

// The shipped data under `dataRoot` on the game's 1024 x 768 screen, with
// sound, drawn by the recording device.
SceneTests::WorldOptions SampleWorld(const std::string& dataRoot);

// Loads the game's sound list (the puzzles' sounds are named in it), sets
// the variables by which the walk-through readies its puzzles, and opens "data\scenes\<place>\<closeUp>.xml" as the world's place; null
// (with a test failure) when the level file has no level of that place or
// the scene cannot be played.
SceneTools::ScenePlayer* OpenSampleCloseUp(MiniGameWorld& world, const std::string& place, const std::string& closeUp);

// The path of the open close-up's layer that names `game` as its mini-game,
// the host layer a manager is given; "" (with a test failure) when none.
std::string HostLayerPath(const MiniGameWorld& world, const std::string& game);

// The frames a puzzle may take to open: one, or its fade-in when the
// walk-through readies it first.
constexpr int kOpeningFrames = 20;

// One frame drawn as the game draws it, once: the materials' animations,
// the windows, then the models, whose animations move as they are drawn.
void DrawFrame(MiniGameWorld& world);

// A sample close-up by its three names.
struct SampleCloseUp {
    std::string place;    // the place folder, "jx_porch"
    std::string closeUp;  // its close-up's scene, "jx_porch_sub_door"
    std::string game;     // the puzzle's name in the level, also its host layer
};

// The puzzle `name` of a shipped close-up opened by the mini-games manager
// on its host layer (the layer of its name), made as a `Game`, every frame
// drawn.
template <class Game>
class SamplePuzzle {
public:
    SamplePuzzle(const std::string& dataRoot, const std::string& place, const std::string& closeUp,
                 const std::string& name)
        : world(SampleWorld(dataRoot)) {
        if (!OpenSampleCloseUp(world, place, closeUp)) return;
        if (!world.place->GetLayer(name) || !world.GameNode(name)) {
            ADD_FAILURE() << closeUp << " does not host " << name;
            return;
        }
        level = std::make_unique<ManagedGame<Game>>(world, name, name);
        level->afterWorldStep = [this] { DrawFrame(world); };
        // A puzzle the walk-through readies first opens as it fades in.
        for (int frame = 0; frame < kOpeningFrames && !level->Open(); ++frame) level->Step();
    }
    SamplePuzzle(const SampleCloseUp& at, const std::string& dataRoot)
        : SamplePuzzle(dataRoot, at.place, at.closeUp, at.game) {}

    // The open game, null when the close-up could not be opened.
    Game* Open() const { return level ? level->Open() : nullptr; }
    void Step() { level->Step(); }
    // Plays the solver of the factory type name on the open game; whether
    // it reported completion. `frames` counts the frames it took.
    bool Solve(const std::string& type) {
        if (!level) return false;
        const SolverRun run = PlaySolver<Game>(*level, type);
        frames += run.frames;
        return run.solved;
    }

    MiniGameWorld world;
    std::unique_ptr<ManagedGame<Game>> level;
    int frames = 0;
};

// The shipped close-up's puzzle made by the game's own factory, as the
// level types it, with a solver's input over it that counts the frames it
// plays.
class FactoryPuzzle {
public:
    // `keeper` keeps the puzzle's state between openings; none keeps nothing.
    FactoryPuzzle(const std::string& dataRoot, const std::string& place, const std::string& closeUp,
                  const std::string& name, QuestEngine::MiniGameStateKeeper* keeper = nullptr);
    ~FactoryPuzzle();
    FactoryPuzzle(const FactoryPuzzle&) = delete;
    FactoryPuzzle& operator=(const FactoryPuzzle&) = delete;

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
