#pragma once
// The generated gallery scene in a headless engine: files rooted at the
// sample data, the texture-name table, a clock the test steps, the graphics
// managers on the recording device or the real OpenGL device at 1024 x 768
// (one GUI unit per pixel), the GUI manager with the generated fonts, the
// sprite manager, the texts, a sound library over the generated sound list
// on the null sound device, and the gallery's resources loaded into a data
// keeper. Everything is published through the global pointers and taken
// down in reverse.

#include "engine/core/Config.h"
#include "engine/core/Controls.h"
#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/core/TimerManager.h"
#include "engine/core/Window.h"
#include "engine/graphics/TextureInfoBox.h"
#include "engine/graphics/tests/ModelTestWorld.h"
#include "engine/gui/tests/GUITestWorld.h"
#include "engine/gui/GUIManager.h"
#include "gametools/DataKeeper.h"
#include "gametools/SoundLibrary.h"
#include "gametools/SpriteManager.h"
#include "guitools/GUIFontTool.h"
#include "guitools/GUITextTool.h"
#include "scenetools/ScenePlayer.h"
#include "tools/testsupport/ScopedGlobal.h"
#include "tools/testsupport/TempDir.h"
#include "tools/testsupport/engine/HeadlessEngine.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace SampleSceneTests {

// The gallery's files, as the data names them.
constexpr const char* kGalleryScene = "data\\scenes\\gallery\\gallery.xml";
constexpr const char* kGalleryResources = "data\\scenes\\gallery\\resources.xml";
constexpr const char* kTemplatesScene = "data\\scenes\\common\\templates.xml";

class SampleSceneWorld {
public:
    static constexpr uint32_t Width = 1024;
    static constexpr uint32_t Height = 768;

    explicit SampleSceneWorld(ModelTests::Device device);
    ~SampleSceneWorld();
    SampleSceneWorld(const SampleSceneWorld&) = delete;
    SampleSceneWorld& operator=(const SampleSceneWorld&) = delete;

    std::unique_ptr<SceneTools::ScenePlayer> OpenGallery();

    // The engine's begin-frame for a frame of `ms` milliseconds: clock,
    // timers, the GUI's input and hover tests, the sprites.
    void BeginFrame(uint32_t ms);
    // Materials, the GUI's preparation, the draw lists and the draw; twice,
    // since the first frame after a change only clears.
    void Draw();
    // The cursor at a point of GUI space (y up); with `down` the left button
    // goes down in this frame, else it is up.
    void Cursor(float x, float y, bool down = false);

    // Warnings and errors logged so far, one per line.
    std::string Complaints() const;
    Platform::GraphicsDevice* GetDevice() { return graphics.GetDevice(); }

    uint32_t nowMs = 5000;
    Kestrix::FileManager files;
    Kestrix::MessageManager log;
    Kestrix::TimerManager timers;
    TestSupport::ScopedGlobal<Kestrix::FileManager> filesGlobal;
    TestSupport::ScopedGlobal<Kestrix::MessageManager> logGlobal;
    TestSupport::ScopedGlobal<Kestrix::TimerManager> timersGlobal;
    Kestrix::TextureInfoBox textureTable;
    TestSupport::ScopedGlobal<Kestrix::TextureInfoBox> textureTableGlobal;
    ModelTests::World graphics;
    // The null sound device on the world's clock.
    TestSupport::HeadlessEngine sound;
    GUITests::FakeWindow window;
    Kestrix::Controls controls;
    TestSupport::ScopedGlobal<Kestrix::Window> windowGlobal;
    TestSupport::ScopedGlobal<Kestrix::Controls> controlsGlobal;
    TestSupport::TempDir configDir;
    Kestrix::Config config;
    TestSupport::ScopedGlobal<Kestrix::Config> configGlobal;
    std::unique_ptr<Kestrix::GUIManager> gui;
    std::optional<TestSupport::ScopedGlobal<Kestrix::GUIManager>> guiGlobal;
    std::unique_ptr<GameTools::SpriteManager> sprites;
    std::optional<TestSupport::ScopedGlobal<GameTools::SpriteManager>> spritesGlobal;
    std::unique_ptr<GUITools::GUIFontTool> fonts;
    std::unique_ptr<GUITools::GUITextTool> texts;
    std::unique_ptr<GameTools::SoundLibrary> sounds;
    std::unique_ptr<GameTools::DataKeeper> keeper;
};

}  // namespace SampleSceneTests
