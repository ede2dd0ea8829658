// The main menu's options window over a small menu scene on a stepped clock:
// the sliders' ticks from the volumes, volumes from the sliders, the preview
// sounds, the widescreen box, and "ok", "default" and "cancel".

#include "engine/core/Config.h"
#include "engine/core/Error.h"
#include "engine/core/StringUtils.h"
#include "engine/gui/GUIButton.h"
#include "engine/gui/GUICheckBox.h"
#include "engine/gui/GUISlider.h"
#include "engine/sound/SoundManager.h"
#include "game/shell/handlers/GameHandlerOptions.h"
#include "game/shell/tests/OptionsTestWorld.h"
#include "gametools/SoundLibrary.h"
#include "gametools/SoundLibraryGroup.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/managers/SceneVariableManager.h"
#include "tools/testsupport/TempDir.h"
#include "tools/testsupport/Wave.h"
#include "tools/testsupport/scene/SceneTestWorld.h"
#include "tools/testsupport/quest/ThisFrame.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace {

using TheGame::GameHandlerOptions;

const char* const kMenuScene = "data/ui/main_menu_loaded_qk.xml";
const char* const kPreviews[] = {"sounds/music_volume_slider", "sounds/environment_volume_slider",
                                 "sounds/volume_slider", "sounds/voice_volume_slider"};
const char* const kGroups[] = {"music", "environment", "sounds", "voices"};

std::string OptionsScene(const std::string& skip = "") {
    return "<s><layers>" + OptionsTests::OptionsWindow(skip) + "</layers><animations/><maps/></s>";
}

class GameHandlerOptionsTest : public ::testing::Test {
public:
    GameHandlerOptionsTest() : world(OptionsTests::WithSound()), config(world, &customCursors) {
        const std::string wave = world.Write("data/audio/preview.wav", TestSupport::ShortWave());
        for (size_t i = 0; i < 4; ++i)
            world.soundLibrary->AddSound(kGroups[i], 1, kPreviews[i], wave, false, true, false);
        Build();
        handler = std::make_unique<GameHandlerOptions>(
            TheGame::MainMenuView{[this] { return scene.get(); }, [this] { return justBuilt; }, {}}, &variables,
            &video(), world.soundLibrary.get());
    }
    Kestrix::EngineVariables& video() { return world.config.GetValues(); }
    void Build(const std::string& text = OptionsScene()) {
        scene.reset();
        scene = world.MakeScene(text, kMenuScene, &variables);
        scene->Start();
        justBuilt = true;
    }
    // One frame: the GUI's input, then what the test does to the controls
    // (a held thumb, a click), the handler, the library and the sounds.
    void Frame(const std::function<void()>& input = {}) {
        world.BeginFrame(0.1f);
        if (input) input();
        handler->Process(QuestTests::ThisFrame());
        justBuilt = false;
        world.soundLibrary->Update();
        Kestrix::SoundManager::Get()->Update(true);
    }
    void Open() {
        variables.SetVar(GameHandlerOptions::kTrackVariable, "1");
        Frame();
    }
    void Answer(const char* button) {
        variables.SetVar(GameHandlerOptions::kTrackVariable, button);
        Frame();
    }
    float Volume(const char* group) const { return OptionsTests::GroupVolume(*world.soundLibrary, group); }
    void SetVolumes(float music, float environment, float sounds, float voices) {
        world.soundLibrary->SetGroupVolume("music", music);
        world.soundLibrary->SetGroupVolume("environment", environment);
        world.soundLibrary->SetGroupVolume("sounds", sounds);
        world.soundLibrary->SetGroupVolume("voices", voices);
    }
    Kestrix::GUISlider& SliderOf(GameHandlerOptions::Slider which) const { return *handler->GetSlider(which); }
    bool VideoModeRequested() const { return !world.config.IsCommandDone("g_update_video_mode"); }
    const std::string& Track() const { return variables.GetVar(GameHandlerOptions::kTrackVariable); }

