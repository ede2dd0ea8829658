// The profile's difficulty turned into the level's numbers and the five
// variables the scripts read.

#include "game/logic/DifficultyParameters.h"
#include "questengine/progress/DifficultySettings.h"
#include "scenetools/managers/SceneVariableManager.h"
#include "tools/testsupport/engine/FileTestLog.h"

#include <gtest/gtest.h>

#include <string>

using namespace TheGame;

namespace {

// Each search resumes one character after the last hit, so overlapping matches count too: "aa" is
// found twice in "aaa". An empty part would match at each position and once at the end.
size_t Count(const std::wstring& text, const std::wstring& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::wstring::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// Each row fills the settings, builds the parameters from them, then publishes the same settings
// as script variables. Hint mode 0 gives 30 seconds, 1 gives 60, and 2 switches the hint off with
// zero time and value; the skip modes follow the same pattern.
TEST(DifficultyParametersTest, EveryFieldAndPublishedTextForEachMode) {
    struct Expected {
        bool hintEnabled;
        float hintTime;
        float hintValue;
        bool skipEnabled;
        float skipTime;
    };
    const struct {
        // This text goes into the settings' mode but has no expected result of its own. The row
        // with "-1" shows that it does not matter: hint mode 0 still recharges in 30 seconds.
        const char* modeText;
        int32_t hintMode;
        int32_t skipMode;
        bool penalty;
        bool sceneSparkles;
        bool hiddenObjectSparkles;
        Expected expected;
        const char* hintText;
        const char* skipText;
    } cases[] = {
        // Hint and skip modes differ in each row and the flags change, so a
        // field taken from the wrong source shows.
        {"quick", 0, 2, true, false, true, {true, 30.0f, 5.0f, false, 0.0f}, "quick", "inactive"},
        {"normal", 1, 0, false, true, false, {true, 60.0f, 5.0f, true, 30.0f}, "normal", "quick"},
        {"inactive", 2, 1, true, true, false, {false, 0.0f, 0.0f, true, 60.0f}, "inactive", "normal"},
        // Never chosen in the menus: the numbers still decide.
        {"-1", 0, 0, false, false, true, {true, 30.0f, 5.0f, true, 30.0f}, "quick", "quick"},
        // A damaged profile is played as normal.
        {"quick", 7, 7, false, false, false, {true, 60.0f, 5.0f, true, 60.0f}, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.modeText) + " " + std::to_string(c.hintMode) + "/" + std::to_string(c.skipMode));
        // The log is made anew for each row, because the check for an error below must concern
        // this row's Build and not an earlier one.
        TestFiles::CapturedLog log;
        QuestEngine::DifficultySettings settings;
        settings.mode = c.modeText;
        settings.hintMode = c.hintMode;
        settings.skipMode = c.skipMode;
        settings.hiddenObjectPenalty = c.penalty;
        settings.sparklesInScenes = c.sceneSparkles;
        settings.sparklesOnHiddenObjects = c.hiddenObjectSparkles;

        DifficultyParameters parameters;
        parameters.Build(settings);
        EXPECT_EQ(parameters.hintEnabled, c.expected.hintEnabled);
        // One expected time serves both recharge fields: hidden-object places and all others must
        // get the same value from the hint mode.
        EXPECT_EQ(parameters.hintRechargeTimeHiddenObject, c.expected.hintTime);
        EXPECT_EQ(parameters.hintRechargeTimeOther, c.expected.hintTime);
        EXPECT_EQ(parameters.hintValue, c.expected.hintValue);
        EXPECT_EQ(parameters.skipEnabled, c.expected.skipEnabled);
        EXPECT_EQ(parameters.skipRechargeTime, c.expected.skipTime);
        EXPECT_EQ(parameters.rapidClickPenalty, c.penalty);
        // The rapid-click time and count are the same in each row; the difficulty only decides
        // whether the penalty applies. The getters must agree with the fields.
        EXPECT_EQ(parameters.rapidClickTime, 1.2f);
        EXPECT_EQ(parameters.rapidClickCount, 5);
        EXPECT_EQ(parameters.GetRapidClickTime(), 1.2f);
        EXPECT_EQ(parameters.GetRapidClickCount(), 5);
        EXPECT_EQ(parameters.sceneSparkles, c.sceneSparkles);
        EXPECT_EQ(parameters.sparkleValue1, 6.0f);
        EXPECT_EQ(parameters.sparkleValue2, 9.0f);
        EXPECT_EQ(parameters.sparkleValue3, 5.0f);
        EXPECT_EQ(parameters.hiddenObjectSparkles, c.hiddenObjectSparkles);
        // Only the last row holds an unknown mode. Its numbers fall back to 60 seconds, and the
        // error is the sign that they did.
        EXPECT_EQ(log.HasKind(Kestrix::MessageError), c.hintMode == 7);

        SceneTools::SceneVariableManager variables;
        settings.Publish(variables);
        EXPECT_EQ(variables.GetVar("_difficulty_level_hint"), c.hintText);
        EXPECT_EQ(variables.GetVar("_difficulty_level_skip"), c.skipText);
        EXPECT_EQ(variables.GetVar("_difficulty_level_hos_penatly"), c.penalty ? "on" : "off");
        EXPECT_EQ(variables.GetVar("_difficulty_level_sparkles_scenes"), c.sceneSparkles ? "1" : "0");
        EXPECT_EQ(variables.GetVar("_difficulty_level_sparkles_hidden_object"), c.hiddenObjectSparkles ? "1" : "0");
        // In the row with mode 7 the hint and skip texts are empty, and the count is still five.
        // An unknown mode therefore publishes an empty variable and does not leave it out.
        EXPECT_EQ(variables.GetVariables().size(), 5u);

        // A script's overwrite is put right by the next frame's publishing.
        variables.SetVar("_difficulty_level_hint", "cheated");
        variables.SetVar("_difficulty_level_sparkles_scenes", "");
        settings.Publish(variables);
        EXPECT_EQ(variables.GetVar("_difficulty_level_hint"), c.hintText);
        EXPECT_EQ(variables.GetVar("_difficulty_level_sparkles_scenes"), c.sceneSparkles ? "1" : "0");

        // Published whole again after all were cleared, and into another
        // manager in turn.
        variables.Clear();
        // A second manager catches any memory of "already published" kept in the settings: such a
        // memory would leave either this manager or the cleared one without its five variables.
        SceneTools::SceneVariableManager other;
        settings.Publish(other);
        settings.Publish(variables);
        EXPECT_EQ(variables.GetVar("_difficulty_level_hint"), c.hintText);
        EXPECT_EQ(other.GetVar("_difficulty_level_skip"), c.skipText);
        EXPECT_EQ(variables.GetVariables().size(), 5u);
        EXPECT_EQ(other.GetVariables().size(), 5u);
    }
}

TEST(DifficultyParametersTest, AnUnknownModeIsLoggedOnceALevelForHintAndOnceForSkip) {
    TestFiles::CapturedLog log;
    QuestEngine::DifficultySettings settings;
    settings.hintMode = 3;
    settings.skipMode = -4;
    {
        DifficultyParameters level;
        // Three builds stand for three frames of one level. The same object is used throughout,
        // since it is what remembers that the error was logged.
        for (int frame = 0; frame < 3; ++frame) level.Build(settings);
        // Mended in the menus mid-level: the error does not come back.
        settings.hintMode = 0;
        level.Build(settings);
        EXPECT_EQ(level.hintRechargeTimeHiddenObject, 30.0f);
        settings.hintMode = 3;
        // The bad mode is back, so the fallback of 60 seconds must apply again although no second
        // error is logged.
        level.Build(settings);
        EXPECT_EQ(level.hintRechargeTimeHiddenObject, 60.0f);
    }
    // Four of the five builds saw hint mode 3 and all five saw skip mode -4, yet each error is in
    // the log once.
    EXPECT_EQ(Count(log.Text(), L"Unknown HintDifficultyMode = 3"), 1u);
    EXPECT_EQ(Count(log.Text(), L"Unknown SkipDifficultyMode = -4"), 1u);

    // A new object starts with nothing logged, so each error comes once more. The log still holds
    // the first level's lines, hence a total of two.
    DifficultyParameters nextLevel;
    nextLevel.Build(settings);
    EXPECT_EQ(Count(log.Text(), L"Unknown HintDifficultyMode = 3"), 2u);
    EXPECT_EQ(Count(log.Text(), L"Unknown SkipDifficultyMode = -4"), 2u);
}

}  // namespace
