// Wrong-click crosses on the real device and a stepped clock: drawn at the
// click, fading with game time, gone after one second, and crosses of one
// frame leaving together.

#include "tools/testsupport/scene/SceneTestWorld.h"

#include "engine/gui/GUIManager.h"
#include "questengine/objects/WrongClickCrosses.h"
#include "tools/testsupport/OpenGLRequired.h"
#include "tools/testsupport/quest/ThisFrame.h"

#include <gtest/gtest.h>

using QuestEngine::WrongClickCrosses;
using TestSupport::MatchesPixel;

namespace {

TEST(WrongClickCrossesPixelTest, ACrossIsDrawnAtTheClickFadesAndIsGoneAfterOneSecond) {
    SceneTests::WorldOptions options;
    options.device = SceneTests::Device::OpenGL;
    SceneTests::SceneTestWorld world(options);
    KX_REQUIRE_OPENGL(world.GetDevice());
    TestSupport::Picture picture(32, 64);
    // Plain red, so a pixel's red value directly shows how opaque the cross is over the black
    // background.
    picture.Fill(0, 0, 32, 64, {255, 0, 0});
    world.AddMaterial(WrongClickCrosses::kShader, world.WritePicture("data/pics/cross.png", picture));
    WrongClickCrosses crosses(world.gui->GetMiddleLayer(), world.keeper.get());

    // The cross reaches 16 to either side of the click, 25 below and 39 above.
    crosses.Add({30, 30});
    // No time passes in this frame, so the cross is drawn before it has begun to fade.
    world.BeginFrame(0.0f);
    crosses.Update(QuestTests::ThisFrame());
    world.Draw();
    TestSupport::Picture shot = TestSupport::ReadBack(*world.GetDevice());
    // With 16 to either side of x = 30 the cross covers columns 14 to 45, and its lowest row is 30
    // - 25 = 5. The points just outside, at 13, 46 and 4, stay black.
    EXPECT_TRUE(MatchesPixel(shot, 30, 30, {255, 0, 0}));
    EXPECT_TRUE(MatchesPixel(shot, 14, 30, {255, 0, 0}));
    EXPECT_TRUE(MatchesPixel(shot, 45, 5, {255, 0, 0}));
    EXPECT_TRUE(MatchesPixel(shot, 13, 30, {0, 0, 0}));
    EXPECT_TRUE(MatchesPixel(shot, 46, 30, {0, 0, 0}));
    EXPECT_TRUE(MatchesPixel(shot, 30, 4, {0, 0, 0}));

    const struct {
        float seconds;
        int red;
        size_t left;
    } steps[] = {{0.5f, 128, 1}, {0.25f, 64, 1}, {0.25f, 0, 0}};
    // The seconds are each frame's own and add up: after 0.5 s half of 255 is left, about 128,
    // after 0.75 s a quarter, about 64, and at 1.0 s the cross is removed.
    for (const auto& step : steps) {
        world.BeginFrame(step.seconds);
        crosses.Update(QuestTests::ThisFrame());
        world.Draw();
        shot = TestSupport::ReadBack(*world.GetDevice());
        EXPECT_TRUE(MatchesPixel(shot, 30, 30, {step.red, 0, 0}, 8)) << "after " << step.seconds;
        EXPECT_EQ(crosses.crosses.size(), step.left);
    }
}

TEST(WrongClickCrossesTest, CrossesOfOneFrameLeaveTogether) {
    SceneTests::SceneTestWorld world;
    WrongClickCrosses crosses(world.gui->GetMiddleLayer(), world.keeper.get());
    crosses.Add({10, 10});
    crosses.Add({40, 30});
    world.BeginFrame(0.5f);
    crosses.Update(QuestTests::ThisFrame());
    crosses.Add({20, 20});
    // The count is checked before each frame: three at 0.5 s, then one at 1.0 s, when the first
    // two reach their second in the same update. The last leaves at 1.5 s.
    for (size_t left : {3u, 1u}) {
        EXPECT_EQ(crosses.crosses.size(), left);
        world.BeginFrame(0.5f);
        crosses.Update(QuestTests::ThisFrame());
    }
    EXPECT_TRUE(crosses.crosses.empty());
}

}  // namespace
