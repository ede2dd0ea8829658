/*
 * Builds a small world in which scenes run without a real window: a headless engine, a graphics
 * device, cursor and keys set by hand, and the GUI, sprite and text managers, with sound if asked
 * for. A test writes its files and materials first, then opens a scene on them, since the scene
 * gets the shared keeper, text tool and sound library. Each step then sets the input, begins a
 * frame to move the clock and update the managers, and draws. Scenes hold on to the world's
 * objects by plain pointer, so they should be destroyed before it.
 */
#include "tools/testsupport/scene/SceneTestWorld.h"

#include "engine/core/StringUtils.h"
#include "engine/core/math/Random.h"
#include "engine/graphics/Shader.h"
#include "engine/graphics/ShaderDescriptor.h"
#include "gametools/Sprite2D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace SceneTests {

using namespace Kestrix;

namespace {

// A plain function, so the constructor can call it while its members are still being initialised.
TestSupport::HeadlessOptions EngineOptions(const WorldOptions& options) {
    TestSupport::HeadlessOptions engine;
    engine.sound = options.sound ? TestSupport::SoundKind::Null : TestSupport::SoundKind::None;
    engine.dataRoot = options.dataRoot;
    return engine;
}

}  // namespace

// cameras, shaders, models and spriteGroups come from graphics, so they rely on it being there
// first. The size reaches the config as text: 800 by 600 becomes "800x600x32".
SceneTestWorld::SceneTestWorld(const WorldOptions& options)
    : width(options.width),
      height(options.height),
      engine(EngineOptions(options)),
      graphics(options.device == Device::OpenGL ? ModelTests::Device::OpenGL : ModelTests::Device::Recording, width,
               height, true),
      cameras(graphics.cameras),
      shaders(graphics.shaders),
      models(graphics.models),
      spriteGroups(graphics.spriteGroups),
      window(int32_t(width), int32_t(height)),
      windowGlobal(&window),
      controlsGlobal(&controls),
      config(FromUtf8(configDir.Path()), L"cfg", false,
             std::to_string(width) + "x" + std::to_string(height) + "x32", false, false, false, false),
      configGlobal(&config) {
    // The engine seeds its shared generator at start; every test starts from
    // the same sequence.
    SetRandomSeed(1235);
    gui = std::make_unique<GUIManager>();
    // Each manager is made global as soon as it exists, so that what is built after it can find
    // it.
    guiGlobal.emplace(gui.get());
    gui->SetDesignSize(float(width), float(height));
    sprites = std::make_unique<GameTools::SpriteManager>();
    spritesGlobal.emplace(sprites.get());
    keeper = std::make_unique<GameTools::DataKeeper>();
    // A texts file of its own, so the tool starts without complaint; tests
    // that need texts load theirs with LoadTexts.
    if (options.dataRoot.empty())
        Write("data/texts/texts.xml",
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<texts language=\"english\">"
              "<input_letters letters=\"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 \"/></texts>\n");
    textTool = std::make_unique<GUITools::GUITextTool>();
    // Without sound this stays null, and OpenScene passes that null on to the scene.
    if (options.sound) soundLibrary = std::make_unique<GameTools::SoundLibrary>(1.0f, 1.0f, 1.0f, 1.0f);
    // Away from the clock's start, with a first frame of nothing.
    engine.AdvanceMs(1000);
    engine.Timers().Update();
    // Set after Update, so that the second just skipped does not stand as the length of the first
    // frame.
    engine.Timers().SetFrameTime(0.0f);
}

// Takes things down in the reverse of the order they were built. Each global is cleared before its
// manager is destroyed, so it is not left pointing at a dead object.
SceneTestWorld::~SceneTestWorld() {
    soundLibrary.reset();
    textTool.reset();
    keeper.reset();
    spritesGlobal.reset();
    sprites.reset();
    guiGlobal.reset();
    gui.reset();
}

// The file is written under the name as given, but the caller gets the backslash form:
// "data/a.xml" comes back as "data\a.xml".
std::string SceneTestWorld::Write(const std::string& name, const std::string& bytes) const {
    engine.Write(name, bytes);
    return DataName(name);
}

std::string SceneTestWorld::DataName(const std::string& name) {
    std::string out = name;
    std::replace(out.begin(), out.end(), '/', '\\');
    return out;
}

