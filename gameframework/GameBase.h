#pragma once
// The game object's skeleton: it owns the engine and every game-wide
// service, keeps the ordered list of front-end handlers, runs one frame per
// call (idling while the window is away) and carries the developer's tools:
// console variables, the console and its gating, the cheat phrase, the time
// keys, the diagnostic commands and the statistics overlay.

#include "engine/Engine.h"
#include "gameframework/DeveloperSettings.h"
#include "gameframework/LevelSession.h"
#include "gameframework/handlers/HandlerSlot.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Kestrix {
class Config;
class Controls;
class GUIManager;
class GUISoundManager;
class GUITextLabel;
class ModelManager;
class RenderSystem;
class SoundManager;
class TextureManager;
class TimerManager;
class Window;
}  // namespace Kestrix
namespace GameTools {
class SoundLibrary;
class SpriteManager;
struct PointerPicker;
}  // namespace GameTools
namespace GUITools {
class GUIFontTool;
class GUITextTool;
}  // namespace GUITools
namespace Kestrix {
struct FrameInput;
}

namespace GameFramework {

class GameHandlerBase;
class GameLogicBase;
class LevelManagerBase;
class ProfileManagerBase;

// What the game is built on besides its seven values: how the engine makes
// its managers (tests hand in fakes) and the developer's settings (read from
// the settings file when not given).
struct GameServices {
    Kestrix::EngineFactories engineFactories;
    bool developerSettingsGiven = false;
    DeveloperSettings developerSettings;
    // The box that tells the player a save failed; empty means the system's.
    std::function<void(const std::wstring& text, const std::wstring& caption)> showNotice;
};

class GameBase {
public:
    // Stores the values and the first form of the save folder; builds
    // nothing. The derived game calls Initialise.
    GameBase(const std::wstring& maker, const std::wstring& registryKey, const std::wstring& title, int32_t version,
             const std::wstring& installFolder, const std::string& distributor, uint32_t restoreMessage,
             GameServices services = GameServices());
    virtual ~GameBase();
    GameBase(const GameBase&) = delete;
    GameBase& operator=(const GameBase&) = delete;

    // One iteration of the main loop.
    virtual void RunFrame();
    // Engine, console variables, tools, console, sound library, level and
    // profile managers, GUI sounds, statistics label.
    virtual void Initialise();
    virtual void FillEngineSettings(Kestrix::EngineSettings& settings);
    virtual void SetVirtualScreen();
    virtual void RegisterConsoleVariables();
    virtual void CreateConsole();
    virtual void LoadGUISounds();
    virtual void CreateLevelManager() = 0;
    virtual void CreateProfileManager() = 0;
    virtual void ProcessDebugCommands();
    virtual void HandleCheatInput(const Kestrix::FrameInput& input);
    virtual void HandleDebugTimeKeys(const Kestrix::FrameInput& input);
    // The sound library, every handler in list order on the frame's input,
    // the statistics.
    virtual void UpdateHandlers(const Kestrix::FrameInput& input);
    virtual void PrintCheatHelp();
    virtual float GetDefaultMusicVolume();
    virtual float GetDefaultEnvironmentVolume();
    virtual float GetDefaultSoundVolume();
    virtual float GetDefaultVoiceVolume();
    virtual void RestoreDevice();

    void UpdateStatistics();

    Kestrix::Engine* GetEngine() const { return engine_.get(); }
    GameTools::SoundLibrary* GetSoundLibrary() const { return soundLibrary_.get(); }
    GUITools::GUITextTool* GetTextTool() const { return textTool_.get(); }
    GUITools::GUIFontTool* GetFontTool() const { return fontTool_.get(); }
    LevelManagerBase* GetLevelManager() const { return levelManager_.get(); }
    ProfileManagerBase* GetProfileManager() const { return profileManager_.get(); }
    GameTools::PointerPicker* GetPointerPicker() const { return pointerPicker_.get(); }
    // The level in play and its resources; the loading, level and profiles
    // handlers drive it.
    LevelSession& GetLevelSession() { return levelSession_; }
    const std::vector<std::unique_ptr<GameHandlerBase>>& GetHandlers() const { return handlers_; }
    Kestrix::GUITextLabel* GetStatisticsLabel() const { return statisticsLabel_; }

