// The sample's options and profile windows with their scripts, served by
// the options and profiles handlers: a first start asks for a name, the
// typed name becomes the profile, the options window opens and cancels,
// the profile list shows the new profile; the in-level options window's
// buttons write its answers.

#include "SampleSceneWorld.h"

#include "engine/core/Config.h"
#include "engine/core/StringUtils.h"
#include "engine/gui/GUIEditBox.h"
#include "engine/gui/GUITextLabel.h"
#include "engine/gui/GUIWindow.h"
#include "game/shell/LevelManager.h"
#include "game/shell/ProfileManager.h"
#include "game/shell/handlers/GameHandlerOptions.h"
#include "game/shell/handlers/GameHandlerProfiles.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/managers/SceneVariableManager.h"
#include "tools/testsupport/engine/ThisFrame.h"
#include "tools/testsupport/quest/ThisFrame.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using SampleSceneTests::SampleSceneWorld;

class SampleMenuWindowsTest : public ::testing::Test {
protected:
    SampleMenuWindowsTest() {
        world.config.RegisterVariable("1", "ui_custom_cursors", Kestrix::ConfigBool, true, &customCursors);
        // The windows' faces, as the menu's and the GUI's resources load them.
        world.keeper->LoadResources("data\\ui\\windows\\resources.xml", true);
        levels.Load();
        profiles.LoadProfiles();
    }
    ~SampleMenuWindowsTest() override { world.config.UnregisterVariable("ui_custom_cursors"); }

    void OpenMenu() {
        scene = world.OpenScene("data\\ui\\windows\\menu_windows.xml", &variables);
        scene->Start();
        // Built now: the handlers take its controls and bind their variables.
        built = true;
        const TheGame::MainMenuView view{[this] { return scene.get(); }, [this] { return built; }, {}};
        options = std::make_unique<TheGame::GameHandlerOptions>(view, &variables, &world.config.GetValues(),
                                                                world.soundLibrary.get());
        handler = std::make_unique<TheGame::GameHandlerProfiles>(&profiles, &levels, world.textTool.get(), view,
                                                                 &variables, L"quillomarsh");
    }
    // The handlers before the menu's scene, as the game orders them.
    void Frame() {
        world.BeginFrame(100);
        options->Process(QuestTests::ThisFrame());
        handler->Process(QuestTests::ThisFrame());
        scene->Update(TestSupport::ThisFrame());
        built = false;
    }
    // A press and a release over a point of GUI space: the scene's script
    // sees the click in the second frame.
    void Click(float x, float y) {
        world.Cursor(x, y, true);
        Frame();
        world.Cursor(x, y, false);
        Frame();
        world.Cursor(0, 0, false);
    }
    // A click at the centre of a layer's window.
    void ClickOn(const std::string& path) {
        const Kestrix::GUIWindow* window = scene->GetLayer(path)->GetWindow();
        const Kestrix::Vector2 centre = window->GetAbsolutePosition() + window->GetSize() * 0.5f;
        Click(centre.x, centre.y);
    }
    template <class Control>
    Control& ControlAt(const std::string& path) const {
        return *dynamic_cast<Control*>(scene->GetLayer(path)->GetWindow());
    }
    std::string Var(const char* name) const { return variables.GetVar(name); }

    SampleSceneWorld world{ModelTests::Device::Recording};
    bool customCursors = true;
    TheGame::LevelManager levels;
    TheGame::ProfileManager profiles{Kestrix::FromUtf8(world.engine.DataPath() + "/save")};
    SceneTools::SceneVariableManager variables;
    std::unique_ptr<SceneTools::ScenePlayer> scene;
    bool built = false;
    std::unique_ptr<TheGame::GameHandlerOptions> options;
    std::unique_ptr<TheGame::GameHandlerProfiles> handler;
};

