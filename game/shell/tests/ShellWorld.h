/*
 * Writes a small set of text, resource and layout files into a test folder and builds a GUI scene
 * and a main menu from them. Both share one variable manager, through which tests place requests
 * and read the answers. Profiles here keep no scene states, and the profile access only holds
 * values and counts stores, so a test can see what a handler would have saved. The music box is
 * not part of the world: a test creates it and hands it to the handler.
 */
#pragma once
// The front end's world for the menu's and the handlers' tests: the scene
// world at the game's 1024 x 768, the GUI scene with its five mounting
// layers and a main menu (scene, empty resource lists, the score text) on
// the game-wide variables, a profile manager with a current profile, and a
// profile access that answers what the test sets; and a music box that
// records its switches.

#include "engine/core/StringUtils.h"
#include "game/shell/GUIGameUI.h"
#include "game/shell/GameMainMenu.h"
#include "questengine/progress/DifficultySettings.h"
#include "questengine/progress/ProfileBase.h"
#include "gameframework/ProfileManagerBase.h"
#include "gametools/MusicBox.h"
#include "guitools/GUITextTool.h"
#include "scenetools/managers/SceneVariableManager.h"
#include "tools/testsupport/scene/SceneTestWorld.h"

#include <memory>
#include <string>
#include <vector>

namespace ShellTests {

// Writes down every switch, "name soft" or "name now", and carries it out.
class RecordingMusicBox : public GameTools::MusicBox {
public:
    using GameTools::MusicBox::MusicBox;
    // Play("jx_calm", true, false) is noted as "jx_calm soft" and (false, true) as "now". The two
    // remaining pairs give " other", so an unexpected mix of flags shows in the record.
    void Play(const std::string& name, bool pauseOld, bool immediate) override {
        calls.push_back(name + (pauseOld && !immediate ? " soft" : !pauseOld && immediate ? " now" : " other"));
        GameTools::MusicBox::Play(name, pauseOld, immediate);
    }
    // Hands over the switches so far and leaves the list empty, so the next check sees only newer
    // ones.
    std::vector<std::string> Take() {
        std::vector<std::string> taken;
        taken.swap(calls);
        return taken;
    }
    std::vector<std::string> calls;
};

// Saving and loading a scene do nothing, so a profile can be used without any scene player.
class NoScenesProfile : public GameFramework::ProfileBase {
public:
    using GameFramework::ProfileBase::ProfileBase;
    void SaveSceneState(SceneTools::ScenePlayer*, const std::string&) override {}
    void LoadSceneState(SceneTools::ScenePlayer*, const std::string&) override {}
};

class NoScenesProfileManager : public GameFramework::ProfileManagerBase {
public:
    using GameFramework::ProfileManagerBase::ProfileManagerBase;
    // The caller owns the result; the manager is given only a plain pointer to it as the current
    // profile.
    std::unique_ptr<GameFramework::ProfileBase> MakeProfile(int32_t mode, const std::wstring& name) override {
        return std::make_unique<NoScenesProfile>(GetSaveFolder(), mode, name);
    }
};

struct FakeProfileAccess : TheGame::MenuProfileAccess {
    // Points at the member itself, so what a handler writes can be read straight from
    // `difficulty`. The profile passed in is ignored.
    QuestEngine::DifficultySettings* GetDifficulty(GameFramework::ProfileBase&) override { return &difficulty; }
    void StoreDifficulty(GameFramework::ProfileBase&) override { ++stores; }
    // Indexes the array directly: `chapter` must be 0 or 1.
    TheGame::ChapterSummary GetChapter(GameFramework::ProfileBase&, int32_t chapter) override {
        return chapters[chapter];
    }
    uint32_t GetTotalScore(GameFramework::ProfileBase&) override { return score; }

    QuestEngine::DifficultySettings difficulty;
    TheGame::ChapterSummary chapters[2];
    uint32_t score = 0;
    int stores = 0;
};

// The order of the members matters: `world` comes first because `profiles` takes its folder from
// it, and the GUI and the menu come last because they are given pointers to the others.
class ShellWorld {
public:
    // The menu's scene: the score label unless left out, and a script when given.
    explicit ShellWorld(bool scoreLayer = true, const std::string& menuScript = "", const std::string& scoreText =
                                                                                        "Score: #TOTAL_SCORE#")
        : world(SceneTests::GameScreen()), profiles(Kestrix::FromUtf8(world.configDir.Path())) {
        // `scoreText` goes into an XML attribute as it is, so it must already be escaped.
        world.Write("data/texts/texts.xml",
                    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<texts language=\"english\">"
                    "<input_letters letters=\"abcdefghijklmnopqrstuvwxyz0123456789 \"/><gameplay><ui>"
                    "<scores_text_main_menu t=\"" + scoreText + "\"/></ui></gameplay></texts>\n");
        world.textTool->LoadTexts("data\\texts\\texts.xml");
        for (const char* list : {"data/ui/main_menu_resources_loaded.xml", "data/ui/main_menu_resources_loaded_qk.xml",
                                 "data/scenes/common/resources.xml"})
            world.Write(list, "<resources/>");
        // These layers must be in place before the GUI scene is built, as the menu below is
        // mounted in one of them.
        world.Write("data/ui/gui_loaded.xml",
                    "<s><layers><window_game_logic_bottom/><window_game_logic_upper/><window_main_menu_bottom/>"
                    "<window_credits/><window_cursor/></layers><animations/><maps/></s>");
        // Without the label the profile button stays but is empty, for tests of a menu that lacks
        // it.
        const std::string score = scoreLayer ? "<scores_text type='text_label' size='200 20'/>" : "";
        std::string scripts;
        if (!menuScript.empty()) {
            world.Write("data/ui/menu.lua", menuScript);
            scripts = "<scripts><menu file_name='menu.lua'/></scripts>";
        }
        world.Write("data/ui/main_menu_loaded_qk.xml",
                    "<m><layers><window_main_menu><controls><button_profile>" + score +
                        "</button_profile></controls></window_main_menu></layers><animations/><maps/>" + scripts +
                        "</m>");
        gui = std::make_unique<TheGame::GUIGameUI>(world.textTool.get(), &variables, world.soundLibrary.get(),
                                                   &profiles, world.keeper.get());
        menu = std::make_unique<TheGame::GameMainMenu>(world.textTool.get(), &variables, world.soundLibrary.get(),
                                                       &profiles,
                                                       gui->GetMountWindow(TheGame::MountMainMenuBottom), &access);
        // Made after the GUI and the menu, so both are constructed while no current profile has
        // been set here.
        profile = profiles.MakeProfile(0, L"player");
        profiles.currentProfile = profile.get();
    }
    // The menu goes first, since it is mounted in a window of the GUI scene.
    ~ShellWorld() {
        menu.reset();
        gui.reset();
    }

    // A variable that was never set reads as "", the same as an emptied one, so tests cannot tell
    // the two apart here.
    std::string Var(const std::string& name) const { return variables.HasVar(name) ? variables.GetVar(name) : ""; }

    SceneTests::SceneTestWorld world;
    SceneTools::SceneVariableManager variables;
    NoScenesProfileManager profiles;
    FakeProfileAccess access;
    std::unique_ptr<GameFramework::ProfileBase> profile;
    std::unique_ptr<TheGame::GUIGameUI> gui;
    std::unique_ptr<TheGame::GameMainMenu> menu;
};

}  // namespace ShellTests
