/*
 * Builds the engine's managers, drives them through each frame and takes them down again. Every
 * manager sits behind its class's global pointer, which owns it from Publish until Destroy. The
 * constructor publishes them from the log to the GUI, using a factory where one is given and a
 * default class otherwise; a failure it can't absorb destroys what exists and is thrown on. A
 * frame is split in three: BeginFrame takes in settings, time and input, Update brings drawing and
 * sound up to date, and EndFrame shows the picture and closes the frame's input. Leaving is a
 * pending "exit" command in the configuration.
 */
#include "engine/Engine.h"

#include "engine/core/Config.h"
#include "engine/Console.h"
#include "engine/WindowIcon.h"
#include "engine/core/Controls_DI8.h"
#include "engine/core/Error.h"
#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/core/TimerManager.h"
#include "engine/core/Window_WinOS.h"
#include "engine/core/math/Random.h"
#include "engine/graphics/CameraManager.h"
#include "engine/graphics/LightManager.h"
#include "engine/graphics/ModelManager.h"
#include "engine/graphics/ParticleSystemManager.h"
#include "engine/graphics/RenderSystem_D3D8.h"
#include "engine/graphics/ShaderManager.h"
#include "engine/graphics/SpriteGroupManager.h"
#include "engine/graphics/TextureInfoBox.h"
#include "engine/gui/GUIManager.h"
#include "engine/sound/SoundManager.h"
#include "engine/sound/SoundSystem_DS8.h"
#include "platform/system/System.h"

