// The front end over the generated data: the cursor list with its pictures,
// the start-up logos played to the menu (the picture, the gap, the video
// with its index and sound), and the credits rolled to their end.

#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/gui/GUIWindow.h"
#include "game/shell/CreditsSequence.h"
#include "game/shell/GUIGameCursor.h"
#include "game/shell/LogoSequence.h"
#include "game/shell/SkipMenus.h"
#include "scenetools/managers/SceneVariableManager.h"
#include "SampleSceneWorld.h"
#include "tools/testsupport/gametools/VideoClip.h"
#include "tools/testsupport/quest/ThisFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using SampleSceneTests::SampleSceneWorld;

// Each test gets its own world and variables. Tests judge the log through NewComplaints at their
// end, so a warning from any step before that fails them.
class SampleShell : public ::testing::Test {
protected:
    // Warnings and errors since the world was set up.
    std::string NewComplaints() {
        std::string out;
        const auto& history = world.engine.Log().GetHistory();
        // Starting at the saved size skips whatever was logged while the world was being built.
        for (size_t i = before; i < history.size(); ++i)
            if (history[i]->kind == Kestrix::MessageWarning || history[i]->kind >= Kestrix::MessageError)
                out += Kestrix::ToNarrow(history[i]->text) + "\n";
        return out;
    }

    SampleSceneWorld world{ModelTests::Device::Recording};
    // Must stay declared after the world: members are initialised in declaration order, and this
    // reads the world's log.
    size_t before = world.engine.Log().GetHistory().size();
    SceneTools::SceneVariableManager variables;
};

TEST_F(SampleShell, TheCursorsLoadWithTheirPictures) {
    world.keeper->LoadResources("data\\cursors\\resources.xml", true);
    Kestrix::GUIWindow* window = world.gui->CreateEmptyWindow(world.gui->GetFrontLayer());
    TheGame::GUIGameCursor cursor(world.keeper.get(), window);
    cursor.CreateCursorControls();
    cursor.Show(true);
    for (const char* name : {"default", "click", "finger", "arrow_back", "arrow_forward", "loupe", "hand"}) {
        const TheGame::CursorInfo* info = cursor.GetCursorInfo(name);
        ASSERT_NE(info, nullptr) << name;
        EXPECT_EQ(info->size.x, 32.0f) << name;
        EXPECT_EQ(info->size.y, 32.0f) << name;
        EXPECT_EQ(info->resourceId, 109) << name;
    }
    EXPECT_EQ(cursor.GetCursorInfo("default")->index, 0);
    // Half the 32-unit size each way; y grows upward in GUI space, so the picture's offset is to
    // the left and up.
    EXPECT_EQ(cursor.GetCursorInfo("loupe")->offset.x, -16.0f);
    EXPECT_EQ(cursor.GetCursorInfo("loupe")->offset.y, 16.0f);
    // The button is held down for this frame, which is what turns the cursor's name to "click" in
    // the update.
    world.Cursor(100, 100, true);
    world.BeginFrame(16);
    cursor.Update(QuestTests::ThisFrame());
    EXPECT_EQ(cursor.GetCursorName(), "click");
    world.Draw();
    EXPECT_EQ(NewComplaints(), "");
}

TEST_F(SampleShell, TheLogosPlayToTheMenu) {
    EXPECT_FALSE(TheGame::AreMenusSkipped());
    TheGame::LogoSequence logos(false, &variables, world.soundLibrary.get());
    ASSERT_EQ(logos.GetLogos().size(), 2u);
    EXPECT_FALSE(logos.GetLogos()[0]->IsVideo());
    ASSERT_TRUE(logos.GetLogos()[1]->IsVideo());
    int frames = 0;
    int videoFrames = 0;
    // The cap of 200 frames, 25 seconds at 125 ms each, makes a sequence that never ends fail the
    // state check below instead of hanging the test.
    while (logos.GetState() != TheGame::LogoDone && frames < 200) {
        // A click one second into the picture's hold.
        const bool click = logos.GetCurrentIndex() == 0 && logos.GetState() == TheGame::LogoHold &&
                           logos.GetCurrentLogo()->elapsed > 1.5f;
        world.Cursor(10, 10, click);
        world.BeginFrame(125);
        // Counted before Process, so it goes by the state the previous frame left; the reveal is
        // not counted.
        if (logos.GetCurrentIndex() == 1 && logos.GetState() != TheGame::LogoReveal) ++videoFrames;
        logos.Process(QuestTests::ThisFrame());
        // Leaves before drawing, so the finished sequence gets no further frame.
        if (logos.GetState() == TheGame::LogoDone) break;
        world.Draw();
        ++frames;
    }
    EXPECT_EQ(logos.GetState(), TheGame::LogoDone);
    EXPECT_EQ(variables.GetVar("_activate_main_menu"), "1");
    // The three-second video, its fades around it.
    EXPECT_GE(videoFrames, 24);
    // At 1/8 s a frame, 24 frames are the video's three seconds, and 36 are 4.5 seconds, which
    // leaves 1.5 seconds for what surrounds it.
    EXPECT_LE(videoFrames, 36);
    EXPECT_EQ(NewComplaints(), "");
}

TEST_F(SampleShell, TheCreditsRollToTheirEnd) {
    Kestrix::GUIWindow* window = world.gui->CreateEmptyWindow(world.gui->GetMiddleLayer());
    TheGame::CreditsSequence credits(&variables, world.textTool.get(), window);
    // Set before the first Process, so the credits find their window marked as open from the
    // start.
    variables.SetVar("_is_in_credits_wnd", "1");
    int frames = 0;
    size_t mostPictures = 0;
    // Any value ends the loop, and the check after it demands "1". The cap of 2000 frames is 200
    // seconds of rolling at 100 ms each.
    while (variables.GetVar("_need_to_close_credits").empty() && frames < 2000) {
        world.BeginFrame(100);
        credits.Process();
        // The roller may be null, hence the test. The highest count over all frames is kept
        // because a picture need not be there in the last one.
        if (credits.GetRoller()) mostPictures = std::max(mostPictures, credits.GetRoller()->GetPictures().size());
        ++frames;
    }
    EXPECT_EQ(variables.GetVar("_need_to_close_credits"), "1");
    EXPECT_EQ(mostPictures, 1u);
    // Drawn once more after the close request, so complaints from that draw count as well.
    world.Draw();
    EXPECT_EQ(NewComplaints(), "");
}

// Needs no world: it finds the key frames in the video's own bytes, builds an index from them and
// compares that with the stored index byte for byte.
TEST(SampleShellVideo, TheVideoLogosIndexNamesItsKeyFrames) {
    const std::string root = std::string(KX_SAMPLE_DATA_ROOT) + "/logos/2_logo_big";
    const std::string video = VideoTests::ReadAll(root + ".ogv");
    // Stops here if the video could not be read, before its bytes are searched.
    ASSERT_FALSE(video.empty());
    // The generator's page walk against libogg's and libtheora's, at 15 frames a second.
    const std::vector<VideoTests::KeyFrame> frames = VideoTests::FindKeyFrames(video, 15.0);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(VideoTests::ReadAll(root + ".vkf"), VideoTests::IndexBytes(frames));
}

}  // namespace
