#pragma once
// The world a mini-game's tests stand on: the scene world on its stepped
// clock, the level's shared variables and events, a scene group holding the
// place that declares the game, the level file's element of the game and the
// context the mini-games manager would hand its constructor.

#include "gametools/xml/XMLNode.h"
#include "questengine/minigames/MiniGameContext.h"
#include "questengine/minigames/MiniGameStateKeeper.h"
#include "questengine/minigames/MiniGamesFactoryBase.h"
#include "questengine/minigames/MiniGamesManager.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/ScenePlayersGroup.h"
#include "scenetools/layers/SceneEventManager.h"
#include "scenetools/managers/SceneVariableManager.h"
#include "tools/testsupport/scene/SceneTestWorld.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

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
    // How often a sound was asked for: no sound is loaded, so the library
    // names each one in an error.
    size_t SoundsAsked(const std::string& sound) const;

    SceneTests::SceneTestWorld scene;
    SceneTools::SceneVariableManager variables;
    SceneTools::SceneEventManager events;
    // Declared after what its scenes share, so it goes first.
    std::unique_ptr<SceneTools::ScenePlayersGroup> group;
    SceneTools::ScenePlayer* place = nullptr;
    std::unique_ptr<GameTools::XMLNode<char>> level;
};

// Makes the one game a test plays, whatever type the level file names.
template <class Game>
class OneGameFactory : public QuestEngine::MiniGamesFactoryBase {
public:
    std::unique_ptr<QuestEngine::MiniGameBase> CreateMiniGame(const std::string&,
                                                              const QuestEngine::MiniGameContext& context) override {
        return std::make_unique<Game>(context);
    }
};

// A profile without a chapter: nothing is kept between openings.
class NoChapter : public QuestEngine::MiniGameStateKeeper {
public:
    QuestEngine::MiniGameCompletionListener* GetCurrentHintSystem() override { return nullptr; }
    void StoreMiniGameState(QuestEngine::MiniGameBase&) override {}
    void RestoreMiniGameState(QuestEngine::MiniGameBase&) override {}
};

// The mini-games manager over the world with one game registered on the
// place's host layer, as a level runs it.
template <class Game>
class ManagedGame {
public:
    ManagedGame(MiniGameWorld& world, const std::string& name, const std::string& hostLayer)
        : world(world),
          manager(world.scene.keeper.get(), nullptr, world.level.get(), factory, world.scene.keeper.get(),
                  world.variables, *world.group, world.scene.soundLibrary.get(), world.scene.textTool.get(),
                  chapter) {
        manager.RegisterMiniGame(nullptr, world.place, name, world.place->GetLayer(hostLayer));
    }

    // One frame of the level: the world's, what the test adds, then the manager's update.
    void Step(float seconds) {
        world.Step(seconds);
        if (afterWorldStep) afterWorldStep();
        manager.Update(false, false, false);
    }
    // The game the manager opened, or null.
    Game* Open() const { return dynamic_cast<Game*>(manager.GetOpenMiniGame()); }

    MiniGameWorld& world;
    OneGameFactory<Game> factory;
    NoChapter chapter;
    QuestEngine::MiniGamesManager manager;
    std::function<void()> afterWorldStep;
};

}  // namespace MiniGameTests
