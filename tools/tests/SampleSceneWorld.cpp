#include "SampleSceneWorld.h"

#include "engine/core/StringUtils.h"
#include "engine/core/math/Random.h"
#include "gametools/Sprite2D.h"

namespace SampleSceneTests {

using namespace Kestrix;

namespace {

TestSupport::HeadlessOptions SoundOnly() {
    TestSupport::HeadlessOptions options;
    options.core = false;  // the world's own log, clock and files, rooted at the sample data
    options.sound = TestSupport::SoundKind::Null;
    return options;
}

}  // namespace

SampleSceneWorld::SampleSceneWorld(ModelTests::Device device)
    : files(FromUtf8(KX_SAMPLE_DATA_ROOT), false),
      log(L"test", L"test", false, false, L""),
      timers([this](bool) { return nowMs; }),
      filesGlobal(&files),
      logGlobal(&log),
      timersGlobal(&timers),
      textureTableGlobal(&textureTable),
      graphics(device, Width, Height, true),
      sound(SoundOnly()),
      window(int32_t(Width), int32_t(Height)),
      windowGlobal(&window),
      controlsGlobal(&controls),
      config(FromUtf8(configDir.Path()), L"cfg", false, "1024x768x32", false, false, false, false),
      configGlobal(&config) {
    // The engine seeds its shared generator at start; every run draws the
    // same delays.
    SetRandomSeed(1235);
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
}

std::unique_ptr<SceneTools::ScenePlayer> SampleSceneWorld::OpenGallery() {
    return std::make_unique<SceneTools::ScenePlayer>(nullptr, kGalleryScene, keeper.get(), gui->GetMiddleLayer(),
                                                     texts.get(), sounds.get(), nullptr, nullptr, false, nullptr);
}

void SampleSceneWorld::BeginFrame(uint32_t ms) {
    nowMs += ms;
    sound.AdvanceMs(ms);
    timers.Update();
    timers.frameTime = float(ms) / 1000.0f;
    gui->Update();
    sprites->Update();
    if (sound.Sounds()) sound.Sounds()->Update(true);
}

void SampleSceneWorld::Draw() {
    for (int i = 0; i < 2; ++i) {
        graphics.shaders->Update();
        gui->PrepareRender();
        graphics.Frame();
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
