// The HUD scene's frame: the parts' slide, the hint-button protocol, the
// bonus layers it cannot do without and the note it writes to the desktop.

#include "engine/core/MessageManager.h"
#include "engine/gui/GUIWindow.h"
#include "game/hud/UI.h"
#include "tools/testsupport/hud/HudWorld.h"
#include "tools/testsupport/quest/ThisFrame.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/layers/SceneLayer.h"
#include "tools/testsupport/TempDir.h"
#include "tools/testsupport/engine/AbortText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

using Kestrix::Vector2;
using TheGame::UI;

// Drives the HUD as a whole against a test world: each test builds a UI over the fixture's
// objects, moves time on with hud.Frame where it needs frames, hands the frame to ui->Update and
// then reads windows and script variables. The script variables in hud.variables are the main
// channel in both directions: a test sets or empties one, lets the HUD act, and checks what is
// left in it. DesktopNoteTest reuses the same set-up with the desktop moved to a temporary folder.
class UITest : public ::testing::Test {
protected:
    // The UI gets plain pointers into hud, so every UI made here must be gone before the fixture
    // is; the tests keep them in locals for that. Leaving groups null builds a HUD without an item
    // list.
    std::unique_ptr<UI> MakeUI(QuestEngine::GroupManager* groups = nullptr) {
        return std::make_unique<UI>(hud.world.keeper.get(), hud.world.textTool.get(), hud.world.keeper.get(),
                                    hud.world.soundLibrary.get(), groups, hud.upper.get(), &hud.variables);
    }

    // Both parts leave upwards and to their own side by the same distance. With away at 200 the
    // left part stands at (-200, -200) and the right one at (200, -200); at 0 both are home.
    void ExpectParts(const UI& ui, float away) {
        EXPECT_NEAR(ui.GetLeftPart()->GetPosition().x, -away, 0.01f);
        EXPECT_NEAR(ui.GetLeftPart()->GetPosition().y, -away, 0.01f);
        EXPECT_NEAR(ui.GetRightPart()->GetPosition().x, away, 0.01f);
        EXPECT_NEAR(ui.GetRightPart()->GetPosition().y, -away, 0.01f);
    }

    HudTests::HudWorld hud;
};

TEST_F(UITest, PartsSlideOutAndInWhilePausedFramesFreezeOnlyTheScene) {
    std::unique_ptr<UI> ui = MakeUI();
    ui->SetShown(false);
    // Four frames of 1/6 s add up to the 2/3 s of a full slide, so the parts must be all the way
    // out afterwards.
    for (int i = 0; i < 4; ++i) {
        hud.Frame(1.0f / 6.0f);
        ui->Update(false, false, false, QuestTests::ThisFrame());
    }
    EXPECT_FLOAT_EQ(ui->GetSlide(), 0.0f);
    ExpectParts(*ui, 200.0f);

    // Showing takes 2/3 s, paused or not; the scene's clock stands still.
    const float sceneTime = ui->GetScene()->GetSceneTime();
    ui->SetShown(true);
    // Two paused frames are 1/3 s, half the slide: the amount is 0.5 and the parts are still 200 *
    // (1 - 0.5) = 100 away.
    for (int i = 0; i < 2; ++i) {
        hud.Frame(1.0f / 6.0f);
        ui->Update(true, false, false, QuestTests::ThisFrame());
    }
    EXPECT_NEAR(ui->GetSlide(), 0.5f, 1e-5f);
    ExpectParts(*ui, 100.0f);
    EXPECT_FLOAT_EQ(ui->GetScene()->GetSceneTime(), sceneTime);
    EXPECT_FALSE(ui->GetScene()->GetRootWindow()->enabled);
    EXPECT_FALSE(ui->IsHintButtonPushed());

    // The same two frames without the pause finish the slide, and now the scene's clock and its
    // root window must come back as well.
    for (int i = 0; i < 2; ++i) {
        hud.Frame(1.0f / 6.0f);
        ui->Update(false, false, false, QuestTests::ThisFrame());
    }
    EXPECT_FLOAT_EQ(ui->GetSlide(), 1.0f);
    ExpectParts(*ui, 0.0f);
    EXPECT_GT(ui->GetScene()->GetSceneTime(), sceneTime);
    EXPECT_TRUE(ui->GetScene()->GetRootWindow()->enabled);
}

