#pragma once
// The world a mini-game's tests stand on: the scene world on its stepped
// clock, the level's shared variables and events, a scene group holding the
// place that declares the game, the level file's element of the game and the
// context the mini-games manager would hand its constructor.

#include "engine/core/math/Vector2.h"
#include "engine/core/MessageManager.h"
#include "gametools/TexturePack.h"
#include "gametools/xml/XMLNode.h"
#include "questengine/minigames/MiniGameContext.h"
#include "questengine/minigames/MiniGameStateKeeper.h"
#include "questengine/minigames/MiniGamesFactoryBase.h"
#include "questengine/minigames/MiniGamesManager.h"
#include "questengine/progress/EditionState.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/ScenePlayersGroup.h"
#include "scenetools/layers/SceneEventManager.h"
#include "scenetools/managers/SceneVariableManager.h"
#include "tools/testsupport/Picture.h"
#include "tools/testsupport/engine/AbortText.h"
#include "tools/testsupport/minigames/PuzzleSolver.h"
#include "tools/testsupport/scene/SceneTestWorld.h"
#include "tools/testsupport/quest/ThisFrame.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace MiniGameTests {

class MiniGameWorld {
public:
    static constexpr const char* kLevelFile = "data/levels/levels.xml";

    explicit MiniGameWorld(const SceneTests::WorldOptions& options = SceneTests::WorldOptions());
    MiniGameWorld(const MiniGameWorld&) = delete;
    MiniGameWorld& operator=(const MiniGameWorld&) = delete;

    // Writes the place's scene (and its script, when given, as "place.lua"
    // beside it) and adds it to the group as the host scene, playing.
    SceneTools::ScenePlayer* AddPlace(const std::string& sceneText, const std::string& script = "");
    // Parses the level file's text; its "mini_games" element lists the games.
    void SetLevel(const std::string& levelText);
    // The element of the named game in "mini_games", or null.
    GameTools::XMLNode<char>* GameNode(const std::string& name) const;
    // What the manager hands the named game: the host layer's window as host
    // and click area (absolute path in the place).
    QuestEngine::MiniGameContext Context(const std::string& name, const std::string& hostLayer);
    // One frame of `seconds`: the engine's begin-frame, then the scene group.
    void Step(float seconds = 0.1f);
    // How often the sound was asked for: no sound is loaded, so the library
    // names each one in the log.
    size_t SoundsAsked(const std::string& sound) const;
    // The pointer rests at (x, y) for one `frame`, then MOUSE1 goes down
    // there in the next; it is up again afterwards.
    template <class Frame>
    void Click(float x, float y, Frame&& frame) {
        scene.Cursor(x, y);
        frame();
        scene.Cursor(x, y, true, true);
        frame();
        scene.Cursor(x, y);
    }
    // A place script that counts the named game's completion events in the
    // scene variable "completions".
    static std::string CompletionCounter(const std::string& game);
    // A material `name` over a `size` x `size` picture of one colour,
    // written at `file`.
    void AddSolidMaterial(const std::string& name, const std::string& file, uint32_t size, TestSupport::Rgb colour);
    // A texture pack written into the data folder and registered in the
    // keeper under `name`: each layer one frame showing the whole picture at
    // offset 0, 0, without a hit mask.
    GameTools::TexturePack* AddTexturePack(const std::string& name, const std::vector<std::string>& layers,
                                           const TestSupport::Picture& picture);

    SceneTests::SceneTestWorld scene;
    SceneTools::SceneVariableManager variables;
    SceneTools::SceneEventManager events;
    // Declared after what its scenes share, so it goes first.
    std::unique_ptr<SceneTools::ScenePlayersGroup> group;
    SceneTools::ScenePlayer* place = nullptr;
    std::unique_ptr<GameTools::XMLNode<char>> level;
};

// The abort a `Game` named `name` ends in when made over the scene
// `sceneText` (written at `file`, started) on its host layer instead of over
// the world's place.
template <class Game>
std::wstring AbortOverScene(MiniGameWorld& world, const std::string& sceneText, const std::string& file,
                            const std::string& name, const std::string& hostLayer) {
    auto scene = world.scene.MakeScene(sceneText, file);
    scene->Start();
    QuestEngine::MiniGameContext context = world.Context(name, hostLayer);
    context.hostScene = scene.get();
    return TestSupport::AbortText([&] { Game game(context); });
}

