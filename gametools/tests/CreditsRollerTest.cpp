// The credits roll on a stepped clock: lines appear one due distance after
// another, fade in at the bottom and out at the top, leave above the view,
// and the roll ends in a standing title or starts over.

#include "gametools/CreditsRoller.h"

#include "engine/gui/GUIManager.h"
#include "engine/gui/GUITextLabel.h"
#include "guitools/GUITextTool.h"
#include "tools/testsupport/gui/GUIToolsWorld.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using GameTools::CreditsRoller;
using GameTools::CreditsRollerSettings;

namespace {

class CreditsRollerTest : public ::testing::Test {
protected:
    // Texts for the roll, then the roller at (390, 30) in the root window.
    // Each frame is 0.1 s at 50 units per second: 5 units.
    void Start(const std::string& credits, const CreditsRollerSettings& settings) {
        world.Write("data/texts/texts.xml",
                    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<texts language=\"english\"><credits>" + credits +
                        "</credits></texts>\n");
        texts.LoadTexts("data\\texts\\texts.xml");
        world.gui.timers.SetFrameTime(0.1f);
        roller.emplace(settings, &texts, Kestrix::Vector2(390, 30), world.gui.gui->GetRootWindow());
    }

    // Runs frames up to `frame`, noting the frame in which each label appeared.
    void RunTo(int frame) {
        for (; now < frame; ++now) {
            roller->Update();
            const auto& labels = roller->GetLabels();
            if (!labels.empty() && labels.back() != newest) {
                newest = labels.back();
                made.push_back(std::to_string(now + 1) + ":" + Kestrix::ToNarrow(newest->GetText()));
            }
        }
    }

    float Y(size_t i) const { return roller->GetLabels()[i]->GetPosition().y; }
    float Alpha(size_t i) const { return roller->GetLabels()[i]->ownAlpha; }

    GUIToolsTests::World world;
    GUITools::GUITextTool texts;
    std::optional<CreditsRoller> roller;
    int now = 0;
    const Kestrix::GUITextLabel* newest = nullptr;
    std::vector<std::string> made;
};

CreditsRollerSettings Settings(bool loop, bool endTitle) {
    CreditsRollerSettings s;
    s.loop = loop;
    s.endTitle = endTitle;
    s.titleFontName = "credits_title";
    s.lineFontName = "credits_line";
    return s;
}

}  // namespace

TEST_F(CreditsRollerTest, BlockWithTitleThenTheEndTitleStopsInTheView) {
    Start("<block_00><title t=\"Team\"/><text_00 t=\"Ann\"/><text_01 t=\"Bob\"/></block_00>"
          "<block_end><title t=\"The End\"/></block_end>",
          Settings(false, true));

    // The title exists from the start, at the container's bottom, unseen,
    // its middle 125 units right of the container's origin.
    ASSERT_EQ(roller->GetLabels().size(), 1u);
    Kestrix::GUITextLabel* title = roller->GetLabels()[0];
    newest = title;
    EXPECT_EQ(title->GetText(), L"Team");
    EXPECT_EQ(title->GetAbsolutePosition().x + title->GetSize().x * 0.5f, 390.0f + 125.0f);
    EXPECT_EQ(title->GetAbsolutePosition().y, 30.0f);
    EXPECT_EQ(title->GetSize().y, 50.0f);
    EXPECT_EQ(title->alignment, 3u);
    EXPECT_EQ(title->ownAlpha, 0.0f);

    RunTo(3);
    EXPECT_EQ(Y(0), 15.0f);
    EXPECT_FLOAT_EQ(Alpha(0), 0.5f);
    RunTo(50);
    EXPECT_EQ(Alpha(0), 1.0f);

    // The title is due after 50, each line after 40, the last line of the
    // block after 40 + the block gap of 80; a new line moves in its first frame.
    EXPECT_EQ(made, (std::vector<std::string>{"10:Ann", "18:Bob", "42:The End"}));
    EXPECT_EQ(Y(1), 5.0f + 5.0f * (50 - 10));
    EXPECT_EQ(roller->GetLabels()[3]->GetSize().y, 60.0f);
    EXPECT_EQ(roller->GetLabels()[1]->GetSize().y, 40.0f);

    RunTo(105);
    EXPECT_EQ(Y(0), 525.0f);
    EXPECT_FLOAT_EQ(Alpha(0), 0.5f);
    RunTo(108);
    EXPECT_EQ(roller->GetLabels().front(), title);
    RunTo(109);  // above 540: gone
    EXPECT_EQ(roller->GetLabels().front()->GetText(), L"Ann");

    // The end title passes 30 + 0.65 * 480 and stands there; the roll never
    // reports finished on its own.
    RunTo(1000);
    ASSERT_EQ(roller->GetLabels().size(), 1u);
    EXPECT_EQ(roller->GetLabels()[0]->GetText(), L"The End");
    EXPECT_EQ(Y(0), 345.0f);
    EXPECT_EQ(Alpha(0), 1.0f);
    EXPECT_FALSE(roller->IsFinished());
    EXPECT_EQ(made.size(), 3u);
    EXPECT_EQ(world.gui.gui->GetList(Kestrix::GUIManager::ListTextLabels).size(), 1u);
}

