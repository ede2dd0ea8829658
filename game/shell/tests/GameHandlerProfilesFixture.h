/*
 * Sets up a small game around the profile handler: the constructor writes chapter, level and text
 * files into the test's folder and loads them, and a generated scene gives the handler its
 * controls. A test calls Make for the scene and the handler, sets engine variables as requests,
 * and runs Frame, in which the handler answers through those variables and the controls. The
 * handler keeps plain pointers to the profile manager, the variables and the level session, so
 * these must outlive it. After Reload there is no handler, and Make has to run again before the
 * next Frame.
 */
#pragma once
// The profile windows of the main menu over a small menu scene with its name
// slots, the profiles kept in a folder of the test's own.

#include "engine/core/Error.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/gui/GUIButton.h"
#include "engine/gui/GUIEditBox.h"
#include "engine/gui/GUIFont.h"
#include "engine/gui/GUIFontManager.h"
#include "engine/gui/GUISlider.h"
#include "engine/gui/GUITextLabel.h"
#include "game/shell/LevelManager.h"
#include "game/shell/Profile.h"
#include "game/shell/ProfileManager.h"
#include "game/shell/ProfileScoreState.h"
#include "game/shell/handlers/GameHandlerProfiles.h"
#include "gameframework/GameLogicBase.h"
#include "gameframework/LevelSession.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/managers/SceneVariableManager.h"
#include "tools/testsupport/TempDir.h"
#include "tools/testsupport/gui/FontFiles.h"
#include "tools/testsupport/scene/SceneTestWorld.h"
#include "tools/testsupport/quest/ThisFrame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace ProfileWindowTests {

using GameFramework::LevelLocation;
using TheGame::GameHandlerProfiles;
using TheGame::Profile;

// Only a path handed to MakeScene beside the text; the layers themselves come from ProfilesScene.
const char* const kMenuScene = "data/ui/main_menu_loaded_qk.xml";

// Each slot is a button with a text label named "title" inside it; five slots give name_00 to
// name_04. The "name_0" prefix is fixed, so numbers stay at two digits up to ten slots.
inline std::string ProfilesScene(size_t slots) {
    std::string names;
    for (size_t i = 0; i < slots; ++i) {
        const std::string slot = "name_0" + std::to_string(i);
        names += "<" + slot + " type='button' size='4 4'><title type='text_label' size='4 4'/></" + slot + ">";
    }
    // The nesting of these tags is the path the tests look controls up by: text inside edit_box
    // inside controls is "window_welcome/controls/edit_box/text". Renaming or moving a layer here
    // has to be matched there.
    return "<s><layers>"
           "<window_welcome><controls><edit_box><text type='edit_box' size='40 8'/></edit_box></controls>"
           "</window_welcome>"
           "<window_create_profile><controls><edit_box><text type='edit_box' size='40 8'/></edit_box>"
           "<button_0 type='button' size='4 4'/><button_1 type='button' size='4 4'/></controls>"
           "</window_create_profile>"
           "<window_delete_profile><controls><text type='text_label' size='40 8'/></controls></window_delete_profile>"
           "<window_main_menu><controls><button_profile><profile_name_text type='text_label' size='40 8'/>"
           "</button_profile></controls></window_main_menu>"
           "<window_profiles><controls><button_0 type='button' size='4 4'/>"
           "<window_users>" +
           names +
           "</window_users><scroll_names type='slider' size='4 40'/></controls></window_profiles>"
           "</layers><animations/><maps/></s>";
}

class GameHandlerProfilesTest : public ::testing::Test {
protected:
    GameHandlerProfilesTest() {
        // The two chapter names return as the elements of levels.xml below and as the endings of
        // the published "_is_game_completed_" variables.
        for (const char* chapter : {"jx", "qk"}) {
            world.Write(std::string("data/hint_system/quest_") + chapter + ".xml",
                        "<c final_quest='a'><s><a type='dialog'/></s></c>");
            world.Write(std::string("data/hint_system/navigation_") + chapter + ".xml", "<n start_location='s'><s/></n>");
        }
        world.Write("data/levels/levels.xml",
                    "<levels><jx start_place='hall'>" + Level("porch") + Level("hall") + "</jx><qk>" +
                        Level("garden") + Level("pond") + "</qk></levels>");
        // The two variable names that TheProfilesStateIsPublished looks for: one the profile
        // holds, one it does not.
        world.Write("data/levels/cross_gameplay_vars.xml", "<vars><v name='lantern_lit'/><v name='gate_open'/></vars>");
        // The delete question names the profile twice, so a test sees whether both places are
        // filled in.
        world.Write("data/texts/texts.xml",
                    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<texts language=\"english\"><main_menu>"
                    "<welcome><player t=\"Player\"/></welcome><profile_name t=\"Hello, %PROFILE_NAME%!\"/>"
                    "<delete_profile><text t=\"Delete %PROFILE_NAME%? %PROFILE_NAME% goes.\"/></delete_profile>"
                    "</main_menu></texts>\n");
        world.textTool->LoadTexts("data\\texts\\texts.xml");
        // Load comes after the files above are written, since it has to find them.
        levels.Load();
        Reload();
    }

