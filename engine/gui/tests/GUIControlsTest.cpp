// Buttons, check boxes and sliders under scripted cursors and buttons, with
// the clock stepped by the test.

#include "GUISoundFixture.h"
#include "tools/testsupport/gui/GUITestWorld.h"

#include "engine/graphics/DefaultShaderDescriptor.h"
#include "engine/gui/GUIButton.h"
#include "engine/gui/GUICheckBox.h"
#include "engine/gui/GUISlider.h"
#include "engine/gui/GUISoundManager.h"

#include <gtest/gtest.h>

using namespace GUITests;

namespace {

// The member order matters: the sounds are built before the world and outlive it, and the world
// must exist before the reference to its manager is bound.
class GUIControlsTest : public ::testing::Test {
protected:
    SoundFixture sounds;
    GUIWorld world;
    GUIManager& gui = *world.gui;
};

// Plays one continuous script on a single button. Each row sets the cursor and mouse, runs a frame
// and checks what that frame left behind, so a row depends on the ones before it and cannot be
// moved alone.
TEST_F(GUIControlsTest, APressDraggedOffAndBackClicksOnceOnRelease) {
    gui.GetSoundManager()->AddSound("gui_default_button_click", "tick.wav", true);
    gui.GetSoundManager()->AddSound("gui_default_button_select", "tick.wav", true);
    // Both sets load the same file, so the checks tell the two sounds apart by pointer.
    Sound* click = gui.GetSoundManager()->FindSet("gui_default_button_click")->sounds[0];
    Sound* select = gui.GetSoundManager()->FindSet("gui_default_button_select")->sounds[0];
    GUIButton* button = gui.CreateButton(Vector2(10, 10), Vector2(20, 10), nullptr, &DefaultShaderDescriptor);

    struct Step {
        float x, y;
        bool down, pressed;
        int32_t state;
        bool pushed, clicked, clickSound, selectSound;
    };
    // The button covers x 10 to 30 and y 10 to 20: the cursors at x 15 and 16 are inside, those at
    // 2 and 50 outside.
    const Step steps[] = {
        {2, 2, false, false, 0, false, false, false, false},
        {15, 15, false, false, 1, false, false, false, true},  // entering selects
        {16, 15, false, false, 1, false, false, false, false},  // not again inside
        {16, 15, true, true, 2, true, false, true, false},     // the press clicks at once
        {50, 15, true, false, 0, true, false, false, false},    // off while held: normal
        {16, 15, true, false, 2, true, false, false, false},    // back on: pressed, silent
        {16, 15, false, false, 1, false, true, false, false},   // released over it
        {16, 15, false, false, 1, false, false, false, false},
        {16, 15, true, true, 2, true, false, true, false},
        {50, 15, false, false, 0, false, false, false, false},  // released off it
    };
    int i = 0;
    for (const Step& s : steps) {
        world.Cursor(s.x, s.y, s.down, s.pressed);
        world.Frame();
        EXPECT_EQ(button->GetState(), s.state) << "step " << i;
        EXPECT_EQ(button->pushed, s.pushed) << "step " << i;
        EXPECT_EQ(button->clicked, s.clicked) << "step " << i;
        EXPECT_EQ(sounds.Started(click), s.clickSound) << "step " << i;
        EXPECT_EQ(sounds.Started(select), s.selectSound) << "step " << i;
        ++i;
    }
    button->enabled = false;
    button->UpdateEnabled();
    // Disabled is reported by GetState alone; the stored state keeps the 0 of the last step.
    EXPECT_EQ(button->GetState(), 3);
    EXPECT_EQ(button->state, 0);
}

TEST_F(GUIControlsTest, ACheckBoxTogglesPerClickAndNamesItsEightFrames) {
    GUICheckBox* box = gui.CreateCheckBox(Vector2(0, 0), Vector2(10, 10), nullptr, &DefaultShaderDescriptor);
    EXPECT_EQ(box->clickSoundName, "gui_default_check_box_click");
    // A click takes two frames, a press and a release over the box. The first click checks it, the
    // second clears it again.
    for (int click = 0; click < 2; ++click) {
        world.Cursor(5, 5, true, true);
        world.Frame();
        world.Cursor(5, 5, false, false);
        world.Frame();
        EXPECT_EQ(box->checked, click == 0);
    }
    struct Case {
        bool checked, enabled;
        int32_t state, expected;
    };
    // Checking adds 3 to the state, so checked with state 2 gives 5. A disabled box ignores the
    // state: 6 unchecked, 7 checked.
    const Case cases[] = {{false, true, 1, 1}, {true, true, 0, 3}, {true, true, 2, 5},
                          {false, false, 1, 6}, {true, false, 1, 7}};
    for (const Case& c : cases) {
        box->checked = c.checked;
        box->enabled = c.enabled;
        box->UpdateEnabled();
        // Set after UpdateEnabled and read straight away, with no frame between that could change
        // it.
        box->state = c.state;
        EXPECT_EQ(box->GetState(), c.expected);
    }
}

// A slider along x: the thumb (10 wide) runs from 0 to 80 inside a slider
// at (0, 20), so its centre runs from x 5 to 85.
class GUISliderTest : public GUIControlsTest {
protected:
    void SetUp() override {
        slider = gui.CreateSlider(Vector2(0, 20), Vector2(100, 10), nullptr, &DefaultShaderDescriptor);
        thumb = gui.CreateButton(Vector2(), Vector2(10, 10), nullptr, &DefaultShaderDescriptor);
        thumb->SetParent(slider);
        // Also gives the thumb the slider's click sound, which the first test below checks.
        slider->SetToddler(thumb);
        slider->toddlerMinPosition = Vector2(0, 0);
        slider->toddlerMaxPosition = Vector2(80, 0);
    }