TEST_F(CreditsRollerTest, PicturesAndPlainBlocksLoopOrFinish) {
    const std::string credits = "<block_00><image t=\"studio.png\"/><text_00 t=\"A\"/></block_00>"
                                "<block_01><text_00 t=\"B\"/><text_01 t=\"C\"/></block_01>";
    for (bool loop : {true, false}) {
        SCOPED_TRACE(loop);
        const size_t windowsBefore = world.gui.gui->GetList(Kestrix::GUIManager::ListWindows).size();
        Start(credits, Settings(loop, false));
        now = 0;
        made.clear();
        newest = roller->GetLabels().back();

        // The picture comes with the block's first line, below and left of it.
        ASSERT_EQ(roller->GetPictures().size(), 1u);
        Kestrix::GUIWindow* picture = roller->GetPictures()[0];
        EXPECT_EQ(picture->GetPosition().x, -128.0f);
        EXPECT_EQ(picture->GetPosition().y, -50.0f);
        EXPECT_EQ(picture->GetSize().x, 512.0f);
        EXPECT_EQ(picture->ownAlpha, 0.0f);
        EXPECT_EQ(roller->GetLabels()[0]->GetText(), L"A");
        RunTo(8);  // y -10: pictures fade in 25 units early
        EXPECT_FLOAT_EQ(picture->ownAlpha, 0.5f);

        // "A" is due after the gap and its spacing (120); "B" opens the next
        // block without a title; "C" ends it.
        RunTo(139);
        EXPECT_EQ(made, (std::vector<std::string>{"24:B", "32:C"}));
        EXPECT_TRUE(roller->GetPictures().empty());
        ASSERT_EQ(roller->GetLabels().size(), 1u);
        EXPECT_FALSE(roller->IsFinished());

        RunTo(140);  // "C" leaves the top
        if (loop) {
            ASSERT_EQ(roller->GetLabels().size(), 1u);
            EXPECT_EQ(roller->GetLabels()[0]->GetText(), L"A");
            EXPECT_EQ(Y(0), 0.0f);
            ASSERT_EQ(roller->GetPictures().size(), 1u);
            EXPECT_EQ(roller->GetPictures()[0]->GetPosition().y, -45.0f);
            EXPECT_FALSE(roller->IsFinished());
        } else {
            EXPECT_TRUE(roller->GetLabels().empty());
            EXPECT_TRUE(roller->IsFinished());
        }

        roller.reset();
        // Everything the roller made is gone with it.
        EXPECT_TRUE(world.gui.gui->GetList(Kestrix::GUIManager::ListTextLabels).empty());
        EXPECT_EQ(world.gui.gui->GetList(Kestrix::GUIManager::ListWindows).size(), windowsBefore);
    }
}