namespace Kestrix {

namespace {

// The class's global pointer takes the object; a factory that made nothing
// leaves it null.
template <class Holder, class T>
void Publish(std::unique_ptr<T> object) {
    Holder::Set(object.release());
}

// An empty factory means a default-constructed T. What a given factory returns is taken as it is,
// null included.
template <class T>
std::unique_ptr<T> Make(const std::function<std::unique_ptr<T>()>& factory) {
    return factory ? factory() : std::make_unique<T>();
}

// Deletes the manager and clears its pointer, so nothing reaches it after.
template <class T>
void Destroy() {
    // The pointer is cleared before the delete, so code running inside the destructor already gets
    // null from Get. Deleting null does nothing, so this also works for a manager that was never
    // published, as after a constructor that failed halfway.
    T* object = T::Get();
    T::Set(nullptr);
    delete object;
}

// Only clears the pointers and deletes nothing. It runs before the first Publish, so that
// DestroyManagers finds null for whatever a failed start did not get to.
void ClearPointers() {
    MessageManager::Set(nullptr);
    TimerManager::Set(nullptr);
    FileManager::Set(nullptr);
    Config::Set(nullptr);
    TextureInfoBox::Set(nullptr);
    Window::Set(nullptr);
    RenderSystem::Set(nullptr);
    CameraManager::Set(nullptr);
    LightManager::Set(nullptr);
    ShaderManager::Set(nullptr);
    ModelManager::Set(nullptr);
    SpriteGroupManager::Set(nullptr);
    ParticleSystemManager::Set(nullptr);
    Controls::Set(nullptr);
    SoundSystem::Set(nullptr);
    SoundManager::Set(nullptr);
    GUIManager::Set(nullptr);
}

// Console first (the game made it), then the reverse of the creation order,
// except that the timers go before the files; the log goes last.
void DestroyManagers() {
    // The console's destructor still needs the Config to unregister its settings and the
    // GUIManager to delete its widgets, so both must outlive it.
    Destroy<Console>();
    Destroy<GUIManager>();
    Destroy<SoundManager>();
    Destroy<SoundSystem>();
    Destroy<Controls>();
    Destroy<ParticleSystemManager>();
    Destroy<SpriteGroupManager>();
    Destroy<ModelManager>();
    Destroy<ShaderManager>();
    Destroy<LightManager>();
    Destroy<CameraManager>();
    Destroy<RenderSystem>();
    Destroy<Window>();
    Destroy<TextureInfoBox>();
    Destroy<Config>();
    Destroy<TimerManager>();
    Destroy<FileManager>();
    Destroy<MessageManager>();
}

void TuneAllocatorAndLog() {
    const Platform::AllocatorSettings allocator = Platform::TuneAllocator();
    // Shifting by 20 turns bytes into whole megabytes, rounding down: 134217728 becomes 128.
    std::wstring figures = L"blocks from " + std::to_wstring(allocator.mmapThreshold >> 20) +
                           L" MB mapped on their own, free heap beyond " +
                           std::to_wstring(allocator.trimThreshold >> 20) + L" MB returned";
    if (allocator.hugePageBytes)
        figures += L", the next " + std::to_wstring(allocator.hugePageBytes >> 20) + L" MB of heap in huge pages";
    LogMessageText(allocator.applied ? L"Allocator: " + figures
                                     : L"Allocator: its own settings kept (wanted " + figures + L")");
}

// The log, the timers, the files and the settings, which everything after
// them reads.
void PublishCoreManagers(const EngineSettings& s, const EngineFactories& factories) {
    Publish<MessageManager>(factories.log ? factories.log(s)
                                          : std::make_unique<MessageManager>(s.name, s.logName, s.logEnabled,
                                                                             s.logCloseAfterEachWrite, s.logFolder));
    // Must follow the log's Publish, since it reports its figures there.
    TuneAllocatorAndLog();
    Publish<TimerManager>(Make(factories.timers));
    Publish<FileManager>(factories.files ? factories.files(s)
                                         : std::make_unique<FileManager>(s.rootFolder, s.useAppendedPack));
    Publish<Config>(factories.config
                        ? factories.config(s)
                        : std::make_unique<Config>(s.configFolder, s.configName, s.forceDefaultVideoMode,
                                                   s.videoMode, s.forceDefaultFullscreen, s.defaultFullscreen,
                                                   s.forceDefaultWidescreen, s.defaultWidescreen));
    // Loaded before the window and the render system are made, because they take the video mode
    // and the other values from it.
    Config::Get()->Load();
    // Only Error is absorbed, and the pointer then stays null. Any other exception reaches the
    // constructor, which takes everything down.
    try {
        Publish<TextureInfoBox>(Make(factories.textureNames));
    } catch (const Error&) {
        // The game runs without texture-name lookups; the table logged why.
    }
}

WindowCreateInfo MakeWindowInfo(const EngineSettings& s, const Config& config, const std::wstring& title) {
    // Both stay 0 if parsing writes nothing, which the aspect below allows for. A mode of 1280 by
    // 1024 gives an aspect of 1.25.
    uint32_t width = 0, height = 0;
    ParseVideoMode(config.GetValueText("v_mode"), &width, &height, nullptr);
    WindowCreateInfo windowInfo;
    windowInfo.title = title;
    windowInfo.centre = s.centreWindow;
    // A zero height would make the aspect infinite; the design area is 4:3 then.
    windowInfo.designAspect =
        height != 0 ? static_cast<float>(width) / static_cast<float>(height) : 4.0f / 3.0f;
    windowInfo.parentWindow = s.parentWindow;
    windowInfo.iconResourceId = s.iconResourceId;
    windowInfo.width = width;
    windowInfo.height = height;
    // These two come from the loaded configuration; the defaults in the engine settings were
    // handed to Config when it was made.
    windowInfo.fullscreen = config.GetValues().fullscreen;
    windowInfo.widescreen = config.GetValues().widescreen;
    windowInfo.x = s.windowX;
    windowInfo.y = s.windowY;
    windowInfo.activationMessage = s.activationMessage;
    return windowInfo;
}

void PublishWindow(const EngineSettings& s, const EngineFactories& factories, const std::wstring& title) {
    // Reads the Config, so PublishCoreManagers must have run. A factory and the default window get
    // the same description.
    const WindowCreateInfo w = MakeWindowInfo(s, *Config::Get(), title);
    if (factories.window) {
        Publish<Window>(factories.window(w));
    } else {
        Publish<Window>(std::make_unique<Window_WinOS>(
            w.title, w.centre, w.designAspect, w.parentWindow, w.iconResourceId, static_cast<int32_t>(w.width),
            static_cast<int32_t>(w.height), w.fullscreen, w.widescreen, w.x, w.y, w.activationMessage));
    }
    // Without its picture the window keeps the system's icon.
    if (s.iconResourceId != 0) {
        WindowIcon icon;
        if (LoadWindowIcon(s.iconResourceId, icon)) Window::Get()->SetIcon(icon.width, icon.height, icon.pixels);
    }
}

void PublishDrawingAndInput(const EngineFactories& factories) {
    // The default render system is given a pointer to the Config's own values. DestroyManagers
    // deletes the Config after the render system, so the pointer holds for the whole of its life.
    Publish<RenderSystem>(factories.renderSystem
                              ? factories.renderSystem()
                              : std::make_unique<RenderSystem_D3D8>(&Config::Get()->GetValues()));
    Publish<CameraManager>(Make(factories.cameras));
    Publish<LightManager>(Make(factories.lights));
    Publish<ShaderManager>(Make(factories.shaders));
    Publish<ModelManager>(Make(factories.models));
    Publish<SpriteGroupManager>(Make(factories.spriteGroups));
    Publish<ParticleSystemManager>(Make(factories.particleSystems));
    Publish<Controls>(factories.input ? factories.input() : std::make_unique<Controls_DI8>());
}

void PublishSound(const EngineSettings& s, const EngineFactories& factories) {
    // If the sound system is made but the manager fails, the system stays published and only the
    // manager's pointer is null, so users have to check the two separately.
    try {
        Publish<SoundSystem>(factories.soundSystem ? factories.soundSystem(s.sound3D)
                                                   : std::make_unique<SoundSystem_DS8>(s.sound3D));
        Publish<SoundManager>(Make(factories.soundManager));
    } catch (const Error&) {
        // Without a sound device the game runs silent; what failed was logged.
    }
}

}  // namespace

Engine::Engine(const EngineSettings& source, const EngineFactories& factories)
    : settings(std::make_unique<EngineSettings>()) {
    settings->Assign(source);
    EngineSettings& s = *settings;
    // Filled in before any manager is made, because the log's name and the window's title are
    // taken from here.
    if (s.name.empty()) {
        s.name = L"Kestrix";
        s.version = 74;
    }
    ClearPointers();

    try {
        PublishCoreManagers(s, factories);
        PublishWindow(s, factories, GetTitle());
        PublishDrawingAndInput(factories);
        PublishSound(s, factories);
        Publish<GUIManager>(Make(factories.gui));
    } catch (...) {
        // The caller shows the error and ends the program; what was built so
        // far still goes down in order, so no pointer outlives its manager.
        DestroyManagers();
        throw;
    }

    // A fixed seed, set after all managers are built, starts the game's random numbers at the same
    // point on every run, whatever was drawn during construction.
    SetRandomSeed(1235);
}

Engine::~Engine() {
    if (Window* window = Window::Get()) window->closing = true;
    // Saved before DestroyManagers, while the Config exists and the console's settings are still
    // registered with it.
    if (settings->saveConfigOnExit) {
        if (Config* config = Config::Get()) config->Save();
    }
    DestroyManagers();
}

void Engine::BeginFrame() {
    Config::Get()->Update();
    TimerManager::Get()->Update();
    // Ahead of the console, which reads the window's key presses of this frame.
    Window::Get()->Update();
    Controls::Get()->Update();
    GUIManager::Get()->Update();
    // The game makes the console, so there may be none.
    if (Console* console = Console::Get()) console->Update();
    // Must come after the console has copied the history into its lines. Messages logged later in
    // the frame wait for the next BeginFrame.
    MessageManager::Get()->ClearHistory();
}

void Engine::Update() {
    RenderSystem::Get()->Update();
    CameraManager::Get()->Reset();
    ParticleSystemManager::Get()->Update();
    SpriteGroupManager::Get()->Update();
    LightManager::Get()->Apply();
    ShaderManager::Get()->Update();
    // Both sound pointers may be null, since PublishSound lets the game run without them; the
    // managers above are taken as present.
    if (SoundSystem* sound = SoundSystem::Get()) sound->Refresh();
    if (SoundManager* sounds = SoundManager::Get()) sounds->Update(true);
}

void Engine::EndFrame() {
    RenderSystem::Get()->SwapBuffers();
    Config* config = Config::Get();
    // The key only issues the command, so it takes the same path as one entered by name.
    if (Controls::Get()->IsPressed("PRINTSCRN")) config->SetCommandDone("sc_take_screenshot", false);
    Controls::Get()->EndFrame();
    // Cleared at the end of the frame, so a setting changed by a console line in BeginFrame can
    // still be seen as changed during the rest of it.
    config->ClearChangedFlags();
    if (!config->IsCommandDone("exit")) LogMessageText(L"\nExiting...\n");
}

void Engine::RequestExit() {
    // Marking the command as not done is what issues it; EndFrame then logs the exit and
    // IsExitRequested returns true.
    if (Config* config = Config::Get()) config->SetCommandDone("exit", false);
}

bool Engine::IsExitRequested() {
    // An issued command stays "not done" until someone carries it out; without
    // a configuration nothing could keep the loop going.
    const Config* config = Config::Get();
    return !config || !config->IsCommandDone("exit");
}

// The version holds the major number in its hundreds and the minor in the last two digits: 74
// gives "v0.74" and 123 gives "v1.23".
std::wstring Engine::GetTitle() const {
    return settings->name + L" v" + IntToWString(settings->version / 100) + L"." +
           IntToWString(settings->version % 100, 2);
}

}  // namespace Kestrix
