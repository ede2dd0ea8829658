#pragma once
// The level the level tests write, for the level world to make controllers
// of (with the recording stand-ins): the scene world at the game's
// 1024 x 768 on its stepped clock, a profile of both chapters with their hint
// systems, the level's data, the two parent windows, small book and map
// scenes, and one level of the level file written from a description: its
// place scene, its close-ups and, for a hidden-object place, its items.

#include "engine/core/StringUtils.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUIWindowHandle.h"
#include "game/logic/GameLogic.h"
#include "game/shell/LevelLogic.h"
#include "game/shell/GUIGameCursor.h"
#include "game/shell/GameData.h"
#include "game/shell/GameLogicData.h"
#include "game/shell/LevelManager.h"
#include "game/shell/MusicManager.h"
#include "game/shell/Profile.h"
#include "gameframework/LevelRecords.h"
#include "gametools/xml/XMLParser.h"
#include "tools/testsupport/TempDir.h"
#include "tools/testsupport/scene/SceneTestWorld.h"
#include "tools/testsupport/quest/ThisFrame.h"

#include <memory>
#include <string>

namespace GameLogicTests {

struct LevelText {
    std::string place = "hall";
    // Layers of the place scene, inside its "layers".
    std::string layers = "<wall size='1024 768'/>";
    int32_t subscreens = 0;
    // Each close-up after the first opens from the one before it.
    bool nested = false;
    // With an items file of two groups ("cup" and "key" on the wall's layers).
    bool hiddenObjects = false;
    std::string attributes;
    // The elements of the place scene's "animations".
    std::string animations;
    // A script for the place scene, "hall.lua".
    std::string script;
    // The elements of the level's "mini_games".
    std::string miniGames;
};

class WrittenLevel {
public:
    explicit WrittenLevel(SceneTests::Device device = SceneTests::Device::Recording)
        : world(Screen(device)) {
        for (const char* chapter : {"jx", "qk"}) {
            world.Write(std::string("data/hint_system/quest_") + chapter + ".xml", "<q final_quest='f'><s/></q>");
            world.Write(std::string("data/hint_system/navigation_") + chapter + ".xml",
                        "<n start_location='hall'><hall map_location='hall'/></n>");
        }
        for (const char* book : {"diary", "artefact"})
            world.Write(std::string("data/") + book + "/scene.xml",
                        "<book><layers><page size='400 400' position='300 200'/></layers><maps/></book>");
        world.Write("data/map/scene.xml", "<map><layers/><maps/></map>");
        world.Write("data/map/scenes_names.xml", "<slots/>");
        world.Write("data/cursors/cursors.xml", "<cursors/>");
        saves = Kestrix::FromUtf8(saveDir.Path());
        NewProfile();
        Kestrix::GUIManager& gui = *world.gui;
        bottom.reset(gui.CreateEmptyWindow(nullptr));
        upper.reset(gui.CreateEmptyWindow(nullptr));
        levelData = std::make_unique<TheGame::GameLogicData>();
        while (!levelData->IsLoaded()) levelData->LoadStep();
    }
    ~WrittenLevel() {
        level.reset();
        profile.reset();
    }

    static SceneTests::WorldOptions Screen(SceneTests::Device device) {
        SceneTests::WorldOptions options = SceneTests::GameScreen();
        options.device = device;
        return options;
    }

    // A new profile over the same save folder: what the last one saved is read back.
    void NewProfile() {
        profile.reset();
        profile = std::make_unique<TheGame::Profile>(GameFramework::ProfileBase::ModeNew, L"anna", saves);
        profile->Reset(GameFramework::ProfileBase::ModeNew);
    }

    void WriteLevel(const LevelText& text) {
        const std::string folder = "data/scenes/" + text.place + "/";
        const std::string scripts = text.script.empty() ? "" : "<scripts><s file_name='" + text.place + ".lua'/></scripts>";
        if (!text.script.empty()) world.Write(folder + text.place + ".lua", text.script);
        const std::string animations = text.animations.empty() ? "" : "<animations>" + text.animations + "</animations>";
        world.Write(folder + text.place + ".xml",
                    "<scene><layers>" + text.layers + "</layers>" + animations + "<maps/>" + scripts + "</scene>");
        std::string subscreens;
        for (int32_t i = text.subscreens - 1; i >= 0; --i) {
            const std::string name = text.place + "_sub_" + std::to_string(i);
            world.Write(folder + name + ".xml", "<scene><layers><tarquell size='1024 768'/><lid size='100 100'/><close_button type='button' size='10 10'/></layers><maps/></scene>");
            const std::string open = "<" + name + " scene_folder='" + text.place + "' scene_file='" + name + ".xml'";
            subscreens = text.nested ? open + ">" + subscreens + "</" + name + ">" : open + "/>" + subscreens;
        }
        std::string attributes = text.attributes;
        if (text.hiddenObjects) {
            world.Write(folder + "items.xml", "<items><cup group='dishes' layer_full_name='wall/cup'/>"
                                              "<key group='metal' layer_full_name='wall/key'/></items>");
            world.Write(folder + "hints.xml", "<hints/>");
            attributes += " items_file='items.xml' hints_file='hints.xml'";
        }
        const std::string levels = "<levels><stage><level place='" + text.place + "' scene_folder='" + text.place +
                                   "' scene_file='" + text.place + ".xml'" + attributes +
                                   "><resources/><mini_games>" + text.miniGames + "</mini_games><subscreens>" + subscreens +
                                   "</subscreens></level></stage></levels>";
        GameTools::XMLNode<char>* root = nullptr;
        GameTools::XMLParser().ParseFile(world.Write("data/levels/levels.xml", levels), root);
        level.reset(root);
        levelManager = std::make_unique<TheGame::LevelManager>();
        levelManager->Load();
        stageRecord.node = level->GetChildAt(0);
        levelRecord.node = stageRecord.node->GetChildAt(0);
    }

    TheGame::LevelLogicParts Parts() {
        TheGame::LevelLogicParts parts;
        parts.level = &levelRecord;
        parts.stage = &stageRecord;
        parts.levels = levelManager.get();
        parts.sounds = world.soundLibrary.get();
        parts.music = &music;
        parts.profile = profile.get();
        parts.gameData = &gameData;
        parts.levelKeeper = levelData.get();
        parts.textTool = world.textTool.get();
        parts.bottomWindow = bottom.get();
        parts.upperWindow = upper.get();
        parts.cursor = cursor;
        return parts;
    }

    void Frame(TheGame::GameLogic& logic, float seconds = 0.1f) {
        world.BeginFrame(seconds);
        logic.Update(QuestTests::ThisFrame());
    }
    std::wstring ChapterFile(const std::string& name) {
        return profile->GetChapterFolder() + L"\\" + Kestrix::FromUtf8(name);
    }
    SceneTools::SceneVariableManager& Variables() { return profile->GetCurrentVariables(); }

    SceneTests::SceneTestWorld world;
    TestSupport::TempDir saveDir;
    std::wstring saves;
    std::unique_ptr<TheGame::Profile> profile;
    TheGame::GameData gameData;
    std::unique_ptr<TheGame::GameLogicData> levelData;
    TheGame::MusicManager music;
    Kestrix::GUIWindowHandle bottom;
    Kestrix::GUIWindowHandle upper;
    std::unique_ptr<GameTools::XMLNode<char>> level;
    std::unique_ptr<TheGame::LevelManager> levelManager;
    GameFramework::StageRecord stageRecord;
    GameFramework::LevelRecord levelRecord;
    TheGame::GUIGameCursor* cursor = nullptr;
};

}  // namespace GameLogicTests