TEST_F(SampleMenuWindowsTest, AFirstStartMakesTheTypedProfileAndTheWindowsAnswer) {
    OpenMenu();
    Frame();
    Frame();
    ASSERT_EQ(Var("_engine_track_welcome"), "track");
    auto& name = ControlAt<Kestrix::GUIEditBox>("window_welcome/controls/edit_box/text");
    EXPECT_EQ(name.GetEditText(), L"Player");
    name.AppendTypedText(L"Tester");
    Frame();
    EXPECT_EQ(name.GetEditText(), L"Tester");

    // The welcome window's OK button.
    ClickOn("window_welcome/controls/button_0");
    Frame();
    ASSERT_NE(profiles.currentProfile, nullptr);
    EXPECT_EQ(profiles.currentProfile->GetDisplayName(), L"Tester");
    EXPECT_EQ(Var("_engine_track_welcome"), "");
    EXPECT_EQ(ControlAt<Kestrix::GUITextLabel>("window_main_menu/controls/button_profile/profile_name_text").GetText(),
              L"Welcome, Tester!");

    // The options window opens from the menu and closes by "cancel".
    ClickOn("window_main_menu/controls/button_options");
    Frame();
    EXPECT_EQ(Var("_engine_track_main_menu_options"), "track");
    ClickOn("window_options/controls/button_1");
    Frame();
    EXPECT_EQ(Var("_engine_track_main_menu_options"), "");

    // The profile list shows the new profile.
    ClickOn("window_main_menu/controls/button_profile");
    Frame();
    EXPECT_EQ(Var("_engine_track_profiles"), "track");
    EXPECT_EQ(handler->GetSlotLabels().size(), 5u);
    EXPECT_EQ(handler->GetSlotLabels()[0]->GetText(), L"Tester");
    EXPECT_EQ(handler->GetSlotLabels()[1]->GetText(), L"");

    // From the list: a new profile, made current, then deleted again.
    ClickOn("window_profiles/controls/button_1");
    Frame();
    EXPECT_EQ(Var("_engine_track_profiles"), "");
    ASSERT_EQ(Var("_engine_track_new_profile"), "track");
    ControlAt<Kestrix::GUIEditBox>("window_create_profile/controls/edit_box/text").AppendTypedText(L"Bob");
    ClickOn("window_create_profile/controls/button_0");
    Frame();
    Frame();
    EXPECT_EQ(profiles.currentProfile->GetDisplayName(), L"Bob");
    EXPECT_EQ(Var("_engine_track_new_profile"), "");

    ClickOn("window_main_menu/controls/button_profile");
    Frame();
    ClickOn("window_profiles/controls/button_2");
    Frame();
    ASSERT_EQ(Var("_engine_track_delete_profile"), "track");
    ClickOn("window_delete_profile/controls/button_0");
    Frame();
    Frame();
    EXPECT_EQ(Var("_engine_track_delete_profile"), "");
    ASSERT_EQ(profiles.GetProfiles().size(), 1u);
    EXPECT_EQ(profiles.currentProfile->GetDisplayName(), L"Tester");
    EXPECT_EQ(world.Complaints(), "");
}

TEST_F(SampleMenuWindowsTest, TheInLevelOptionsButtonsWriteTheAnswers) {
    scene = world.OpenScene("data\\ui\\windows\\level_options.xml", &variables);
    scene->Start();
    const auto frame = [this] {
        world.BeginFrame(100);
        scene->Update(TestSupport::ThisFrame());
    };
    const auto click = [&](float x, float y) {
        world.Cursor(x, y, true);
        frame();
        world.Cursor(x, y, false);
        frame();
        world.Cursor(0, 0, false);
    };
    frame();
    click(64, 32);
    EXPECT_EQ(Var("_engine_track_game_logic_menu"), "1");
    struct Case {
        int button;
        const char* answer;
    };
    for (const Case& c : {Case{0, "ok"}, Case{1, "cancel"}, Case{2, "default"}}) {
        variables.SetVar("_engine_track_game_logic_menu", "track");
        // The window fades in before its buttons answer.
        frame();
        frame();
        const Kestrix::GUIWindow* button =
            scene->GetLayer("window_options/controls/button_" + std::to_string(c.button))->GetWindow();
        click(button->GetAbsolutePosition().x + button->GetSize().x * 0.5f,
              button->GetAbsolutePosition().y + button->GetSize().y * 0.5f);
        EXPECT_EQ(Var("_engine_track_game_logic_menu"), c.answer);
    }
}

}  // namespace
