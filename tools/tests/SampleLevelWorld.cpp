/*
 * Builds a place's scenes in steps that each feed the next: the name gives a level location, and
 * the location gives the level's node and its resource lists, which are loaded before the scenes
 * are made.
 */
#include "SampleLevelWorld.h"

#include "gametools/xml/XMLNode.h"

#include <gtest/gtest.h>

#include <vector>

namespace SampleSceneTests {

SampleLevelPlace::SampleLevelPlace(SampleSceneWorld& world, const std::string& name,
                                   SceneTools::SceneVariableManager* chapterVariables)
    : variables(chapterVariables ? *chapterVariables : ownVariables) {
    levels.Load();
    const GameFramework::LevelLocation location = levels.FindLevelByPlace(name);
    level = levels.levels[size_t(location.stageIndex)][size_t(location.levelIndex)]->node;
    std::vector<std::string> lists;
    levels.GetLevelResources(location, lists);
    // `insert` reports true just for a name new to the world, so a second place over the same
    // world does not load a shared list again.
    for (const std::string& list : lists)
        if (world.loadedResourceLists.insert(list).second) world.keeper->LoadResources(list, true);
    scenes = std::make_unique<TheGame::PlaceScenes>(world.keeper.get(), world.textTool.get(), world.soundLibrary.get(),
                                                    variables, world.gui->GetMiddleLayer(), level, name);
    // The pointers below are taken once `LoadStep` reports the end of loading.
    while (!scenes->LoadStep()) {
    }
    group = &scenes->GetGroup();
    place = scenes->GetPlace();
    subscreens = &scenes->GetSubscreens();
}

SampleLevelPlace::~SampleLevelPlace() = default;

SceneTools::ScenePlayer* SampleLevelPlace::Scene(const std::string& name) const {
    SceneTools::ScenePlayer* scene = group->FindScene(name);
    EXPECT_TRUE(scene) << name;
    return scene;
}

}  // namespace SampleSceneTests
