#pragma once
// One place of the sample level file, built the way a level builds it: the
// level's resource lists loaded into the data keeper, the place's scene and
// every close-up's scene in one group, the close-ups managed, all over the
// generated sample tree in the sample scene world.

#include "SampleSceneWorld.h"

#include "game/shell/LevelManager.h"
#include "questengine/locations/SubscreenManager.h"
#include "scenetools/ScenePlayersGroup.h"
#include "scenetools/layers/SceneEventManager.h"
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
    SceneTools::SceneEventManager events;
    std::unique_ptr<SceneTools::ScenePlayersGroup> group;
    SceneTools::ScenePlayer* place = nullptr;
    std::unique_ptr<QuestEngine::SubscreenManager> subscreens;
};

}  // namespace SampleSceneTests
