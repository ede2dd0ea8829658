// Frantic clicking: when the penalty triggers, what it shows, and what
// keeps it from triggering.

#include "engine/gui/GUITextLabel.h"
#include "engine/gui/GUIWindow.h"
#include "game/hud/CommentBox.h"
#include "game/hud/RapidClickPenalty.h"
#include "tools/testsupport/hud/HudWorld.h"
#include "tools/testsupport/quest/ThisFrame.h"
#include "gametools/VideoPlayer.h"
#include "questengine/DifficultyParametersBase.h"
#include "questengine/objects/RapidClickManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using TheGame::RapidClickPenalty;

// Sets the limits the tests count against: five clicks within 1.2 s. Click spacings and expected
// results below follow from these two numbers.
struct FiveInOnePointTwo : QuestEngine::DifficultyParametersBase {
    float GetRapidClickTime() const override { return 1.2f; }
    int32_t GetRapidClickCount() const override { return 5; }
};

// Holds a click manager, comment box and penalty that share one headless HUD. Declaration order
// matters: hud comes first because the comment box and penalty are built from its parts, and
// settings precedes the manager constructed from it.
class RapidClickTest : public ::testing::Test {
protected:
    RapidClickTest() {
        // Without a clip the checks on playing and on the texture would have nothing to work with,
        // so its presence is checked first.
        EXPECT_FALSE(HudTests::PenaltyClip().empty());
        hud.Texts("<gameplay><comments><rapid_clicks><a t=\"Slow down!\"/><b t=\"Look first.\"/></rapid_clicks>"
                  "</comments></gameplay>");
        penalty = std::make_unique<RapidClickPenalty>(hud.world.soundLibrary.get(), hud.upper.get());
        hud.world.ClearLog();
    }

    // Built afresh for each frame, so a test can change blocked, penaltyEnabled or the text tool
    // between frames and the next step sees it.
    TheGame::RapidClickContext Context() {
        TheGame::RapidClickContext context;
        context.manager = &manager;
        context.blocked = blocked;
        context.penaltyEnabled = penaltyEnabled;
        context.textTool = hud.world.textTool.get();
        context.comments = &comments;
        context.penalty = penalty.get();
        return context;
    }
    // One frame of the HUD and the step.
    void Frame(float seconds) {
        hud.Frame(seconds);
        // Runs before the two updates, so a penalty or comment triggered here is already updated
        // in the same frame.
        TheGame::ProcessRapidClicks(Context());
        comments.Update(QuestTests::ThisFrame());
        penalty->Update();
    }
    // Each click is registered after its frame has been processed, so the last one is only seen by
    // the next Frame call. That is why callers add a short frame before checking.
    void Clicks(int count, float apart) {
        for (int i = 0; i < count; ++i) {
            Frame(apart);
            manager.RegisterClick();
        }
    }

    HudTests::HudWorld hud;
    FiveInOnePointTwo settings;
    QuestEngine::RapidClickManager manager{settings};
    TheGame::CommentBox comments{hud.world.keeper.get(), hud.upper.get()};
    std::unique_ptr<RapidClickPenalty> penalty;
    bool blocked = false;
    bool penaltyEnabled = true;
};

