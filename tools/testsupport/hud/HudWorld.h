#pragma once
// The HUD's test world: the scene world at the game's 1024 x 768 with a
// null sound device, the chapter's variables and the level's upper window,
// over one of two kinds of data. Over stand-in data: the particle-system
// manager for the flights' trails, texts written by the test, a small HUD
// scene with every layer the HUD looks up and items files of as many groups
// as a test wants. Over the generated sample data: its texture table, fonts
// and sounds, and the HUD's resource list in the keeper.

#include "engine/core/StringUtils.h"
#include "engine/graphics/ParticleSystemManager.h"
#include "engine/graphics/TextureInfoBox.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUIWindowHandle.h"
#include "guitools/GUIFontTool.h"
#include "guitools/GUITextTool.h"
#include "questengine/objects/GroupManager.h"
#include "scenetools/managers/SceneVariableManager.h"
#include "tools/testsupport/ScopedGlobal.h"
#include "tools/testsupport/TempDir.h"
#include "tools/testsupport/gametools/VideoClip.h"
#include "tools/testsupport/scene/SceneTestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace HudTests {

inline SceneTests::WorldOptions Screen(SceneTests::Device device = SceneTests::Device::Recording) {
    SceneTests::WorldOptions options;
    options.device = device;
    options.width = 1024;
    options.height = 768;
    options.sound = true;
    return options;
}

// Every layer the HUD and the dialog look up, the bonus numbers as labels
// that a "show_bonus" fade raises from 1 to 0 over a second.
const char* const kHudScene =
    "<ui><layers>"
    "<left_part_parent size='155 165'><diary_ui_parent><book_selection type='button' size='60 60'/></diary_ui_parent>"
    "</left_part_parent>"
    "<right_part_parent size='200 210' position='824 0'><hint_skip_button_parent>"
    "<hint_button_parent><hint_button type='button' size='60 60' position='100 20'/></hint_button_parent>"
    "<skip_button_parent><skip_button type='button' size='60 60' position='100 20'/></skip_button_parent>"
    "</hint_skip_button_parent><artefact_parrent><artefact type='button' size='40 40'/></artefact_parrent>"
    "</right_part_parent>"
    "<bonus_container><bonus_0><points type='text_label' size='80 20' maps='b'/></bonus_0>"
    "<bonus_1><points type='text_label' size='80 20' maps='b'/></bonus_1>"
    "<bonus_2><points type='text_label' size='80 20' maps='b'/></bonus_2>"
    "<bonus_3><points type='text_label' size='80 20' maps='b'/></bonus_3>"
    "<bonus_4><points type='text_label' size='80 20' maps='b'/></bonus_4></bonus_container>"
    "<dialog_text_parent size='600 100' position='212 300'><dialog_text_area type='text_label' size='600 100'/>"
    "</dialog_text_parent>"
    "</layers>"
    "<animations><rise><fade time='1' alpha='1 0'/></rise></animations>"
    "<maps><b><bind event='show_bonus' animation='rise'/></b></maps></ui>";

// Two points within a tolerance, both shown when they are not.
inline ::testing::AssertionResult Near(const Kestrix::Vector2& actual, const Kestrix::Vector2& expected,
                                       float tolerance = 0.01f) {
    if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ") is not (" << expected.x << ", "
                                         << expected.y << ")";
}

// The penalty's two clips, made once for every world of the program.
inline const std::string& PenaltyClip() {
    static const std::string bytes = [] {
        TestSupport::TempDir folder;
        const std::string path = folder.File("clip.ogv");
        return VideoTests::MakeClip(path, "testsrc=size=64x48:rate=10", 0.5, 2) ? VideoTests::ReadAll(path)
                                                                               : std::string();
    }();
    return bytes;
}

// The user's desktop moved into a folder of the test's own: the desktop is
// the one the user's folder list names.
class ScopedDesktop {
public:
    ScopedDesktop() {
        const char* old = std::getenv("XDG_CONFIG_HOME");
        hadOld = old != nullptr;
        if (old) saved = old;
        config.Write("user-dirs.dirs", "XDG_DESKTOP_DIR=\"" + desktop.Path() + "\"\n");
        setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
    }
    ~ScopedDesktop() {
        if (hadOld)
            setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
    }
    ScopedDesktop(const ScopedDesktop&) = delete;
    ScopedDesktop& operator=(const ScopedDesktop&) = delete;

