// The credits while their window is open: a roll made on opening, the close
// request written once per roll, the roll deleted on closing and begun anew
// on the next opening, and the closing title only for the final credits.

#include "engine/core/StringUtils.h"
#include "engine/gui/GUITextLabel.h"
#include "engine/gui/GUIWindow.h"
#include "game/shell/CreditsSequence.h"
#include "guitools/GUITextTool.h"
#include "scenetools/managers/SceneVariableManager.h"
#include "tools/testsupport/scene/SceneTestWorld.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using TheGame::CreditsSequence;

// Drives CreditsSequence frame by frame in a small test world and talks to it as the menu's script
// would, through two variables. _is_in_credits_wnd opens and closes the roll, and
// _need_to_close_credits brings the close request back. Open sets the first variable and takes a
// frame, RunUntilRequest then takes frames until the second reads "1", and ShowsText looks through
// the labels of the current roll. The text file holds one ordinary block and one end block, so a
// roll with the closing title can be told from one without.
class CreditsSequenceTest : public ::testing::Test {
protected:
    CreditsSequenceTest() {
        world.Write("data/texts/texts.xml",
                    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<texts language=\"english\"><credits>"
                    "<block_00><title t=\"Team\"/><text_00 t=\"Ann\"/></block_00>"
                    "<block_end><title t=\"The End\"/></block_end></credits></texts>\n");
        world.textTool->LoadTexts("data\\texts\\texts.xml");
        window = world.gui->CreateEmptyWindow(world.gui->GetMiddleLayer());
    }

    // One frame of 0.1 s: 5 units of scroll.
    void Step(CreditsSequence& credits) {
        world.BeginFrame(0.1f);
        credits.Process();
    }
    // Opens or closes the window and takes one frame.
    void Open(CreditsSequence& credits, const char* value) {
        variables.SetVar("_is_in_credits_wnd", value);
        Step(credits);
    }
    // Frames until the request or `limit`.
    int RunUntilRequest(CreditsSequence& credits, int limit) {
        // Frames count from 1, which leaves 0 free to mean that no request came within the limit.
        for (int frame = 1; frame <= limit; ++frame) {
            Step(credits);
            if (variables.GetVar("_need_to_close_credits") == "1") return frame;
        }
        return 0;
    }
    bool ShowsText(const CreditsSequence& credits, const std::wstring& text) const {
        // Needs a running roll, since GetRoller returns null while the credits are closed.
        for (const Kestrix::GUITextLabel* label : credits.GetRoller()->GetLabels())
            if (label->GetText() == text) return true;
        return false;
    }

    SceneTests::SceneTestWorld world;
    SceneTools::SceneVariableManager variables;
    Kestrix::GUIWindow* window = nullptr;
};

TEST_F(CreditsSequenceTest, TheSettingsAreTheRollersSixNumbersAndFonts) {
    const GameTools::CreditsRollerSettings s = CreditsSequence::Settings(true);
    EXPECT_EQ(s.speed, 50.0f);
    EXPECT_FALSE(s.loop);
    EXPECT_TRUE(s.endTitle);
    // Compared as an array, so a failure prints the index of the wrong number.
    const float layout[] = {s.fadeInHeight, s.visibleHeight, s.fadeOutHeight, s.lineSpacing, s.titleSpacing,
                            s.blockGap};
    const float expected[] = {30.0f, 480.0f, 30.0f, 0.0f, 0.0f, 80.0f};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(layout[i], expected[i]) << i;
    EXPECT_EQ(s.titleFontName, "credits_title");
    EXPECT_EQ(s.lineFontName, "credits_line");
    EXPECT_FALSE(CreditsSequence::Settings(false).endTitle);
}

TEST_F(CreditsSequenceTest, OneCloseRequestPerRollAndANewRollOnReopening) {
    CreditsSequence credits(&variables, world.textTool.get(), window);
    // A frame with the window variable still unset must not begin a roll.
    Step(credits);
    EXPECT_EQ(credits.GetRoller(), nullptr);

    Open(credits, "1");
    ASSERT_NE(credits.GetRoller(), nullptr);
    EXPECT_EQ(credits.GetRoller()->GetWindow()->GetParent(), window);
    EXPECT_EQ(credits.GetRoller()->GetWindow()->GetPosition().x, 390.0f);
    EXPECT_EQ(credits.GetRoller()->GetWindow()->GetPosition().y, 30.0f);
    // The frame count is kept to compare with the second roll. The limit of 400 frames is 40 s, or
    // 2000 units of scroll at 50 units a second.
    const int first = RunUntilRequest(credits, 400);
    ASSERT_GT(first, 0) << "the roll never finished";
    EXPECT_TRUE(credits.IsCloseRequested());

    // The script took the request; the finished roll does not ask again.
    variables.SetVar("_need_to_close_credits", "");
    // The window variable is still "1" here, so the finished roll keeps being processed for 50
    // more frames and must stay silent.
    EXPECT_EQ(RunUntilRequest(credits, 50), 0);

    Open(credits, "");
    EXPECT_EQ(credits.GetRoller(), nullptr);

    Open(credits, "1");
    ASSERT_NE(credits.GetRoller(), nullptr);
    EXPECT_FALSE(credits.IsCloseRequested());
    // The same number of frames as the first time shows that the new roll starts from the
    // beginning and does not go on from the old position.
    EXPECT_EQ(RunUntilRequest(credits, 400), first);
}

TEST_F(CreditsSequenceTest, OnlyTheFinalCreditsEndInTheirTitle) {
    struct Case {
        const char* value;
        bool final;
    };
    // The value is compared with its case: "Final" opens ordinary credits, just as "1" does.
    const Case cases[] = {{"final", true}, {"1", false}, {"Final", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // Takes away the close request of the case before, which would otherwise end
        // RunUntilRequest on its first frame.
        variables.Clear();
        variables.SetVar("_is_in_credits_wnd", c.value);
        CreditsSequence credits(&variables, world.textTool.get(), window);
        const int request = RunUntilRequest(credits, 400);
        // The final credits stay on their title, so a result of 0, no request in 400 frames, is
        // the expected outcome for them.
        EXPECT_EQ(request == 0, c.final);
        EXPECT_EQ(ShowsText(credits, L"The End"), c.final);
    }
}

}  // namespace