TEST_F(UITest, HintSkipModeWritesOnlyOnChange) {
    std::unique_ptr<UI> ui = MakeUI();
    ui->SetSkipChargeTime(2.5f);
    struct Case {
        int32_t mode;
        const char* mode_text;
        const char* charge;
    };
    // The first call always writes: the HUD starts with no mode.
    const Case cases[] = {{0, "hint", ""}, {0, "", ""}, {1, "skip", "2.500000"}, {1, "", ""}, {0, "hint", ""}};
    for (const Case& c : cases) {
        // Both variables are emptied before each call, so text found afterwards was written by
        // that call, and an empty one proves that a repeated mode wrote nothing.
        hud.variables.SetVar("_change_hint_button_mode", "");
        hud.variables.SetVar("_SKIP_CHARGE_TIME", "");
        ui->SetHintSkipMode(c.mode);
        EXPECT_EQ(hud.Var("_change_hint_button_mode"), c.mode_text) << c.mode;
        // The charge time goes out only with the change to skip mode, as text with six decimals:
        // 2.5 becomes "2.500000".
        EXPECT_EQ(hud.Var("_SKIP_CHARGE_TIME"), c.charge) << c.mode;
        EXPECT_EQ(ui->GetHintSkipMode(), c.mode);
    }
}

// Set every frame, a book's button takes its flag and follows its parent's
// state, also when the parent turned without walking its branch.
TEST_F(UITest, BookButtonsFollowTheirFlagAndTheirParent) {
    std::unique_ptr<UI> ui = MakeUI();
    const struct {
        const char* path;
        void (UI::*set)(bool);
    } cases[] = {{UI::kDiaryButton, &UI::SetDiaryButtonEnabled}, {UI::kArtefactButton, &UI::SetArtefactButtonEnabled}};
    for (const auto& c : cases) {
        SceneTools::SceneLayer* layer = ui->GetScene()->GetLayer(c.path);
        ASSERT_NE(layer, nullptr) << c.path;
        // A layer with a selection window is switched there, otherwise on its own window, so the
        // flags have to be read from the same one.
        Kestrix::GUIWindow* button = layer->GetSelectionWindow() ? layer->GetSelectionWindow() : layer->GetWindow();
        Kestrix::GUIWindow* parent = button->GetParent();
        ASSERT_NE(parent, nullptr) << c.path;
        (ui.get()->*c.set)(false);
        EXPECT_FALSE(button->enabled) << c.path;
        EXPECT_FALSE(button->effectiveEnabled) << c.path;
        (ui.get()->*c.set)(true);
        EXPECT_TRUE(button->enabled) << c.path;
        EXPECT_TRUE(button->effectiveEnabled) << c.path;
        // The flags are set by hand without UpdateEnabled, so the button is not told. The next
        // call passes the same true as before and must still notice, which a setter comparing only
        // the button's own flag would miss.
        parent->enabled = false;
        parent->effectiveEnabled = false;
        (ui.get()->*c.set)(true);
        EXPECT_FALSE(button->effectiveEnabled) << c.path;
        parent->enabled = true;
        parent->effectiveEnabled = true;
        (ui.get()->*c.set)(true);
        EXPECT_TRUE(button->effectiveEnabled) << c.path;
    }
}

TEST_F(UITest, MissingBonusLayerEndsTheGame) {
    std::string scene = HudTests::kHudScene;
    const std::string bonus = "<bonus_3><points type='text_label' size='80 20' maps='b'/></bonus_3>";
    // If the fixture's scene text no longer contains this exact string, find returns npos and
    // erase throws, so the test fails instead of running on an unchanged scene.
    scene.erase(scene.find(bonus), bonus.size());
    hud.world.Write("data/ingame_ui/ui.xml", scene);
    EXPECT_EQ(TestSupport::AbortText([&] { MakeUI(); }), L"UI ctor. can't find layer: bonus_container/bonus_3/points");
}