TEST_F(RapidClickTest, FiveWrongClicksWithinTheWindowTriggerTheComment) {
    struct Case {
        const char* what;
        float apart;
        bool resetAfterThird;
        bool blocked;
        bool enabled;
        bool triggers;
    };
    // Five clicks have four gaps: at 0.25 s they span 1.0 s, inside the 1.2 s window, while at
    // 0.375 s they span 1.5 s and miss it.
    const Case cases[] = {
        {"a quarter second apart", 0.25f, false, false, true, true},
        {"spread over 1.5 s", 0.375f, false, false, true, false},
        {"a found object between", 0.25f, true, false, true, false},
        {"an open book", 0.25f, false, true, true, false},
        {"the penalty switched off", 0.25f, false, false, false, false},
    };
    for (const Case& c : cases) {
        // The manager is shared by all cases, so clicks left by one that did not trigger must not
        // count towards the next.
        manager.clickTimes.clear();
        manager.detected = false;
        blocked = c.blocked;
        penaltyEnabled = c.enabled;
        Clicks(3, c.apart);
        // Forgetting the first three clicks leaves only two at the end, short of five.
        if (c.resetAfterThird) {
            manager.detected = false;
            manager.clickTimes.clear();
        }
        Clicks(2, c.apart);
        Frame(0.01f);
        EXPECT_EQ(penalty->IsActive(), c.triggers) << c.what;
        EXPECT_EQ(comments.GetTimeLeft() > 0.0f, c.triggers) << c.what;
        if (c.triggers) {
            const std::wstring text = comments.GetLabel()->GetText();
            EXPECT_TRUE(text == L"Slow down!" || text == L"Look first.") << c.what;
            EXPECT_FALSE(comments.IsClosable());
            // The trigger uses up its clicks, so another needs five new ones.
            EXPECT_TRUE(manager.clickTimes.empty());
            EXPECT_TRUE(penalty->GetPlayer()->GetWindow()->visible);
            // The clip is half a second long; then the penalty is over.
            for (int i = 0; i < 10; ++i) Frame(0.1f);
            EXPECT_FALSE(penalty->IsActive()) << c.what;
            EXPECT_FALSE(penalty->GetPlayer()->GetWindow()->visible);
            // Five more seconds let the comment run out; the following cases expect no time left
            // on it.
            for (int i = 0; i < 50; ++i) Frame(0.1f);
        }
    }
}

TEST_F(RapidClickTest, ThePenaltysClipHasATextureOnlyWhilePlaying) {
    for (int i = 0; i < 3; ++i) Frame(0.1f);
    EXPECT_EQ(penalty->GetPlayer()->GetTexture(), nullptr);
    // The second round shows that the texture comes back after having been released once.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Clicks(5, 0.1f);
        Frame(0.01f);
        ASSERT_TRUE(penalty->IsPlaying());
        EXPECT_NE(penalty->GetPlayer()->GetTexture(), nullptr);
        for (int i = 0; i < 10; ++i) Frame(0.1f);
        EXPECT_FALSE(penalty->IsActive());
        EXPECT_EQ(penalty->GetPlayer()->GetTexture(), nullptr);
        for (int i = 0; i < 50; ++i) Frame(0.1f);
    }
}

TEST_F(RapidClickTest, WhilePlayingANewTriggerOnlyScolds) {
    Clicks(5, 0.1f);
    Frame(0.01f);
    ASSERT_TRUE(penalty->IsPlaying());
    // Ends the first comment, so time left at the end can only come from the second trigger.
    comments.Show(L"", 0.0f, true);
    Frame(0.01f);
    // These clicks take 0.1 s in all, so the half-second clip is still running when the second
    // trigger comes.
    Clicks(5, 0.02f);
    Frame(0.01f);
    EXPECT_TRUE(penalty->IsPlaying());
    EXPECT_GT(comments.GetTimeLeft(), 0.0f);
}

TEST_F(RapidClickTest, WithoutCommentTextsThePenaltyPlaysUnannounced) {
    // A text tool over texts without any comment.
    hud.Texts("");
    // Replacing the tool destroys the old one; Context() fetches the pointer each frame and so
    // passes on the new one.
    hud.world.textTool = std::make_unique<GUITools::GUITextTool>();
    hud.world.textTool->LoadTexts("data\\texts\\texts.xml");
    Clicks(5, 0.1f);
    Frame(0.01f);
    EXPECT_TRUE(penalty->IsActive());
    EXPECT_LE(comments.GetTimeLeft(), 0.0f);
    // The clicks are used up even when there is no comment to show.
    EXPECT_TRUE(manager.clickTimes.empty());
}

}  // namespace