    SceneTests::SceneTestWorld world;
    bool customCursors = true;
    OptionsTests::OptionsConfig config;
    SceneTools::SceneVariableManager variables;
    std::unique_ptr<SceneTools::ScenePlayer> scene;
    bool justBuilt = false;
    std::unique_ptr<GameHandlerOptions> handler;
};

TEST_F(GameHandlerOptionsTest, TicksAreTheVolumesThousandfoldTruncated) {
    struct Case {
        float volume;
        uint32_t tick;
    };
    // 0.7 is stored as the float just below it.
    const Case cases[] = {{0.25f, 250}, {1.0f, 1000}, {0.7f, 699}, {0.0f, 0}, {0.0015f, 1}, {1.5f, 1000}, {-0.2f, 0}};
    for (const Case& c : cases) EXPECT_EQ(GameHandlerOptions::VolumeToTick(c.volume, 1001), c.tick) << c.volume;
    EXPECT_EQ(GameHandlerOptions::VolumeToTick(1.0f, 500), 499u);
}

TEST_F(GameHandlerOptionsTest, OpeningShowsTheGroupsAndOkKeepsThem) {
    SetVolumes(0.25f, 1.0f, 0.7f, 0.0f);
    customCursors = false;
    Frame();
    for (size_t i = 0; i < GameHandlerOptions::SliderCount; ++i) {
        const Kestrix::GUISlider& slider = SliderOf(static_cast<GameHandlerOptions::Slider>(i));
        EXPECT_EQ(slider.tickCount, 1001u);
        EXPECT_EQ(slider.navigationButtonsPower, 30);
    }
    Open();
    EXPECT_EQ(Track(), "track");
    EXPECT_EQ(SliderOf(GameHandlerOptions::SliderMusic).tick, 250u);
    EXPECT_EQ(SliderOf(GameHandlerOptions::SliderEnvironment).tick, 1000u);
    EXPECT_EQ(SliderOf(GameHandlerOptions::SliderSound).tick, 699u);
    EXPECT_EQ(SliderOf(GameHandlerOptions::SliderVoice).tick, 0u);
    EXPECT_TRUE(handler->GetFullscreenBox()->checked);
    EXPECT_FALSE(handler->GetCustomCursorBox()->checked);

    // Tick 699 reads 0.699: within the threshold of 0.7, so "ok" leaves the
    // volume exactly as it was, and the unchanged mode is not applied again.
    Frame();
    Answer("ok");
    EXPECT_EQ(Track(), "");
    EXPECT_EQ(Volume("sounds"), 0.7f);
    EXPECT_EQ(Volume("music"), 0.25f);
    EXPECT_FALSE(VideoModeRequested());
    EXPECT_FALSE(customCursors);
    // The configuration is saved all the same.
    EXPECT_EQ(world.config.GetValueText("ui_custom_cursors"), "0");
}

TEST_F(GameHandlerOptionsTest, OneTickDoesNotChangeAVolumeTwoTicksDo) {
    SetVolumes(0.5f, 0.5f, 0.5f, 0.5f);
    Open();
    SliderOf(GameHandlerOptions::SliderMusic).tick = 501;
    SliderOf(GameHandlerOptions::SliderSound).tick = 501;
    Frame();
    EXPECT_EQ(Volume("music"), 0.5f);
    EXPECT_EQ(Volume("sounds"), 0.5f);
    SliderOf(GameHandlerOptions::SliderMusic).tick = 502;
    SliderOf(GameHandlerOptions::SliderSound).tick = 498;
    Frame();
    EXPECT_FLOAT_EQ(Volume("music"), 0.502f);
    EXPECT_FLOAT_EQ(Volume("sounds"), 0.498f);
    // The GUI's own sounds follow the sounds' volume.
    EXPECT_FLOAT_EQ(Volume(GameTools::SoundLibrary::kGuiGroup), 0.498f);
    EXPECT_EQ(Volume("environment"), 0.5f);
}

