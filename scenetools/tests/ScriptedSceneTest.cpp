// Scene tests written as files: every folder of tests/scenes/ holds a scene
// and the Lua script that asserts on it, named after the behaviour it pins.
// A folder with "expected_failure.txt" fails on purpose: the test then
// expects exactly one failure containing that file's text.

#include "tools/testsupport/scene/ScriptedScene.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> SceneFolders() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(KX_SCENE_TESTS))
        if (entry.is_directory()) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class ScriptedSceneTest : public ::testing::TestWithParam<std::string> {};

TEST_P(ScriptedSceneTest, Runs) {
    const std::filesystem::path folder = std::filesystem::path(KX_SCENE_TESTS) / GetParam();
    std::ifstream expected(folder / "expected_failure.txt");
    std::string failure;
    if (!expected || !std::getline(expected, failure)) {
        SceneTests::RunScriptedScene(folder.string());
        return;
    }
    EXPECT_NONFATAL_FAILURE(SceneTests::RunScriptedScene(folder.string()), failure);
}

INSTANTIATE_TEST_SUITE_P(Scenes, ScriptedSceneTest, ::testing::ValuesIn(SceneFolders()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