    TestSupport::TempDir desktop;

private:
    TestSupport::TempDir config;
    std::string saved;
    bool hadOld = false;
};

class HudWorld {
public:
    // Over stand-in data.
    explicit HudWorld(SceneTests::Device device = SceneTests::Device::Recording) : world(Screen(device)) {
        particlesGlobal.emplace(&particles);
        upper.reset(world.gui->CreateEmptyWindow(nullptr));
        Texts("");
        world.Write("data/ingame_ui/ui.xml", kHudScene);
        for (const char* clip : {"rapid_click_penalty.ogv", "rapid_click_penalty_alpha.ogv"})
            world.Write(std::string("data/ingame_ui/video/") + clip, PenaltyClip());
        world.ClearLog();
    }
    // Over the generated data in the folder.
    HudWorld(SceneTests::Device device, const std::string& sampleRoot) : world(SampleScreen(device, sampleRoot)) {
        textureTable.emplace();
        textureTableGlobal.emplace(&*textureTable);
        fonts = std::make_unique<GUITools::GUIFontTool>();
        world.soundLibrary->Load();
        world.keeper->LoadResources("data\\ingame_ui\\resources.xml", true);
        upper.reset(world.gui->CreateEmptyWindow(nullptr));
        world.ClearLog();
    }
    // Over the sample data, what was loaded through the texture table and
    // the fonts goes first.
    ~HudWorld() {
        if (!textureTable) return;
        upper.reset();
        world.keeper.reset();
        fonts.reset();
    }
    HudWorld(const HudWorld&) = delete;
    HudWorld& operator=(const HudWorld&) = delete;

    static SceneTests::WorldOptions SampleScreen(SceneTests::Device device, const std::string& sampleRoot) {
        SceneTests::WorldOptions options = Screen(device);
        options.dataRoot = sampleRoot;
        return options;
    }

    // The texts file: the given elements inside <texts>.
    void Texts(const std::string& body) {
        world.Write("data/texts/texts.xml",
                    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<texts language=\"english\">"
                    "<input_letters letters=\"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 \"/>" +
                        body + "</texts>\n");
        world.textTool->LoadTexts("data\\texts\\texts.xml");
    }

    // `groups` groups of one object each ("g<i>" holding "o<i>"), the first
    // `found` of them found; the items file of scene "s".
    std::unique_ptr<QuestEngine::GroupManager> Groups(int groups, int found = 0, bool single = false) {
        std::string items = single ? "<items single_group_mode='1'>" : "<items>";
        for (int i = 0; i < groups; ++i)
            items += "<o" + std::to_string(i) + " group='g" + std::to_string(i) + "'/>";
        world.Write("data/scenes/s/items.xml", items + "</items>");
        auto manager = std::make_unique<QuestEngine::GroupManager>("data\\scenes\\s\\items.xml", world.textTool.get(), "s");
        for (int i = 0; i < std::min(found, groups); ++i)
            manager->FindItem("o" + std::to_string(i))->found = true;
        return manager;
    }

    void Frame(float seconds = 0.1f) { world.BeginFrame(seconds); }

    // How often an error containing the text was logged.
    size_t Errors(const std::wstring& text) const {
        const std::vector<std::wstring> messages = world.Messages(Kestrix::MessageError);
        return size_t(std::count_if(messages.begin(), messages.end(),
                                    [&](const std::wstring& m) { return m.find(text) != std::wstring::npos; }));
    }
    // A sound the test world does not hold is logged when played.
    size_t Played(const std::string& sound) const {
        return Errors(L"Can't find sound '" + Kestrix::FromUtf8(sound) + L"'");
    }

    std::string Var(const std::string& name) const { return variables.HasVar(name) ? variables.GetVar(name) : ""; }

    SceneTests::SceneTestWorld world;
    // Global over stand-in data only.
    Kestrix::ParticleSystemManager particles;
    std::optional<TestSupport::ScopedGlobal<Kestrix::ParticleSystemManager>> particlesGlobal;
    // Over the sample data only.
    std::optional<Kestrix::TextureInfoBox> textureTable;
    std::optional<TestSupport::ScopedGlobal<Kestrix::TextureInfoBox>> textureTableGlobal;
    std::unique_ptr<GUITools::GUIFontTool> fonts;
    SceneTools::SceneVariableManager variables;
    Kestrix::GUIWindowHandle upper;
};

}  // namespace HudTests
