#pragma once
// The HUD's world over the generated data: the scene world at 1024 x 768
// rooted at the sample data with its texture table, fonts and sounds, the
// HUD's resource list in the keeper, the chapter's variables and the
// level's upper window.

#include "engine/graphics/TextureInfoBox.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUIWindowHandle.h"
#include "game/hud/tests/HudWorld.h"
#include "guitools/GUIFontTool.h"
#include "scenetools/managers/SceneVariableManager.h"
#include "tools/testsupport/ScopedGlobal.h"
#include "tools/testsupport/scene/SceneTestWorld.h"

#include <memory>

namespace HudTests {

inline SceneTests::WorldOptions SampleScreen(SceneTests::Device device) {
    SceneTests::WorldOptions options = Screen(device);
    options.dataRoot = KX_SAMPLE_DATA_ROOT;
    return options;
}

class SampleHudWorld {
public:
    explicit SampleHudWorld(SceneTests::Device device)
        : world(SampleScreen(device)), textureTableGlobal(&textureTable) {
        fonts = std::make_unique<GUITools::GUIFontTool>();
        world.soundLibrary->Load();
        world.keeper->LoadResources("data\\ingame_ui\\resources.xml", true);
        upper.reset(world.gui->CreateEmptyWindow(nullptr));
        world.ClearLog();
    }
    // What was loaded through the texture table and the fonts goes first.
    ~SampleHudWorld() {
        upper.reset();
        world.keeper.reset();
        fonts.reset();
    }
    SampleHudWorld(const SampleHudWorld&) = delete;
    SampleHudWorld& operator=(const SampleHudWorld&) = delete;

    SceneTests::SceneTestWorld world;
    Kestrix::TextureInfoBox textureTable;
    TestSupport::ScopedGlobal<Kestrix::TextureInfoBox> textureTableGlobal;
    std::unique_ptr<GUITools::GUIFontTool> fonts;
    SceneTools::SceneVariableManager variables;
    Kestrix::GUIWindowHandle upper;
};

}  // namespace HudTests