TEST_F(GameHandlerOptionsTest, AHeldSliderPlaysItsPreviewUntilReleased) {
    Open();
    Kestrix::GUIButton* thumb = SliderOf(GameHandlerOptions::SliderSound).GetToddler();
    ASSERT_NE(thumb, nullptr);
    const auto hold = [thumb] { thumb->pushed = true; };
    Frame(hold);
    EXPECT_EQ(world.soundLibrary->GetState("sounds/volume_slider"), 0);
    EXPECT_NE(world.soundLibrary->GetState("sounds/music_volume_slider"), 0);
    // The quarter-second preview ends and starts again while the thumb is held.
    int restarts = 0;
    for (int frame = 0; frame < 10; ++frame) {
        world.BeginFrame(0.1f);
        hold();
        const bool ended = world.soundLibrary->GetState("sounds/volume_slider") != 0;
        handler->Process(QuestTests::ThisFrame());
        world.soundLibrary->Update();
        Kestrix::SoundManager::Get()->Update(true);
        if (ended && world.soundLibrary->GetState("sounds/volume_slider") == 0) ++restarts;
    }
    EXPECT_GE(restarts, 2);
    // Released: silent in the same frame.
    Frame();
    EXPECT_NE(world.soundLibrary->GetState("sounds/volume_slider"), 0);
}

TEST_F(GameHandlerOptionsTest, TheWidescreenBoxFollowsFullscreenAndTheWindowsAspect) {
    video().widescreen = true;
    Open();
    // The 4:3 mode on a 4:3 window: widescreen cannot be chosen.
    EXPECT_FALSE(handler->IsWidescreenAllowed());
    EXPECT_FALSE(handler->GetWidescreenBox()->enabled);
    EXPECT_FALSE(handler->GetWidescreenBox()->checked);

    // A wide window is noticed when the focus comes back.
    world.window.width = 80;
    world.window.height = 45;
    world.window.focus = false;
    Frame();
    EXPECT_FALSE(handler->IsWidescreenAllowed());
    world.window.focus = true;
    Frame();
    EXPECT_TRUE(handler->IsWidescreenAllowed());
    EXPECT_TRUE(handler->GetWidescreenBox()->enabled);
    EXPECT_TRUE(handler->GetWidescreenBox()->checked);

    // Without fullscreen the box is disabled and cleared; with it again, it
    // shows the record's choice, not its last state.
    handler->GetFullscreenBox()->checked = false;
    Frame();
    EXPECT_FALSE(handler->GetWidescreenBox()->enabled);
    EXPECT_FALSE(handler->GetWidescreenBox()->checked);
    handler->GetFullscreenBox()->checked = true;
    Frame();
    EXPECT_TRUE(handler->GetWidescreenBox()->enabled);
    EXPECT_TRUE(handler->GetWidescreenBox()->checked);

    // The window mode toggled from the keyboard shows in both boxes.
    video().fullscreen = false;
    world.config.SetCommandDone("v_window_change_mode", false);
    Frame();
    EXPECT_FALSE(handler->GetFullscreenBox()->checked);
    EXPECT_FALSE(handler->GetWidescreenBox()->checked);
    EXPECT_FALSE(handler->GetWidescreenBox()->enabled);
}

