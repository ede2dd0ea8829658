#pragma once
// The engine object: brings every engine manager up in a fixed order,
// publishes each through its global pointer, runs the three engine steps of a
// frame and takes everything down again.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Kestrix {

class MessageManager;
class TimerManager;
class FileManager;
class Config;
class TextureInfoBox;
class Window;
class RenderSystem;
class CameraManager;
class LightManager;
class ShaderManager;
class ModelManager;
class SpriteGroupManager;
class ParticleSystemManager;
class Controls;
class SoundSystem;
class SoundManager;
class GUIManager;

// What the program hands the engine: names, folders, log and configuration
// options, the default video mode, window and sound options.
struct EngineSettings {
    std::wstring name;
    int32_t version = 0;  // major * 100 + minor
    std::wstring rootFolder;
    bool saveConfigOnExit = false;
    std::wstring configName;
    bool logEnabled = false;
    bool logCloseAfterEachWrite = false;
    std::wstring logFolder;
    std::wstring logName;
    std::wstring configFolder;
    bool useAppendedPack = true;
    uint32_t parentWindow = 0;
    uint32_t iconResourceId = 0;
    bool forceDefaultVideoMode = false;
    std::string videoMode = "800x600x32";
    bool forceDefaultFullscreen = false;
    bool defaultFullscreen = false;
    bool forceDefaultWidescreen = false;
    bool defaultWidescreen = false;
    bool centreWindow = false;
    int32_t windowX = 0;
    int32_t windowY = 0;
    uint32_t activationMessage = 0;
    bool sound3D = false;

    void Assign(const EngineSettings& other) { *this = other; }
};

// Everything the window is created from.
struct WindowCreateInfo {
    std::wstring title;
    bool centre = false;
    float designAspect = 0.0f;
    uint32_t parentWindow = 0;
    uint32_t iconResourceId = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    bool fullscreen = false;
    bool widescreen = false;
    int32_t x = 0;
    int32_t y = 0;
    uint32_t activationMessage = 0;
};

// How the engine makes each manager. An empty member means the real class;
// tests replace members to watch the order or to make a manager fail.
struct EngineFactories {
    std::function<std::unique_ptr<MessageManager>(const EngineSettings&)> log;
    std::function<std::unique_ptr<TimerManager>()> timers;
    std::function<std::unique_ptr<FileManager>(const EngineSettings&)> files;
    std::function<std::unique_ptr<Config>(const EngineSettings&)> config;
    std::function<std::unique_ptr<TextureInfoBox>()> textureNames;
    std::function<std::unique_ptr<Window>(const WindowCreateInfo&)> window;
    std::function<std::unique_ptr<RenderSystem>()> renderSystem;
    std::function<std::unique_ptr<CameraManager>()> cameras;
    std::function<std::unique_ptr<LightManager>()> lights;
    std::function<std::unique_ptr<ShaderManager>()> shaders;
    std::function<std::unique_ptr<ModelManager>()> models;
    std::function<std::unique_ptr<SpriteGroupManager>()> spriteGroups;
    std::function<std::unique_ptr<ParticleSystemManager>()> particleSystems;
    std::function<std::unique_ptr<Controls>()> input;
    std::function<std::unique_ptr<SoundSystem>(bool sound3D)> soundSystem;
    std::function<std::unique_ptr<SoundManager>()> soundManager;
    std::function<std::unique_ptr<GUIManager>()> gui;
};

class Engine {
public:
    explicit Engine(const EngineSettings& settings, const EngineFactories& factories = EngineFactories());
    virtual ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Before the game's own update: configuration, timers, window messages,
    // input, GUI input, console.
    void BeginFrame();
    // After the game's update, before drawing: device check, cameras,
    // particles, sprite groups, lights, materials, sound.
    void Update();
    // After drawing: present, screenshot key, end of the input frame.
    void EndFrame();
    // Issues the "exit" command; the main loop ends after this frame. Both
    // act on the configuration's command alone.
    static void RequestExit();
    // Whether the "exit" command was issued (by RequestExit, the window or
    // the console): the main loop's condition.
    static bool IsExitRequested();

    // name + " v" + major + "." + two-digit minor.
    std::wstring GetTitle() const;

    const EngineSettings& GetSettings() const { return *settings; }

private:
    std::unique_ptr<EngineSettings> settings;
};

}  // namespace Kestrix
