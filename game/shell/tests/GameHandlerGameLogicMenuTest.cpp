// The in-level options window in the GUI scene on a stepped clock: ticks
// from the volumes, choices applied the moment they are made, "ok" only
// closing, "cancel" taking back the opening values and "default".

#include "engine/core/Config.h"
#include "engine/core/EngineVariables.h"
#include "engine/gui/GUICheckBox.h"
#include "engine/gui/GUISlider.h"
#include "game/shell/GUIGameUI.h"
#include "game/shell/handlers/GameHandlerGameLogicMenu.h"
#include "game/shell/tests/OptionsTestWorld.h"
#include "gametools/SoundLibrary.h"
#include "gametools/SoundLibraryGroup.h"
#include "scenetools/managers/SceneVariableManager.h"
#include "tools/testsupport/scene/SceneTestWorld.h"
#include "tools/testsupport/quest/ThisFrame.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

using TheGame::GameHandlerGameLogicMenu;

std::string GUIScene() {
    return "<s><layers><window_game_logic_bottom/><window_game_logic_upper/><window_main_menu_bottom/>"
           "<window_credits/><window_cursor/>" +
           OptionsTests::OptionsWindow() + "</layers><animations/><maps/></s>";
}

class GameHandlerGameLogicMenuTest : public ::testing::Test {
public:
    GameHandlerGameLogicMenuTest() : world(OptionsTests::WithSound()), config(world, &customCursors) {
        world.config.SetCommandDone("g_update_video_mode", true);
        for (const char* group : {"music", "environment", "sounds", "voices"})
            world.soundLibrary->SetGroupVolume(group, 0.5f);
        world.Write("data/ui/gui_loaded.xml", GUIScene());
        gui = std::make_unique<TheGame::GUIGameUI>(world.textTool.get(), &variables, world.soundLibrary.get(),
                                                   nullptr, world.keeper.get());
        handler = std::make_unique<GameHandlerGameLogicMenu>(gui.get(), &video(), world.soundLibrary.get());
    }
    ~GameHandlerGameLogicMenuTest() override {
        handler.reset();
        gui.reset();
    }

    Kestrix::EngineVariables& video() { return world.config.GetValues(); }
    void Frame(const std::function<void()>& input = {}) {
        world.BeginFrame(0.1f);
        if (input) input();
        handler->Process(QuestTests::ThisFrame());
    }
    void Answer(const char* value) {
        variables.SetVar(GameHandlerGameLogicMenu::kTrackVariable, value);
        Frame();
    }
    // A click on the box as the GUI reports it: toggled and clicked.
    std::function<void()> Click(Kestrix::GUICheckBox* box) {
        return [box] {
            box->clicked = true;
            box->checked = !box->checked;
        };
    }
    float Volume(const char* group) const { return OptionsTests::GroupVolume(*world.soundLibrary, group); }
    Kestrix::GUISlider& SliderOf(GameHandlerGameLogicMenu::Slider which) const { return *handler->GetSlider(which); }
    // Whether a new video mode was asked for since the last look.
    bool TakeModeRequest() {
        const bool requested = !world.config.IsCommandDone("g_update_video_mode");
        world.config.SetCommandDone("g_update_video_mode", true);
        return requested;
    }
    std::string Track() const { return variables.GetVar(GameHandlerGameLogicMenu::kTrackVariable); }

    SceneTests::SceneTestWorld world;
    bool customCursors = true;
    OptionsTests::OptionsConfig config;
    SceneTools::SceneVariableManager variables;
    std::unique_ptr<TheGame::GUIGameUI> gui;
    std::unique_ptr<GameHandlerGameLogicMenu> handler;
};