    GUISlider* slider = nullptr;
    GUIButton* thumb = nullptr;
};

TEST_F(GUISliderTest, DraggingTheThumbPicksTheNearestTick) {
    EXPECT_EQ(thumb->clickSoundName, "gui_default_slider_toddler_click");
    struct Case {
        uint32_t count;
        bool inverted;
        float along;  // share of the track
        uint32_t tick;
    };
    // The value is the share times (count - 1), rounded: 3/8 of 4 is 1.5 and gives tick 2.
    // Inverting counts from the other end, and shares outside 0 to 1 stop at the end ticks.
    const Case cases[] = {
        {5, false, 3.0f / 8.0f, 2},  // v = 1.5 rounds up
        {5, false, 1.0f / 3.0f, 1},  // v = 1.33
        {5, false, 0.0f, 0},         {5, false, 1.0f, 4},  {5, false, -0.5f, 0},
        {5, false, 1.5f, 4},         {5, true, 0.0f, 4},   {5, true, 1.0f, 0},
        {2, false, 0.49f, 0},        {11, false, 0.5f, 5},
    };
    for (const Case& c : cases) {
        slider->SetTickCount(c.count);
        slider->inverted = c.inverted;
        // Puts the thumb back at an end of the track, so no case starts from where the last one
        // stopped; inverted, tick 0 is the right end.
        slider->tick = 0;
        gui.PrepareRender();  // the thumb sits at its tick
        const Vector2 centre = thumb->GetAbsolutePosition() + Vector2(5, 5);
        world.Cursor(centre.x, centre.y, true, true);
        world.Frame();
        // Fatal for the test, since without a grip on the thumb the drag below would prove
        // nothing.
        ASSERT_TRUE(thumb->pushed);
        // The 5 is half the thumb's width, as the track is measured at its centre: a share of 3/8
        // puts the cursor at x 35.
        world.Cursor(5.0f + 80.0f * c.along, 25, true, false);
        world.Frame();
        EXPECT_EQ(slider->tick, c.tick) << c.count << " " << c.inverted << " " << c.along;
        // Lets go, so the next case begins with a fresh press.
        world.Cursor(0, 0, false, false);
        world.Frame();
    }
}

TEST_F(GUISliderTest, TheThumbShowsTheTickAndTheCountKeepsItInRange) {
    slider->SetTickCount(5);
    slider->tick = 1;
    gui.PrepareRender();
    // Five ticks split the 80 units into four steps of 20.
    EXPECT_FLOAT_EQ(thumb->GetPosition().x, 20.0f);
    slider->inverted = true;
    slider->tick = 0;
    gui.PrepareRender();
    EXPECT_FLOAT_EQ(thumb->GetPosition().x, 80.0f);
    slider->tick = 4;
    // Three ticks leave 2 as the highest, so tick 4 is pulled down to it.
    slider->SetTickCount(3);
    EXPECT_EQ(slider->tick, 2u);
    // A slider keeps at least two ticks; the count becomes 2 and the tick drops to 1.
    slider->SetTickCount(1);
    EXPECT_EQ(slider->tickCount, 2u);
    EXPECT_EQ(slider->tick, 1u);
}

TEST_F(GUISliderTest, HoldingANavigationButtonStepsAtOnceThenEveryInterval) {
    slider->SetTickCount(5);
    // Relative to the slider at (0, 20), so on screen it covers x 100 to 110 and y 20 to 30, with
    // the cursor in its middle.
    GUIButton* up = gui.CreateButton(Vector2(100, 0), Vector2(10, 10), nullptr, &DefaultShaderDescriptor);
    up->SetParent(slider);
    slider->increaseButton = up;
    slider->InitIncreaseButton();
    EXPECT_EQ(up->selectSoundName, "gui_default_scroll_navigation_select");

    // Frames of 0.04 s: steps in the 1st, 4th and 8th frame, never past the end.
    const uint32_t ticks[] = {1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 4};
    world.Cursor(105, 25, true, true);
    for (size_t frame = 0; frame < std::size(ticks); ++frame) {
        world.Frame(0.04f);
        // Only the first frame sees a new press; from here on the button is merely held, so later
        // steps come from the repeat.
        world.Cursor(105, 25, true, false);
        EXPECT_EQ(slider->tick, ticks[frame]) << "frame " << frame + 1;
    }
    // The slider counts as pushed although the thumb was never gripped.
    EXPECT_TRUE(slider->IsPushed());
    // Inverted, the same button steps down.
    world.Cursor(105, 25, false, false);
    // A frame with the button up ends the hold, so the next press steps at once: from 4 to 3.
    world.Frame(0.04f);
    slider->inverted = true;
    world.Cursor(105, 25, true, true);
    world.Frame(0.04f);
    EXPECT_EQ(slider->tick, 3u);
}

}  // namespace
