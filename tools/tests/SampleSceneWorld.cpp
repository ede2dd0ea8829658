#include "SampleSceneWorld.h"

#include "engine/core/StringUtils.h"
#include "engine/core/math/Random.h"
#include "gametools/Sprite2D.h"

namespace SampleSceneTests {

using namespace Kestrix;

namespace {

TestSupport::HeadlessOptions EngineOptions(TestSupport::GraphicsKind graphics) {
    TestSupport::HeadlessOptions options;
    options.core = false;  // the world's own log, clock and files, rooted at the sample data
    options.graphics = graphics;
    options.width = SampleSceneWorld::Width;
    options.height = SampleSceneWorld::Height;
    options.sound = TestSupport::SoundKind::Null;
    return options;
}

}  // namespace

ScreenWindow::ScreenWindow(int32_t w, int32_t h) : Window(L"test", 4.0f / 3.0f, true, 0, 0, w, h, false, false) {
    desktop[0] = w;
    desktop[1] = h;
}

SampleSceneWorld::SampleSceneWorld(TestSupport::GraphicsKind graphics)
    : files(FromUtf8(KX_SAMPLE_DATA_ROOT), false),
      log(L"test", L"test", false, false, L""),
      timers([this](bool) { return nowMs; }),
      filesGlobal(&files),
      logGlobal(&log),
      timersGlobal(&timers),
      textureTableGlobal(&textureTable),
      engine(EngineOptions(graphics)),
      window(int32_t(Width), int32_t(Height)),
      windowGlobal(&window),
      controlsGlobal(&controls),
      config(FromUtf8(configDir.Path()), L"cfg", false, "1024x768x32", false, false, false, false),
      configGlobal(&config) {
    // The engine seeds its shared generator at start; every run draws the
    // same delays.
    SetRandomSeed(1235);
    cameras = std::make_unique<CameraManager>();
    camerasGlobal.emplace(cameras.get());
    shaders = std::make_unique<ShaderManager>();
    shadersGlobal.emplace(shaders.get());
    models = std::make_unique<ModelManager>();
    modelsGlobal.emplace(models.get());
    spriteGroups = std::make_unique<SpriteGroupManager>();
    spriteGroupsGlobal.emplace(spriteGroups.get());
    cameras->Reset();
    gui = std::make_unique<GUIManager>();
    guiGlobal.emplace(gui.get());
    gui->SetDesignSize(float(Width), float(Height));
    sprites = std::make_unique<GameTools::SpriteManager>();
    spritesGlobal.emplace(sprites.get());
    fonts = std::make_unique<GUITools::GUIFontTool>();
    texts = std::make_unique<GUITools::GUITextTool>();
    sounds = std::make_unique<GameTools::SoundLibrary>(1.0f, 1.0f, 1.0f, 1.0f);
    sounds->Load();
    keeper = std::make_unique<GameTools::DataKeeper>();
    keeper->LoadResources(kGalleryResources, true);
    // Away from the clock's start, with a first frame of nothing.
    BeginFrame(1000);
    timers.frameTime = 0.0f;
}

SampleSceneWorld::~SampleSceneWorld() {
    keeper.reset();
    sounds.reset();
    texts.reset();
    fonts.reset();
    spritesGlobal.reset();
    sprites.reset();
    guiGlobal.reset();
    gui.reset();
    spriteGroupsGlobal.reset();
    spriteGroups.reset();
    modelsGlobal.reset();
    models.reset();
    shadersGlobal.reset();
    shaders.reset();
    camerasGlobal.reset();
    cameras.reset();
}

std::unique_ptr<SceneTools::ScenePlayer> SampleSceneWorld::OpenGallery() {
    return std::make_unique<SceneTools::ScenePlayer>(nullptr, kGalleryScene, keeper.get(), gui->GetMiddleLayer(),
                                                     texts.get(), sounds.get(), nullptr, nullptr, false, nullptr);
}

void SampleSceneWorld::BeginFrame(uint32_t ms) {
    nowMs += ms;
    engine.AdvanceMs(ms);
    timers.Update();
    timers.frameTime = float(ms) / 1000.0f;
    gui->Update();
    sprites->Update();
    if (engine.Sounds()) engine.Sounds()->Update(true);
}

void SampleSceneWorld::Draw() {
    for (int i = 0; i < 2; ++i) {
        shaders->Update();
        gui->PrepareRender();
        cameras->Reset();
        spriteGroups->Update();
        models->BuildDrawLists();
        models->Render();
    }
}

void SampleSceneWorld::Cursor(float x, float y, bool down) {
    controls.SetCursorPos(Vector2(x, float(Height) - 1.0f - y));
    controls.held["MOUSE1"] = down;
    controls.pressed["MOUSE1"] = down;
}

std::string SampleSceneWorld::Complaints() const {
    std::string out;
    for (const auto& message : log.GetHistory())
        if (message->kind == MessageWarning || message->kind >= MessageError) out += ToNarrow(message->text) + "\n";
    return out;
}

}  // namespace SampleSceneTests
