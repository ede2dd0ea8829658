// A frame's input, built once: the time step, the cursor and the buttons as
// the timers, the GUI and the controls hold them, and the keys asked of a
// record built from no controls.

#include "engine/core/FrameInput.h"
#include "tools/testsupport/engine/AbortText.h"
#include "tools/testsupport/gui/GUITestWorld.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(FrameInputTest, ReadsTheFrameAsTheManagersHoldIt) {
    GUITests::GUIWorld world;
    world.Cursor(10.0f, 20.0f, true, true);
    world.controls.pressed["MOUSE2"] = true;
    world.Frame(0.25f);
    auto frame = [&] {
        return Kestrix::FrameInput::From(world.timers, world.controls, world.gui->GetCursorPosition());
    };
    const Kestrix::FrameInput input = frame();
    EXPECT_FLOAT_EQ(input.timeStep, 0.25f);
    EXPECT_FLOAT_EQ(input.cursor.x, 10.0f);
    EXPECT_FLOAT_EQ(input.cursor.y, 20.0f);
    EXPECT_TRUE(input.leftDown);
    EXPECT_TRUE(input.leftPressed);
    EXPECT_TRUE(input.rightPressed);

    // Held since an earlier frame: down but not pressed, so the two are not
    // taken for each other.
    world.Cursor(10.0f, 20.0f, true, false);
    const Kestrix::FrameInput held = frame();
    EXPECT_TRUE(held.leftDown);
    EXPECT_FALSE(held.leftPressed);

    world.Cursor(10.0f, 20.0f);
    world.controls.pressed["MOUSE2"] = false;
    const Kestrix::FrameInput idle = frame();
    EXPECT_FALSE(idle.leftDown);
    EXPECT_FALSE(idle.leftPressed);
    EXPECT_FALSE(idle.rightPressed);
}

// The game builds the record from the managers it was made with; its keys
// answer as those controls do, and a record built from none stops the game
// instead of passing for a frame with no key down.
TEST(FrameInputTest, BuiltFromTheGameManagersItAnswersTheirKeys) {
    GUITests::GUIWorld world;
    world.controls.pressed["ESCAPE"] = true;
    world.controls.held["LALT"] = true;
    world.Frame(0.5f);
    const Kestrix::FrameInput input =
        Kestrix::FrameInput::From(world.timers, world.controls, world.gui->GetCursorPosition());
    EXPECT_FLOAT_EQ(input.timeStep, 0.5f);
    EXPECT_TRUE(input.KeyPressed("ESCAPE"));
    EXPECT_FALSE(input.KeyPressed("LALT"));
    EXPECT_TRUE(input.KeyDown("LALT"));
    EXPECT_FALSE(input.KeyDown("RALT"));
    EXPECT_TRUE(input.AnyKeyPressed());

    const std::wstring text = TestSupport::AbortText([] { Kestrix::FrameInput().KeyPressed("ESCAPE"); });
    EXPECT_NE(text.find(L"no controls"), std::wstring::npos) << text;
}

}  // namespace