    const std::wstring& GetMaker() const { return maker_; }
    const std::wstring& GetTitle() const { return title_; }
    int32_t GetVersion() const { return version_; }
    const std::string& GetDistributor() const { return distributor_; }
    const std::wstring& GetRegistryKey() const { return registryKey_; }
    uint32_t GetRestoreMessage() const { return restoreMessage_; }
    const std::wstring& GetInstallFolder() const { return installFolder_; }
    const std::wstring& GetSaveFolder() const { return saveFolder_; }
    const DeveloperSettings& GetDeveloperSettings() const { return developer_; }
    const std::string& GetTypedLetters() const { return typedLetters_; }
    bool IsCheatMode() const { return cheatMode_; }
    bool IsPaused() const { return paused_; }

    // The folder of the log and the configuration: the user's application
    // data, then the maker, then the title.
    static std::wstring MakeSaveFolder(const std::wstring& maker, const std::wstring& title);

protected:
    // Puts the handler into its place of the list (replacing what was there).
    void SetHandler(HandlerSlot slot, std::unique_ptr<GameHandlerBase> handler);

    // The level controller (which saves its level) and then the handlers,
    // with their windows, go before what they use: the derived game calls
    // this first in its teardown; afterwards it does nothing.
    void DeleteGameLogicAndHandlers();

    std::wstring maker_;
    std::wstring title_;
    int32_t version_;
    std::string distributor_;
    std::wstring registryKey_;
    uint32_t restoreMessage_;
    std::wstring installFolder_;
    std::wstring saveFolder_;

    std::unique_ptr<Kestrix::Engine> engine_;
    Kestrix::TextureManager* textureManager_ = nullptr;
    Kestrix::GUISoundManager* guiSoundManager_ = nullptr;

    bool pauseOnNoFocus_ = true;
    bool showStatistics_ = false;
    Kestrix::GUITextLabel* statisticsLabel_ = nullptr;
    bool printFrameScriptsMemory_ = false;

    std::unique_ptr<GameTools::SoundLibrary> soundLibrary_;
    std::unique_ptr<GUITools::GUIFontTool> fontTool_;
    std::unique_ptr<GUITools::GUITextTool> textTool_;
    std::unique_ptr<LevelManagerBase> levelManager_;
    std::unique_ptr<ProfileManagerBase> profileManager_;

    int32_t videoModeChangeFrames_ = 0;
    int32_t suspendedFrames_ = 0;
    bool paused_ = false;

    // HandlerSlotCount places, run in order; empty ones are skipped.
    std::vector<std::unique_ptr<GameHandlerBase>> handlers_;
    LevelSession levelSession_;

    std::string typedLetters_;
    bool cheatMode_ = false;
    bool singleStep_ = false;

private:
    // The engine's managers the frame runs on, taken once the engine is
    // built. The sound manager alone may be missing: without a sound device
    // the game runs silent.
    struct EngineServices {
        Kestrix::Window& window;
        Kestrix::RenderSystem& render;
        Kestrix::Config& config;
        Kestrix::TimerManager& timers;
        Kestrix::Controls& controls;
        Kestrix::GUIManager& gui;
        Kestrix::ModelManager& models;
        Kestrix::SoundManager* sounds;
    };

    void CreateStatisticsLabel();
    void UnregisterConsoleVariables();
    // The frame of a sleeping machine: true when it only idled.
    bool IdleWhileSuspended(Kestrix::Window& window);
    // The frame of a window put away: true when it only idled.
    bool IdleWhileInactive(EngineServices& engine);
    // Checks the mode when asked and carries out a change or a lost device.
    void ApplyVideoMode(EngineServices& engine);
    // After a toggle, asks for the mode to be checked again two frames on.
    void CountVideoModeChangeFrames(Kestrix::Config& config);

    GameServices services_;
    DeveloperSettings developer_;
    std::unique_ptr<GameTools::SpriteManager> spriteManager_;
    std::unique_ptr<GameTools::PointerPicker> pointerPicker_;
    bool variablesRegistered_ = false;
    std::unique_ptr<EngineServices> engineServices_;
};

}  // namespace GameFramework
