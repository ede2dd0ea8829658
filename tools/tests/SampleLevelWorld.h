#pragma once
// One place of the sample level file, its scenes built the way a level
// builds it: the level's resource lists loaded into the data keeper, then
// the place's scenes, all over the generated sample tree in the sample
// scene world.

#include "SampleSceneWorld.h"

#include "game/shell/LevelManager.h"
#include "game/shell/PlaceScenes.h"
#include "questengine/locations/SubscreenManager.h"
#include "scenetools/ScenePlayersGroup.h"
#include "scenetools/managers/SceneVariableManager.h"

#include <memory>
#include <string>

namespace SampleSceneTests {

class SampleLevelPlace {
public:
    // Over the given variables (a chapter's), else over its own.
    SampleLevelPlace(SampleSceneWorld& world, const std::string& place,
                     SceneTools::SceneVariableManager* variables = nullptr);
    ~SampleLevelPlace();

    // The scene of a place or a close-up of it, or a test failure and null.
    SceneTools::ScenePlayer* Scene(const std::string& name) const;

    TheGame::LevelManager levels;
    GameTools::XMLNode<char>* level = nullptr;
    SceneTools::SceneVariableManager ownVariables;
    SceneTools::SceneVariableManager& variables;
    std::unique_ptr<TheGame::PlaceScenes> scenes;
    // Views into the scenes.
    SceneTools::ScenePlayersGroup* group = nullptr;
    SceneTools::ScenePlayer* place = nullptr;
    QuestEngine::SubscreenManager* subscreens = nullptr;
};

}  // namespace SampleSceneTests
