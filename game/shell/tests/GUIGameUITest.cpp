// The GUI scene: its five mounting windows, the in-level menu button's
// slide, the credits window's queries, and a scene without a mounting layer.

#include "engine/core/Error.h"
#include "engine/core/MessageManager.h"
#include "engine/graphics/DefaultShaderDescriptor.h"
#include "engine/graphics/Model.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUIWindow.h"
#include "game/shell/GUIGameUI.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/managers/SceneVariableManager.h"
#include "tools/testsupport/scene/SceneTestWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using TheGame::GUIGameUI;

// Each test writes a small scene file, builds a GUIGameUI from it and looks at the result through
// its windows and through the variable manager that test and scene share. These names supply the
// layers of that file and are also read by index: entry i must be the layer of GUIMountWindow
// value i. A mounting window added to or moved in the enum therefore needs the same change here,
// or the loop up to MountWindowCount compares the wrong layers or reads past the array.
const char* const kLayers[] = {"window_game_logic_bottom", "window_game_logic_upper", "window_cursor",
                               "window_main_menu_bottom", "window_credits"};

class GUIGameUITest : public ::testing::Test {
protected:
    // Leaves out the layer named by skip; the empty default equals no name, so all the layers are
    // written. The file has to be in place before the constructor runs, since that is where the
    // scene is loaded.
    std::unique_ptr<GUIGameUI> Make(const std::string& skip = "") {
        std::string layers;
        for (const char* name : kLayers)
            if (name != skip) layers += "<" + std::string(name) + "/>";
        world.Write("data/ui/gui_loaded.xml", "<s><layers>" + layers + "</layers><animations/><maps/></s>");
        return std::make_unique<GUIGameUI>(world.textTool.get(), &variables, nullptr, nullptr, world.keeper.get());
    }

    SceneTests::SceneTestWorld world;
    // The GUI keeps a pointer to this manager, so it must outlive the GUI. It does, as each test's
    // local ui is destroyed before the fixture's members.
    SceneTools::SceneVariableManager variables;
};

TEST_F(GUIGameUITest, EachMountingWindowHangsInItsLayer) {
    auto ui = Make();
    EXPECT_TRUE(ui->IsLoaded());
    EXPECT_TRUE(ui->IsStarted());
    EXPECT_EQ(ui->GetScene()->GetPlayState(), SceneTools::ScenePlayer::Playing);
    EXPECT_EQ(ui->GetScene()->GetVariableManager(), &variables);
    for (size_t i = 0; i < TheGame::MountWindowCount; ++i) {
        SCOPED_TRACE(kLayers[i]);
        Kestrix::GUIWindow* mount = ui->GetMountWindow(static_cast<TheGame::GUIMountWindow>(i));
        ASSERT_NE(mount, nullptr);
        EXPECT_EQ(mount->GetParent(), ui->GetLayerWindow(kLayers[i]));
    }
    // The expected text stops before the measured time, which differs from run to run.
    EXPECT_TRUE(world.Logged(Kestrix::MessagePlain, L"loading 'data\\ui\\gui_loaded.xml' time: "));
}

TEST_F(GUIGameUITest, TheCursorStandsInFrontOfTheMenusWindowsAndTheConsole) {
    // A window asking something deep in the menu's scene, a panel in the
    // GUI's front layer (the console's), and the cursor's picture: the
    // smaller depth is drawn in front.
    auto ui = Make();
    Kestrix::GUIManager* gui = Kestrix::GUIManager::Get();
    // The depth passed in counts within the parent, while the model's depth is comparable across
    // the whole GUI: console and cursor both get 1 here and still have to differ there.
    auto drawn = [gui](Kestrix::GUIWindow* parent, int32_t depth) {
        Kestrix::GUIWindow* window = gui->CreateWindow(Kestrix::Vector2(0.0f, 0.0f), Kestrix::Vector2(64.0f, 64.0f),
                                                       nullptr, &Kestrix::DefaultShaderDescriptor, parent);
        window->SetDepth(depth);
        return window;
    };
    Kestrix::GUIWindow* menuScene = drawn(ui->GetMountWindow(TheGame::MountMainMenuBottom), 5000);
    Kestrix::GUIWindow* asking = drawn(menuScene, 5000);
    Kestrix::GUIWindow* console = drawn(gui->GetFrontLayer(), 1);
    Kestrix::GUIWindow* cursor = drawn(ui->GetMountWindow(TheGame::MountCursor), 1);
    ASSERT_NE(cursor->GetModel(), nullptr);
    EXPECT_LT(cursor->GetModel()->depth, asking->GetModel()->depth);
    EXPECT_LT(cursor->GetModel()->depth, console->GetModel()->depth);
    // The order matters for the nested pair: asking hangs in menuScene and is deleted before it.
    for (Kestrix::GUIWindow* window : {cursor, console, asking, menuScene}) gui->DeleteWindow(window);
}

TEST_F(GUIGameUITest, TheMenuButtonSlidesOutAndBack) {
    auto ui = Make();
    EXPECT_TRUE(ui->IsMenuButtonIn());
    ui->SetMenuButtonOut(true);
    EXPECT_FALSE(ui->IsMenuButtonIn());
    EXPECT_EQ(variables.GetVar("_disable_menu"), "1");
    ui->SetMenuButtonOut(false);
    EXPECT_TRUE(ui->IsMenuButtonIn());
    // Sliding back empties the variable instead of removing it, so HasVar still holds afterwards.
    EXPECT_EQ(variables.GetVar("_disable_menu"), "");
    EXPECT_TRUE(variables.HasVar("_disable_menu"));
    // No layer of this scene moves the button: nothing to fire, nothing to warn of.
    EXPECT_EQ(world.Count(Kestrix::MessageWarning), 0u);
}

TEST_F(GUIGameUITest, TheCreditsWindowIsAskedThroughTheVariables) {
    auto ui = Make();
    struct Case {
        const char* value;
        bool open;
        bool final;
    };
    // Any value but the empty one means open, while final needs the exact word: "final " with its
    // trailing space is open but not final.
    const Case cases[] = {{"", false, false}, {"1", true, false}, {"final", true, true}, {"final ", true, false}};
    for (const Case& c : cases) {
        variables.SetVar("_is_in_credits_wnd", c.value);
        EXPECT_EQ(ui->IsInCreditsWindow(), c.open) << c.value;
        EXPECT_EQ(ui->IsCreditsFinal(), c.final) << c.value;
    }
    ui->RequestCloseCredits();
    EXPECT_EQ(variables.GetVar("_need_to_close_credits"), "1");
}

TEST_F(GUIGameUITest, AMissingMountingLayerEndsTheProgram) {
    // Caught by hand because the message has to name the missing layer; FAIL is reached only if
    // the constructor returns.
    try {
        Make("window_cursor");
        FAIL() << "the scene was accepted";
    } catch (const Kestrix::FatalError& error) {
        EXPECT_EQ(error.GetMessage(), L"GUI: Cannot find layer 'window_cursor'!");
    }
}

}  // namespace