TEST_F(GameHandlerGameLogicMenuTest, OpeningShowsTheGroupsAndSlidersMoveThemByMoreThanATick) {
    world.soundLibrary->SetGroupVolume("music", 0.25f);
    world.soundLibrary->SetGroupVolume("environment", 1.0f);
    world.soundLibrary->SetGroupVolume("sounds", 0.7f);
    world.soundLibrary->SetGroupVolume("voices", 0.0f);
    // The controls are found on the first frame, before the window opens.
    Frame();
    ASSERT_NE(handler->GetSlider(GameHandlerGameLogicMenu::SliderVoice), nullptr);
    EXPECT_EQ(SliderOf(GameHandlerGameLogicMenu::SliderVoice).tickCount, 1001u);
    EXPECT_EQ(SliderOf(GameHandlerGameLogicMenu::SliderVoice).navigationButtonsPower, 30);

    Answer("1");
    EXPECT_EQ(Track(), "track");
    EXPECT_EQ(SliderOf(GameHandlerGameLogicMenu::SliderMusic).tick, 250u);
    EXPECT_EQ(SliderOf(GameHandlerGameLogicMenu::SliderEnvironment).tick, 1000u);
    EXPECT_EQ(SliderOf(GameHandlerGameLogicMenu::SliderSound).tick, 699u);
    EXPECT_EQ(SliderOf(GameHandlerGameLogicMenu::SliderVoice).tick, 0u);
    EXPECT_TRUE(handler->GetFullscreenBox()->checked);
    EXPECT_FALSE(handler->GetWidescreenBox()->checked);
    EXPECT_TRUE(handler->GetCustomCursorBox()->checked);

    // 699 is within a tick of 0.7: the stored volume stays exact.
    Frame();
    EXPECT_EQ(Volume("sounds"), 0.7f);
    SliderOf(GameHandlerGameLogicMenu::SliderMusic).tick = 251;
    Frame();
    EXPECT_EQ(Volume("music"), 0.25f);
    SliderOf(GameHandlerGameLogicMenu::SliderMusic).tick = 252;
    SliderOf(GameHandlerGameLogicMenu::SliderSound).tick = 500;
    Frame();
    EXPECT_FLOAT_EQ(Volume("music"), 0.252f);
    EXPECT_FLOAT_EQ(Volume("sounds"), 0.5f);
    EXPECT_FLOAT_EQ(Volume(GameTools::SoundLibrary::kGuiGroup), 0.5f);

    // "ok" closes; everything was applied already.
    Answer("ok");
    EXPECT_EQ(Track(), "");
    EXPECT_FALSE(TakeModeRequest());
    EXPECT_FLOAT_EQ(Volume("music"), 0.252f);
}

TEST_F(GameHandlerGameLogicMenuTest, ChoicesApplyAtOnceAndCancelTakesThemBack) {
    world.window.width = 80;
    world.window.height = 45;
    Answer("1");
    EXPECT_TRUE(handler->IsWidescreenAllowed());
    EXPECT_TRUE(handler->GetWidescreenBox()->enabled);

    SliderOf(GameHandlerGameLogicMenu::SliderMusic).tick = 100;
    Frame(Click(handler->GetWidescreenBox()));
    EXPECT_TRUE(video().widescreen);
    EXPECT_TRUE(TakeModeRequest());
    EXPECT_FLOAT_EQ(Volume("music"), 0.1f);

    Frame(Click(handler->GetFullscreenBox()));
    EXPECT_FALSE(video().fullscreen);
    EXPECT_TRUE(TakeModeRequest());
    // Without fullscreen the widescreen box is disabled and cleared in the
    // same frame, and the click writes both boxes.
    EXPECT_FALSE(handler->GetWidescreenBox()->enabled);
    EXPECT_FALSE(video().widescreen);

    Frame(Click(handler->GetCustomCursorBox()));
    EXPECT_FALSE(customCursors);
    EXPECT_EQ(world.config.GetValueText("ui_custom_cursors"), "0");
    EXPECT_FALSE(TakeModeRequest());

    // The window opened with fullscreen on, widescreen off, volume 0.5.
    Answer("cancel");
    EXPECT_EQ(Track(), "");
    EXPECT_FLOAT_EQ(Volume("music"), 0.5f);
    EXPECT_TRUE(video().fullscreen);
    EXPECT_FALSE(video().widescreen);
    EXPECT_TRUE(TakeModeRequest());
    EXPECT_TRUE(customCursors);
    // The controls keep what the player left them at.
    EXPECT_EQ(SliderOf(GameHandlerGameLogicMenu::SliderMusic).tick, 100u);
    EXPECT_FALSE(handler->GetFullscreenBox()->checked);

    // A cancel that changes no mode asks for none.
    Answer("1");
    Answer("cancel");
    EXPECT_FALSE(TakeModeRequest());
}

TEST_F(GameHandlerGameLogicMenuTest, DefaultAppliesTheRegisteredDefaultsAndKeepsTheWindowOpen) {
    customCursors = false;
    Answer("1");
    SliderOf(GameHandlerGameLogicMenu::SliderVoice).tick = 300;
    Frame();
    Answer("default");
    EXPECT_EQ(Track(), "track");
    // The world registers 1.0 for every volume.
    for (const char* group : {"music", "environment", "sounds", "voices"}) EXPECT_FLOAT_EQ(Volume(group), 1.0f);
    for (size_t i = 0; i < GameHandlerGameLogicMenu::SliderCount; ++i)
        EXPECT_EQ(SliderOf(static_cast<GameHandlerGameLogicMenu::Slider>(i)).tick, 1000u);
    EXPECT_TRUE(video().fullscreen);
    EXPECT_TRUE(video().widescreen);
    EXPECT_TRUE(TakeModeRequest());
    EXPECT_TRUE(customCursors);
    EXPECT_TRUE(handler->GetCustomCursorBox()->checked);
    // Defaults once more: the mode is already so.
    Answer("default");
    EXPECT_FALSE(TakeModeRequest());
}

}  // namespace
