/*
 * Builds a complete game that runs without a real window, graphics device or sound output.
 * GameWorld fills the engine factories with lambdas that create the fakes, hand ownership to the
 * caller and keep a raw pointer for the test to steer them by. The user's folders must be
 * redirected before the game is built, because TestGame initialises itself in its constructor. A
 * test then sets state on the fakes and advances the clock one frame at a time. Restart builds a
 * second game from a kept copy of the same services, which replaces those raw pointers.
 */
#include "gameframework/tests/GameTestWorld.h"

#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/core/TimerManager.h"
#include "engine/sound/SoundSystem_DS8.h"
#include "gameframework/ProfileManagerBase.h"
#include "gameframework/tests/ProfileTestSupport.h"
#include "platform/audio/AudioDevice.h"
#include "platform/graphics/RecordingGraphicsDevice.h"

#include <cstdlib>

namespace FrameworkTests {

FakeWindow::FakeWindow(const Kestrix::WindowCreateInfo& info)
    : Window(info.title, info.designAspect, info.centre, info.x, info.y, static_cast<int32_t>(info.width),
             static_cast<int32_t>(info.height), info.fullscreen, info.widescreen) {}

// A requested restore works once. It takes effect before the base update, so the base already sees
// the window as no longer minimised in the same pump.
void FakeWindow::Update() {
    ++pumps;
    if (restoreOnPump) {
        restoreOnPump = false;
        minimised = false;
    }
    Window::Update();
}

FakeRenderSystem::FakeRenderSystem()
    : RenderSystem_D3D8(nullptr, [](void*, const Platform::PresentParameters&, std::string*) {
          return std::unique_ptr<Platform::GraphicsDevice>(new Platform::RecordingGraphicsDevice());
      }) {}

// Rebuilds both maps from nothing on each call. A key in nextPressed counts as pressed and held
// for one update and is then dropped, while nextHeld persists until the test changes it.
void FakeControls::Update() {
    pressed.clear();
    held.clear();
    for (const std::string& key : nextPressed) pressed[key] = true, held[key] = true;
    for (const std::string& key : nextHeld) held[key] = true;
    nextPressed.clear();
}

TestGame::TestGame(GameFramework::GameServices services)
    : GameBase(L"Tovrin", L"SOFTWARE\\Tovrin\\Quorvane", L"Quorvane", 105, Kestrix::FromUtf8(KX_SAMPLE_DATA_ROOT),
               "testdist", 0xC123, std::move(services)) {
    // Called here rather than in a base constructor, so that virtual calls made during
    // initialisation reach the overrides of TestGame.
    Initialise();
}

void TestGame::CreateProfileManager() {
    profileManager_ = std::make_unique<TestProfileManager>(GetSaveFolder());
    profileManager_->LoadProfiles();
}

void TestGame::FillEngineSettings(Kestrix::EngineSettings& settings) {
    // The base fills its values first; called last, it could overwrite the ones set below.
    GameBase::FillEngineSettings(settings);
    settings.useAppendedPack = false;
    settings.videoMode = "320x240x32";
    settings.forceDefaultVideoMode = true;
    settings.defaultFullscreen = false;
    settings.forceDefaultFullscreen = true;
}

ScopedUserFolders::ScopedUserFolders() {
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME"}) {
        const char* old = std::getenv(name);
        // The flag keeps an unset variable apart from an empty one. The text is copied before
        // setenv, which may invalidate the pointer from getenv.
        saved_[name] = {old != nullptr, old ? old : ""};
        const std::string folder = dir_.File(name);
        setenv(name, folder.c_str(), 1);
    }
}

// The body runs before the members are destroyed, so the variables stop pointing into dir_ before
// that folder goes.
ScopedUserFolders::~ScopedUserFolders() {
    for (const auto& entry : saved_) {
        if (entry.second.first)
            setenv(entry.first.c_str(), entry.second.second.c_str(), 1);
        else
            unsetenv(entry.first.c_str());
    }
}

GameWorld::GameWorld(const GameFramework::DeveloperSettings* developer) {
    GameFramework::GameServices services;
    if (developer) {
        services.developerSettingsGiven = true;
        services.developerSettings = *developer;
    }
    Kestrix::EngineFactories& f = services.engineFactories;
    // The lambda reads nowMs through this on each call, so a change to the field moves the game's
    // clock at once.
    f.timers = [this] { return std::make_unique<Kestrix::TimerManager>([this](bool) { return nowMs; }); };
    f.window = [this](const Kestrix::WindowCreateInfo& info) -> std::unique_ptr<Kestrix::Window> {
        auto made = std::make_unique<FakeWindow>(info);
        // A borrowed pointer, taken before ownership leaves; it is valid only while the game keeps
        // the window.
        window = made.get();
        return made;
    };
    f.renderSystem = [this]() -> std::unique_ptr<Kestrix::RenderSystem> {
        auto made = std::make_unique<FakeRenderSystem>();
        render = made.get();
        return made;
    };
    f.input = [this]() -> std::unique_ptr<Kestrix::Controls> {
        auto made = std::make_unique<FakeControls>();
        input = made.get();
        return made;
    };
    f.soundSystem = [](bool) -> std::unique_ptr<Kestrix::SoundSystem> {
        return std::make_unique<Kestrix::SoundSystem_DS8>(false,
                                                          Platform::CreateNullAudioDevice([] { return uint64_t(0); }));
    };
    // Copied before the move below, because Restart needs the factories and settings intact.
    services_ = services;
    game = std::make_unique<TestGame>(std::move(services));
}

// Ends the game while every other member still exists; by declaration order alone, services_ would
// be destroyed before it.
GameWorld::~GameWorld() { game.reset(); }

void GameWorld::Restart() {
    // The old game must end first. Assigning the new one directly would construct it while the old
    // one was still alive over the same folders.
    game.reset();
    game = std::make_unique<TestGame>(services_);
}

void GameWorld::UseProfile(const std::wstring& name) {
    GameFramework::ProfileManagerBase* profiles = game->GetProfileManager();
    profiles->currentProfile = profiles->CreateProfile(name);
}

std::vector<std::wstring> GameWorld::LoggedLines(int32_t kind) const {
    std::vector<std::wstring> lines;
    for (const auto& message : Kestrix::MessageManager::Get()->GetHistory()) {
        if (message->kind != kind) continue;
        // A message may carry its own line breaks.
        std::wstring text = message->text;
        while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r')) text.pop_back();
        lines.push_back(text);
    }
    return lines;
}

}  // namespace FrameworkTests