    static std::string Level(const std::string& place) {
        return "<" + place + " place='" + place + "' scene_folder='" + place + "' scene_file='" + place + ".xml'/>";
    }
    std::wstring SaveFolder() const { return Kestrix::FromUtf8(world.engine.DataPath() + "/save"); }
    // The profiles as a new start of the game finds them.
    void Reload() {
        // The handler goes first because it points at the manager that the next line destroys.
        handler.reset();
        profiles = std::make_unique<TheGame::ProfileManager>(SaveFolder());
        profiles->LoadProfiles();
    }
    // Takes the profile manager as it stands, so profiles and the current one are usually prepared
    // before this call. The handler gets the scene through a function, not a pointer, and so asks
    // for whichever scene is there at that moment.
    void Make(size_t slots = 5) {
        scene = world.MakeScene(ProfilesScene(slots), kMenuScene, &variables);
        scene->Start();
        justBuilt = true;
        handler = std::make_unique<GameHandlerProfiles>(
            profiles.get(), &levels, world.textTool.get(),
            TheGame::MainMenuView{[this] { return scene.get(); }, [this] { return justBuilt; }, {}}, &variables,
            L"quillomarsh", &level);
    }
    // The input runs between BeginFrame and Process, so a click or a text set there is seen by the
    // handler in the same frame. The just-built mark is dropped at the end, which lets the handler
    // see it for one frame.
    void Frame(const std::function<void()>& input = {}) {
        world.BeginFrame(0.1f);
        if (input) input();
        handler->Process(QuestTests::ThisFrame());
        justBuilt = false;
    }
    // A "1" in a window's variable asks for the window; the handler answers by turning it into
    // "track" within the same frame.
    void Open(const char* track) {
        variables.SetVar(track, "1");
        Frame();
        EXPECT_EQ(Var(track), "track");
    }
    // Goes straight to the manager, past the handler and its checks. Tests that need a current
    // profile set currentProfile themselves.
    Profile& Create(const wchar_t* name) { return *TheGame::GameProfile(profiles->CreateProfile(name)); }
    Profile* Current() const { return TheGame::CurrentGameProfile(profiles.get()); }
    std::string Var(const char* name) const { return variables.GetVar(name); }
    // Make must have run, and the path must lead to a layer whose window really is of the type
    // asked for, as the result of the cast is used at once.
    template <class Control>
    Control& ControlAt(const std::string& path) const {
        return *dynamic_cast<Control*>(scene->GetLayer(path)->GetWindow());
    }
    Kestrix::GUIEditBox& Welcome() const {
        return ControlAt<Kestrix::GUIEditBox>("window_welcome/controls/edit_box/text");
    }
    // A font of every printable ASCII letter for the welcome box (the
    // space, which draws nothing, without a glyph), and the letters the
    // game allows in a name, as its texts give them.
    void GiveTheWelcomeBoxLetters() {
        std::wstring letters = L" ";
        std::vector<GuiTests::GlyphSpec> glyphs;
        for (wchar_t letter = 33; letter < 127; ++letter) {
            letters += letter;
            glyphs.push_back({uint16_t(letter), 0.0f, 0.0f, 1.0f / 128.0f, 1.0f, 1.0f});
        }
        const std::string file = world.Write("fonts/letters.fnt", GuiTests::FontFile(203, glyphs));
        // One test calls this for several cases in the same world, so the font is created the
        // first time and found afterwards. The edit box is new after each Make and needs its font
        // and letters every time.
        if (!world.gui->GetFontManager()->FindFont("letters"))
            world.gui->GetFontManager()->CreateFont(false, "letters", file, nullptr)->size = 1.0f;
        Welcome().SetFont("letters", Welcome().GetDefaultStyle());
        Welcome().inputLetters = letters;
    }
    Kestrix::GUIEditBox& NewName() const {
        return ControlAt<Kestrix::GUIEditBox>("window_create_profile/controls/edit_box/text");
    }
    std::wstring Shown(const std::string& path) const { return ControlAt<Kestrix::GUITextLabel>(path).GetText(); }
    // One text per slot in the handler's order, with an empty string for a slot that shows no
    // profile.
    std::vector<std::wstring> SlotTexts() const {
        std::vector<std::wstring> texts;
        for (const Kestrix::GUITextLabel* label : handler->GetSlotLabels()) texts.push_back(label->GetText());
        return texts;
    }
    std::vector<bool> SlotsEnabled() const {
        std::vector<bool> enabled;
        for (const Kestrix::GUIButton* button : handler->GetSlotButtons()) enabled.push_back(button->enabled);
        return enabled;
    }

    // Members are destroyed from the last to the first: the handler goes before the scene, the
    // variables and the managers it points at, and the world goes last. Keep that order when
    // adding one.
    SceneTests::SceneTestWorld world;
    TheGame::LevelManager levels;
    std::unique_ptr<TheGame::ProfileManager> profiles;
    SceneTools::SceneVariableManager variables;
    // The game's level session.
    GameFramework::LevelSession level;
    std::unique_ptr<SceneTools::ScenePlayer> scene;
    // Read by the handler through its view. Make sets it and Frame clears it; a test may set it
    // again to pass the same scene off as a rebuilt one.
    bool justBuilt = false;
    std::unique_ptr<GameHandlerProfiles> handler;
};

}  // namespace ProfileWindowTests