TEST_F(GameHandlerOptionsTest, OkDefaultAndCancel) {
    struct Case {
        const char* name;
        std::function<void(GameHandlerOptionsTest&)> change;
        std::vector<const char*> answers;
        float music;
        bool fullscreen;
        bool widescreen;
        bool modeRequested;
        bool customCursors;
    };
    const auto untickFullscreen = [](GameHandlerOptionsTest& t) { t.handler->GetFullscreenBox()->checked = false; };
    const auto moveAndUntick = [](GameHandlerOptionsTest& t) {
        t.SliderOf(GameHandlerOptions::SliderMusic).tick = 100;
        t.handler->GetFullscreenBox()->checked = false;
        t.handler->GetCustomCursorBox()->checked = false;
    };
    const Case cases[] = {
        // Fullscreen off is applied on "ok" alone.
        {"ok", untickFullscreen, {"ok"}, 0.25f, false, false, true, true},
        // The opening volumes and cursor choice come back; the mode stays.
        {"cancel", moveAndUntick, {"cancel"}, 0.25f, true, false, false, true},
        {"default, cancel", moveAndUntick, {"default", "cancel"}, 0.25f, true, false, false, true},
        // The defaults (the world registers 1.0 for every volume) and
        // everything on, written by "ok".
        {"default, ok", moveAndUntick, {"default", "ok"}, 1.0f, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetVolumes(0.25f, 0.5f, 0.5f, 0.5f);
        video().fullscreen = true;
        video().widescreen = false;
        world.window.width = 80;
        world.window.height = 45;
        customCursors = true;
        world.config.SetCommandDone("g_update_video_mode", true);
        Frame();
        world.config.Save();
        const std::string ini = Kestrix::ToNarrow(world.config.GetIniPath());
        const std::string saved = TestSupport::ReadFile(ini);
        Open();
        c.change(*this);
        Frame();
        for (const char* answer : c.answers) {
            Answer(answer);
            if (std::string(answer) == "default") {
                EXPECT_EQ(Track(), "track");
                EXPECT_EQ(SliderOf(GameHandlerOptions::SliderMusic).tick, 1000u);
                EXPECT_TRUE(handler->GetCustomCursorBox()->checked);
                // Nothing is written before "ok".
                EXPECT_TRUE(video().fullscreen);
                EXPECT_FALSE(video().widescreen);
                EXPECT_FALSE(VideoModeRequested());
            }
        }
        EXPECT_EQ(Track(), "");
        EXPECT_FLOAT_EQ(Volume("music"), c.music);
        EXPECT_EQ(video().fullscreen, c.fullscreen);
        EXPECT_EQ(video().widescreen, c.widescreen);
        EXPECT_EQ(VideoModeRequested(), c.modeRequested);
        EXPECT_EQ(customCursors, c.customCursors);
        // Cancel leaves the options file as it was, the defaults it saw
        // in between included.
        if (std::string(c.answers.back()) == "cancel") {
            EXPECT_EQ(TestSupport::ReadFile(ini), saved);
        }
    }
}

TEST_F(GameHandlerOptionsTest, ARebuiltMenuHasItsControlsFoundAgain) {
    Frame();
    // While a level runs there is no menu scene: nothing is touched.
    scene.reset();
    variables.SetVar(GameHandlerOptions::kTrackVariable, "1");
    Frame();
    EXPECT_EQ(Track(), "1");
    Build();
    Frame();
    // The slider of the new scene (the old one's memory may hold it).
    EXPECT_EQ(handler->GetSlider(GameHandlerOptions::SliderMusic),
              scene->RequireControl<Kestrix::GUISlider>("window_options/controls/slider_music", L"test"));
    EXPECT_EQ(handler->GetSlider(GameHandlerOptions::SliderMusic)->tickCount, 1001u);
    EXPECT_EQ(Track(), "track");
}

TEST_F(GameHandlerOptionsTest, AMissingControlEndsTheProgram) {
    Build(OptionsScene("widescreen_check_box"));
    try {
        Frame();
        FAIL() << "the scene was accepted";
    } catch (const Kestrix::FatalError& error) {
        EXPECT_EQ(error.GetMessage(), L"GUI: Cannot find layer 'window_options/controls/widescreen_check_box'!");
    }
    // A layer of another kind cannot serve as the control.
    Build("<s><layers><window_options><controls><slider_music/></controls></window_options></layers><maps/></s>");
    try {
        Frame();
        FAIL() << "the scene was accepted";
    } catch (const Kestrix::FatalError& error) {
        EXPECT_NE(error.GetMessage().find(L"window_options/controls/slider_music"), std::wstring::npos);
    }
}

}  // namespace