// The abort of the game `game` whose scene lacks the layer at `path`.
std::wstring MissingLayerText(const std::string& game, const std::string& path);

// A game's world on a screen of `width` x `height`, with sound.
SceneTests::WorldOptions WithSound(uint32_t width, uint32_t height);

// Makes the one game a test plays, whatever type the level file names.
template <class Game>
class OneGameFactory : public QuestEngine::MiniGamesFactoryBase {
public:
    std::unique_ptr<QuestEngine::MiniGameBase> CreateMiniGame(const std::string&,
                                                              const QuestEngine::MiniGameContext& context) override {
        ++made;
        return std::make_unique<Game>(context);
    }
    // Games made so far: one opened anew may sit where a closed one was.
    int made = 0;
};

// A profile without a chapter: nothing is kept between openings.
class NoChapter : public QuestEngine::MiniGameStateKeeper {
public:
    QuestEngine::MiniGameCompletionListener* GetCurrentHintSystem() override { return nullptr; }
    void StoreMiniGameState(QuestEngine::MiniGameBase&) override {}
    void RestoreMiniGameState(QuestEngine::MiniGameBase&) override {}
};

// The profile's part over a real record of the main chapter in the profile
// folder: games' states are kept in memory and read from and written to its
// files as the game does.
class Chapter : public QuestEngine::MiniGameStateKeeper {
public:
    explicit Chapter(const std::wstring& profileFolder) : edition(L"jx", profileFolder, nullptr) {}
    QuestEngine::MiniGameCompletionListener* GetCurrentHintSystem() override { return nullptr; }
    void StoreMiniGameState(QuestEngine::MiniGameBase& game) override { edition.StoreMiniGameState(game); }
    void RestoreMiniGameState(QuestEngine::MiniGameBase& game) override { edition.RestoreMiniGameState(game); }
    QuestEngine::EditionState edition;
};

// The named game of the world's level played through the mini-games
// manager, made by a factory that makes `Game`, on its host layer of the place.
template <class Game>
class ManagedGame {
public:
    ManagedGame(MiniGameWorld& world, const std::string& name, const std::string& hostLayer)
        : world(world),
          manager(world.scene.keeper.get(), nullptr, world.level.get(), factory, world.scene.keeper.get(),
                  world.variables, *world.group, world.scene.soundLibrary.get(), world.scene.textTool.get(), chapter) {
        manager.RegisterMiniGame(nullptr, world.place, name, world.place->GetLayer(hostLayer));
    }

    // One frame with the cursor at `at`, MOUSE1 going down when `click`.
    void Step(const Kestrix::Vector2& at, bool click = false) {
        world.scene.Cursor(at.x, at.y, click, click);
        world.Step();
        manager.Update(false, false, false, QuestTests::ThisFrame());
        world.scene.Cursor(at.x, at.y);
    }
    // A frame of the scenes, then the manager.
    void Step() { Step(0.1f); }
    // One frame of the level: the world's, what the test adds, then the
    // manager's update.
    void Step(float seconds) {
        world.Step(seconds);
        if (afterWorldStep) afterWorldStep();
        manager.Update(false, false, false, QuestTests::ThisFrame());
    }
    // A frame hovering (x, y), then one clicking there.
    void Click(float x, float y) {
        world.Click(x, y, [this] { Step(); });
    }
    // The open game, null until a step has opened it.
    Game* Open() const { return dynamic_cast<Game*>(manager.GetOpenMiniGame()); }

    MiniGameWorld& world;
    OneGameFactory<Game> factory;
    NoChapter chapter;
    std::function<void()> afterWorldStep;
    QuestEngine::MiniGamesManager manager;
};

// Puzzle input over a mini-game world: each frame puts the world's pointer
// and buttons where the input left them, then `step` runs the frame (a
// managed game's `Step()`).
class WorldPuzzleInput : public PuzzleInput {
public:
    WorldPuzzleInput(MiniGameWorld& world, std::function<void()> step) : world(world), step(std::move(step)) {}
    void Move(const Kestrix::Vector2& at) override { pointer = at; }
    void Button(const Kestrix::Vector2& at, bool down, int button = 0) override;
    void Frames(int count) override;

private:
    MiniGameWorld& world;
    std::function<void()> step;
    Kestrix::Vector2 pointer{0.0f, 0.0f};
    bool held[2] = {false, false};
    bool pressed[2] = {false, false};
};

}  // namespace MiniGameTests