TEST_F(UITest, ItemListOnlyWithGroupsAndMarkedOnceWhenFirstShown) {
    std::unique_ptr<UI> plain = MakeUI();
    EXPECT_EQ(plain->GetItemList(), nullptr);
    plain->ShowItemList(true);
    EXPECT_EQ(hud.Var("_ui_is_item_list_showed"), "");
    // The first HUD goes before the second is built, because both would stand on the same
    // variables and windows.
    plain.reset();

    auto groups = hud.Groups(3);
    std::unique_ptr<UI> ui = MakeUI(groups.get());
    ASSERT_NE(ui->GetItemList(), nullptr);
    ui->ShowItemList(false);
    EXPECT_EQ(hud.Var("_ui_is_item_list_showed"), "");
    ui->ShowItemList(true);
    EXPECT_EQ(hud.Var("_ui_is_item_list_showed"), "1");
    // Emptied by hand so that a second mark would show: showing the list again must leave the
    // variable alone.
    hud.variables.SetVar("_ui_is_item_list_showed", "");
    ui->ShowItemList(true);
    EXPECT_EQ(hud.Var("_ui_is_item_list_showed"), "");

    // The list's panel counts as the HUD under the mouse.
    hud.world.Cursor(400.0f, 70.0f);
    hud.Frame();
    ui->Update(false, false, false, QuestTests::ThisFrame());
    hud.Frame();
    EXPECT_TRUE(ui->IsBusy());
    // Only a frame passes here, with no ui->Update, so IsBusy has to answer from the current hover
    // and not from a value kept by Update.
    hud.world.Cursor(500.0f, 500.0f);
    hud.Frame();
    EXPECT_FALSE(ui->IsBusy());
}

// Runs the HUD with the desktop pointing at a temporary folder. The reference desktop binds to a
// member of scoped, so scoped has to be declared before it.
class DesktopNoteTest : public UITest {
protected:
    // The texts are in place before the HUD is built, and one Update has to serve the request. The
    // variable must be emptied for refused names too, or the request would repeat every frame. The
    // name goes into an XML attribute unescaped, so it must not hold quotes or ampersands.
    void RequestNote(const std::string& fileName) {
        hud.Texts("<solyanka><filename t=\"" + fileName + "\"/><data t=\"Stargazer \xC3\xA9t\xC3\xA9\"/></solyanka>");
        std::unique_ptr<UI> ui = MakeUI();
        hud.variables.SetVar("_save_borsh_on_desktop", "1");
        hud.Frame();
        ui->Update(false, false, false, QuestTests::ThisFrame());
        EXPECT_EQ(hud.Var("_save_borsh_on_desktop"), "");
    }

    // Folders count as well, so a "sub" folder created for a refused name would be noticed even
    // with no file in it.
    size_t FilesOnDesktop() const {
        size_t count = 0;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(desktop.Path())) {
            (void)entry;
            ++count;
        }
        return count;
    }

    HudTests::ScopedDesktop scoped;
    const TestSupport::TempDir& desktop = scoped.desktop;
};

TEST_F(DesktopNoteTest, WritesUtf8WithByteOrderMark) {
    RequestNote("note.txt");
    EXPECT_EQ(desktop.Read("note.txt"), "\xEF\xBB\xBFStargazer \xC3\xA9t\xC3\xA9");
    EXPECT_EQ(FilesOnDesktop(), 1u);
}

TEST_F(DesktopNoteTest, RefusesNamesThatLeaveTheDesktop) {
    for (const char* name : {"../evil.txt", "/tmp/evil.txt", "sub/evil.txt", "c:evil.txt", ".hidden", ""}) {
        // Without clearing, errors from earlier names would add up and the expected count of one
        // would fail from the second name on.
        hud.world.ClearLog();
        RequestNote(name);
        EXPECT_EQ(FilesOnDesktop(), 0u) << name;
        EXPECT_EQ(hud.Errors(L"is not a plain file name"), 1u) << name;
    }
    // A file written through "../" would land beside the temporary folder, where FilesOnDesktop
    // does not look.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(desktop.Path()).parent_path() / "evil.txt"));
}

}  // namespace
