#pragma once
// The world the scene player's tests stand on: the headless engine on a clock
// the test steps, the graphics managers on the recording device or the real
// OpenGL device, a window without a native one, the input state, the GUI
// manager over a 64 x 48 design area (or the size asked for), the sprite
// manager, a data keeper, a text tool, the console-variable registry and a
// data folder to write scene files, include libraries, scripts and pictures
// into. Scenes are built from text written into that folder. Everything is
// published through the global pointers and taken down in reverse.

#include "engine/core/Config.h"
#include "engine/core/Controls.h"
#include "tools/testsupport/engine/ModelTestWorld.h"
#include "engine/gui/GUIManager.h"
#include "tools/testsupport/gui/GUITestWorld.h"
#include "gametools/DataKeeper.h"
#include "gametools/SoundLibrary.h"
#include "gametools/SpriteManager.h"
#include "guitools/GUITextTool.h"
#include "scenetools/ScenePlayer.h"
#include "tools/testsupport/Picture.h"
#include "tools/testsupport/ScopedGlobal.h"
#include "tools/testsupport/TempDir.h"
#include "tools/testsupport/engine/HeadlessEngine.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace SceneTests {

enum class Device { Recording, OpenGL };

struct WorldOptions {
    Device device = Device::Recording;
    // A null sound device on the test's clock and a sound library over it.
    bool sound = false;
    // The design area and window, one GUI unit per pixel.
    uint32_t width = 64;
    uint32_t height = 48;
    // Files rooted here (shipped data) instead of the folder Write fills;
    // the texts then come from there too.
    std::string dataRoot{};
};

// The game's 1024 x 768 screen, with sound.
inline WorldOptions GameScreen() {
    WorldOptions options;
    options.width = 1024;
    options.height = 768;
    options.sound = true;
    return options;
}

// The game's 1024 x 768 screen on the device, over the shipped data under
// `dataRoot`.
inline WorldOptions SampleDataScreen(const std::string& dataRoot, Device device = Device::OpenGL,
                                     bool sound = false) {
    WorldOptions options;
    options.device = device;
    options.width = 1024;
    options.height = 768;
    options.sound = sound;
    options.dataRoot = dataRoot;
    return options;
}

class SceneTestWorld {
public:
    // The design area unless the options ask for another (`width`, `height`).
    static constexpr uint32_t Width = 64;
    static constexpr uint32_t Height = 48;
    // The scene file MakeScene writes when not told another name.
    static constexpr const char* DefaultScene = "data/scenes/test/scene.xml";

    explicit SceneTestWorld(const WorldOptions& options = WorldOptions());
    ~SceneTestWorld();
    SceneTestWorld(const SceneTestWorld&) = delete;
    SceneTestWorld& operator=(const SceneTestWorld&) = delete;

    // Writes a file of the data folder ("/" between folders) and returns the
    // engine's name for it ("\" between folders).
    std::string Write(const std::string& name, const std::string& bytes) const;
    // "a/b.xml" -> "a\b.xml".
    static std::string DataName(const std::string& name);
    // Writes a PNG picture into the data folder; returns the engine's name.
    std::string WritePicture(const std::string& name, const TestSupport::Picture& picture) const;
    // A material over one texture (an engine name, "\" between folders),
    // registered in the data keeper under `name` for layers' "shader".
    Kestrix::Shader* AddMaterial(const std::string& name, const std::string& texture);

    // Writes the scene text and builds a player of it (own variables and
    // events unless given). Load failures pass on as the engine's errors.
    std::unique_ptr<SceneTools::ScenePlayer> MakeScene(const std::string& text,
                                                       const std::string& name = DefaultScene,
                                                       SceneTools::SceneVariableManager* variables = nullptr,
                                                       SceneTools::SceneEventManager* events = nullptr);
    // A player of a file already written; the binder, when given, adds its
    // bindings to the scene's scripts.
    std::unique_ptr<SceneTools::ScenePlayer> OpenScene(const std::string& name,
                                                       SceneTools::SceneVariableManager* variables = nullptr,
                                                       SceneTools::SceneEventManager* events = nullptr,
                                                       SceneTools::ScriptBinder* binder = nullptr);

    // The engine's begin-frame for a frame of the given length: the clock
    // and the timers (the frame time exactly `seconds`), then the GUI's
    // input and hover tests and the sprites. Scenes are updated after it.
    void BeginFrame(float seconds = 0.1f);
    // Materials, the GUI's preparation, the draw lists and the draw; twice,
    // since the first frame after a change only clears.
    void Draw();
    // What the game does after its updates each frame, once: the sprites'
    // frames and videos, the GUI's placement of its models and the draw,
    // which advances the models' animations and places their world boxes
    // (picking by picture reads them).
    void DrawFrame();

    // The cursor at a point of GUI space, and the left button.
    void Cursor(float x, float y, bool down = false, bool pressed = false);
    void Press(const std::string& key, bool down = true, bool pressed = true);

    // Whether a message of the kind containing the text was logged.
    bool Logged(int32_t kind, const std::wstring& text) const { return engine.Logged(kind, text); }
    size_t Count(int32_t kind) const { return engine.Count(kind); }
    // Texts of the messages of one kind, in order.
    std::vector<std::wstring> Messages(int32_t kind) const;
    void ClearLog();

    Platform::GraphicsDevice* GetDevice() { return graphics.GetDevice(); }

    const uint32_t width;
    const uint32_t height;
    // The log, the stepped clock, the files and (when asked) the sound.
    TestSupport::HeadlessEngine engine;
    // The device with the cameras, materials, models and sprite groups.
    ModelTests::World graphics;
    std::unique_ptr<Kestrix::CameraManager>& cameras;
    std::unique_ptr<Kestrix::ShaderManager>& shaders;
    std::unique_ptr<Kestrix::ModelManager>& models;
    std::unique_ptr<Kestrix::SpriteGroupManager>& spriteGroups;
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
    std::unique_ptr<GameTools::DataKeeper> keeper;
    std::unique_ptr<GUITools::GUITextTool> textTool;
    // Null unless the options ask for sound.
    std::unique_ptr<GameTools::SoundLibrary> soundLibrary;
};

}  // namespace SceneTests