std::string SceneTestWorld::WritePicture(const std::string& name, const TestSupport::Picture& picture) const {
    // The empty file makes the folders the picture goes into.
    engine.Write(name, std::string());
    // A failed write marks the test as failed but does not stop it, and the name is still
    // returned.
    EXPECT_TRUE(TestSupport::WritePng(engine.DataPath() + "/" + name, picture)) << name;
    return DataName(name);
}

Shader* SceneTestWorld::AddMaterial(const std::string& name, const std::string& texture) {
    // Textures are named without their extension; the engine probes for it.
    std::string textureName = texture;
    const size_t dot = textureName.rfind('.');
    // Only a dot in the last part of the name starts an extension: "pics\wood.png" becomes
    // "pics\wood", while "pics.old\wood" stays whole because a backslash follows its dot.
    if (dot != std::string::npos && textureName.find('\\', dot) == std::string::npos) textureName.erase(dot);
    ShaderDescriptor descriptor;
    descriptor.AddLayer(textureName, false, true);
    Shader* shader = shaders->GetShader(descriptor, ShaderPrivate, true, false);
    // Registered under name in the keeper that OpenScene hands to scenes, so add materials before
    // opening a scene that uses them.
    keeper->AddShader(name, shader);
    return shader;
}

std::unique_ptr<SceneTools::ScenePlayer> SceneTestWorld::MakeScene(const std::string& text, const std::string& name,
                                                                   SceneTools::SceneVariableManager* variables,
                                                                   SceneTools::SceneEventManager* events) {
    Write(name, text);
    return OpenScene(name, variables, events);
}

std::unique_ptr<SceneTools::ScenePlayer> SceneTestWorld::OpenScene(const std::string& name,
                                                                   SceneTools::SceneVariableManager* variables,
                                                                   SceneTools::SceneEventManager* events,
                                                                   SceneTools::ScriptBinder* binder) {
    // DataName leaves backslashes alone, so a name returned by Write can be passed here as well as
    // one with forward slashes.
    return std::make_unique<SceneTools::ScenePlayer>(variables, DataName(name), keeper.get(), gui->GetMiddleLayer(),
                                                     textTool.get(), soundLibrary.get(), events, nullptr, false,
                                                     binder);
}

void SceneTestWorld::BeginFrame(float seconds) {
    // The clock moves in whole milliseconds and by at least one, so it advances even on a frame of
    // 0 seconds. The frame time below keeps the exact value: for 1/60 s the clock gains 17 ms
    // while the frame lasts 0.01667 s.
    const uint32_t ms = std::max(1u, uint32_t(std::lround(seconds * 1000.0f)));
    engine.AdvanceMs(ms);
    engine.Timers().Update();
    engine.Timers().SetFrameTime(seconds);
    gui->Update();
    sprites->Update();
}

// Renders two frames for one call, updating the shaders before each, which matters to a test that
// counts frames or draw calls. DrawFrame renders one, prepares the sprites and leaves the shaders
// alone.
void SceneTestWorld::Draw() {
    for (int i = 0; i < 2; ++i) {
        shaders->Update();
        gui->PrepareRender();
        graphics.Frame();
    }
}

void SceneTestWorld::DrawFrame() {
    sprites->PrepareDraw();
    gui->PrepareRender();
    graphics.Frame();
}

void SceneTestWorld::Cursor(float x, float y, bool down, bool pressed) {
    // Callers count y down from the top, while the controls count it up from the bottom: at height
    // 600, y 0 becomes 599 and y 599 becomes 0.
    controls.SetCursorPos(Vector2(x, float(height) - 1.0f - y));
    controls.held["MOUSE1"] = down;
    // This class does not clear either flag between frames, so a click takes a later call with
    // pressed false, and then one with down false.
    controls.pressed["MOUSE1"] = pressed;
}

void SceneTestWorld::Press(const std::string& key, bool down, bool pressed) {
    controls.held[key] = down;
    controls.pressed[key] = pressed;
}

std::vector<std::wstring> SceneTestWorld::Messages(int32_t kind) const {
    std::vector<std::wstring> out;
    // The cast is there only to reach the log from a const method; the history is read and its
    // texts are copied, so the result outlasts ClearLog.
    for (const auto& message : const_cast<TestSupport::HeadlessEngine&>(engine).Log().GetHistory())
        if (message->kind == kind) out.push_back(message->text);
    return out;
}

// Called just before the step under test, it keeps messages from the set-up out of what Messages
// returns.
void SceneTestWorld::ClearLog() { engine.Log().ClearHistory(); }

}  // namespace SceneTests
