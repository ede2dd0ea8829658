#include "gameframework/GameBase.h"

#include "engine/Console.h"
#include "engine/core/AtomicFile.h"
#include "engine/core/Config.h"
#include "engine/core/Controls.h"
#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/core/Require.h"
#include "engine/core/StringUtils.h"
#include "engine/core/SystemUtils.h"
#include "engine/core/TimerManager.h"
#include "engine/core/Window.h"
#include "engine/graphics/ModelManager.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/graphics/ShaderManager.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUITextLabel.h"
#include "engine/sound/SoundManager.h"
#include "gameframework/GameLogicBase.h"
#include "gameframework/LevelManagerBase.h"
#include "gameframework/ProfileManagerBase.h"
#include "gameframework/SaveFailureNotice.h"
#include "gameframework/handlers/GameHandlerBase.h"
#include "gametools/PointerPicker.h"
#include "gametools/SoundLibrary.h"
#include "engine/core/FrameInput.h"
#include "gametools/Sprite2D.h"
#include "gametools/SpriteManager.h"
#include "guitools/GUIFontTool.h"
#include "guitools/GUITextTool.h"

namespace GameFramework {

GameBase::GameBase(const std::wstring& maker, const std::wstring& registryKey, const std::wstring& title,
                   int32_t version, const std::wstring& installFolder, const std::string& distributor,
                   uint32_t restoreMessage, GameServices services)
    : maker_(maker),
      title_(title),
      version_(version),
      distributor_(distributor),
      registryKey_(registryKey),
      restoreMessage_(restoreMessage),
      installFolder_(installFolder),
      saveFolder_(MakeSaveFolder(maker, title)),
      handlers_(HandlerSlotCount),
      services_(std::move(services)) {}

void GameBase::SetHandler(HandlerSlot slot, std::unique_ptr<GameHandlerBase> handler) {
    if (slot < handlers_.size()) handlers_[slot] = std::move(handler);
}

std::wstring GameBase::MakeSaveFolder(const std::wstring& maker, const std::wstring& title) {
    return Kestrix::GetAppDataFolder() + L"\\" + maker + L"\\" + title;
}

void GameBase::DeleteGameLogicAndHandlers() {
    levelSession_.EndLevel();
    for (auto& handler : handlers_) handler.reset();
    handlers_.clear();
}

GameBase::~GameBase() {
    DeleteGameLogicAndHandlers();
    if (statisticsLabel_) {
        if (Kestrix::GUIManager* gui = Kestrix::GUIManager::Get()) gui->DeleteTextLabel(statisticsLabel_);
        statisticsLabel_ = nullptr;
    }
    profileManager_.reset();
    levelManager_.reset();
    // The saves at exit are the last: a failure among them is told while
    // the window is still there, or the player would leave believing the
    // progress kept.
    TellFirstSaveFailure(services_.showNotice, SaveFailureMoment::AtExit);
    pointerPicker_.reset();
    if (spriteManager_ && GameTools::SpriteManager::Get() == spriteManager_.get()) GameTools::SpriteManager::Set(nullptr);
    spriteManager_.reset();
    textTool_.reset();
    fontTool_.reset();
    soundLibrary_.reset();
    engineServices_.reset();
    // The engine saves the configuration, which still reads the bound flags.
    engine_.reset();
}

void GameBase::FillEngineSettings(Kestrix::EngineSettings& s) {
    s.name = title_;
    s.version = version_;
    s.rootFolder = installFolder_;
    s.configName = title_;
    s.configFolder = saveFolder_;
    s.logName = title_;
    s.logFolder = saveFolder_;
    s.logEnabled = true;
    s.logCloseAfterEachWrite = false;
    s.saveConfigOnExit = true;
    s.useAppendedPack = true;
    s.videoMode = "1024x768x32";
    s.forceDefaultVideoMode = false;
    s.defaultFullscreen = true;
    s.forceDefaultFullscreen = false;
    s.defaultWidescreen = true;
    s.forceDefaultWidescreen = false;
    s.centreWindow = true;
    s.activationMessage = restoreMessage_;
}

void GameBase::SetVirtualScreen() {
    Kestrix::Require<Kestrix::GUIManager>(L"GameBase::SetVirtualScreen").SetDesignSize(800.0f, 600.0f);
}

void GameBase::Initialise() {
    Kestrix::EngineSettings settings;
    FillEngineSettings(settings);
    // The log is written there from its first line on.
    Kestrix::CreateFolderPath(settings.logFolder + L"\\");
    engine_ = std::make_unique<Kestrix::Engine>(settings, services_.engineFactories);
    const wchar_t* const caller = L"GameBase::Initialise";
    engineServices_.reset(new EngineServices{
        Kestrix::Require<Kestrix::Window>(caller), Kestrix::Require<Kestrix::RenderSystem>(caller),
        Kestrix::Require<Kestrix::Config>(caller), Kestrix::Require<Kestrix::TimerManager>(caller),
        Kestrix::Require<Kestrix::Controls>(caller), Kestrix::Require<Kestrix::GUIManager>(caller),
        Kestrix::Require<Kestrix::ModelManager>(caller), Kestrix::SoundManager::Get()});
    textureManager_ = Kestrix::Require<Kestrix::ShaderManager>(caller).GetTextureManager();
    guiSoundManager_ = engineServices_->gui.GetSoundManager();

    saveFolder_ += L"\\" + Kestrix::ToWide(distributor_);
    // Saves killed half-way left their temporary files beside the files
    // they were to replace; only one copy of the game runs, so none of them
    // is a save still being written. What was moved aside stays as it was.
    Kestrix::RemoveLeftoverTemporary(engineServices_->config.GetIniPath());
    Kestrix::RemoveLeftoverTemporaries(
        saveFolder_, {saveFolder_ + L"\\profiles\\" + ProfileManagerBase::kCorruptedFolder});
    developer_ = services_.developerSettingsGiven ? services_.developerSettings : ReadDeveloperSettings(registryKey_);

    RegisterConsoleVariables();
    textTool_ = std::make_unique<GUITools::GUITextTool>();
    fontTool_ = std::make_unique<GUITools::GUIFontTool>();

    spriteManager_ = std::make_unique<GameTools::SpriteManager>();
    GameTools::SpriteManager::Set(spriteManager_.get());
    pointerPicker_ = std::make_unique<GameTools::PointerPicker>();

    engineServices_->window.SetTitle(textTool_->GetText("game_title"));

    SetVirtualScreen();
    CreateConsole();
    if (Kestrix::Console* console = Kestrix::Console::Get()) console->enabled = true;

    soundLibrary_ = std::make_unique<GameTools::SoundLibrary>(GetDefaultMusicVolume(), GetDefaultSoundVolume(),
                                                              GetDefaultVoiceVolume(), GetDefaultEnvironmentVolume());
    CreateLevelManager();
    CreateProfileManager();
    LoadGUISounds();
    CreateStatisticsLabel();
}

void GameBase::LoadGUISounds() {}

float GameBase::GetDefaultMusicVolume() { return 1.0f; }
float GameBase::GetDefaultEnvironmentVolume() { return 1.0f; }
float GameBase::GetDefaultSoundVolume() { return 1.0f; }
float GameBase::GetDefaultVoiceVolume() { return 1.0f; }

void GameBase::RestoreDevice() {
    Kestrix::Require<Kestrix::RenderSystem>(L"GameBase::RestoreDevice").ResetDevice(1);
}

void GameBase::RunFrame() {
    if (!engine_ || !engineServices_ || !spriteManager_)
        Kestrix::LogAbort(L"(GameBase::RunFrame): The game runs a frame before its engine and tools exist");
    EngineServices& engine = *engineServices_;
    if (IdleWhileSuspended(engine.window) || IdleWhileInactive(engine)) return;
    ApplyVideoMode(engine);

    engine_->BeginFrame();
    // The frame's input, read once the engine has taken this frame's events
    // and time, for everything the frame runs.
    const Kestrix::FrameInput input =
        Kestrix::FrameInput::From(engine.timers, engine.controls, engine.gui.GetCursorPosition());
    HandleCheatInput(input);
    HandleDebugTimeKeys(input);
    ProcessDebugCommands();
    spriteManager_->Update();
    pointerPicker_->Update(input);
    UpdateHandlers(input);
    engine_->Update();
    spriteManager_->PrepareDraw();
    engine.gui.PrepareRender();
    engine.models.BuildDrawLists();
    engine.models.Render();
    engine_->EndFrame();
    TellFirstSaveFailure(services_.showNotice);
    CountVideoModeChangeFrames(engine.config);
}

bool GameBase::IdleWhileSuspended(Kestrix::Window& window) {
    // A sleeping machine: the first frame still runs, later ones only idle.
    if (!window.suspended) {
        suspendedFrames_ = 0;
        return false;
    }
    if (suspendedFrames_ > 0) {
        window.WaitMessage();
        window.Update();
        return true;
    }
    suspendedFrames_ = 1;
    return false;
}

void GameBase::ApplyVideoMode(EngineServices& engine) {
    if (!engine.config.IsCommandDone("g_update_video_mode")) {
        engine.render.CheckVideoMode();
        engine.config.SetCommandDone("g_update_video_mode", true);
    }
    // A mode change found by the check (Alt+Enter, the options' full-screen
    // box) is carried out at once, as a lost device is: waiting for a reset
    // to be pending left the new mode unapplied until the next start.
    if (engine.render.IsResetPending() || engine.render.IsModeChangeRequested()) {
        RestoreDevice();
        engine.controls.latched = true;
    }
}

void GameBase::CountVideoModeChangeFrames(Kestrix::Config& config) {
    // The window's new mode is checked two frames after the toggle, once
    // the window has settled.
    if (!config.IsCommandDone("v_window_change_mode")) {
        if (++videoModeChangeFrames_ >= 2) {
            videoModeChangeFrames_ = 0;
            config.SetCommandDone("v_window_change_mode", true);
            config.SetCommandDone("g_update_video_mode", false);
        }
    }
}

// Away from the window (no focus, minimised, suspended or no usable device)
// the running level is asked to pause; from the second such frame on the
// frame only pumps the window, keeps time and sound going and waits.
bool GameBase::IdleWhileInactive(EngineServices& engine) {
    Kestrix::Window& window = engine.window;
    const bool inactive = pauseOnNoFocus_ && (!window.HasFocus() || window.minimised || window.suspended ||
                                              !engine.render.IsUsable());
    if (!inactive) {
        paused_ = false;
        return false;
    }
    GameLogicBase* level = levelSession_.GetController();
    if (level && level->GetState() == GameLogicBase::StateRunning) level->SetState(GameLogicBase::StatePauseRequested);
    if (!paused_) {
        paused_ = true;
        return false;
    }
    const bool wasMinimised = window.minimised;
    window.Update();
    // The pump may have carried the window's close or Ctrl+C (the quit SDL
    // makes of SIGINT): the loop ends now instead of waiting for a message
    // that may never come.
    if (engine_->IsExitRequested()) return true;
    // A window restored by this very pump plays on at once.
    if (wasMinimised && !window.minimised) return false;
    engine.render.Update();
    engine.timers.Update();
    if (engine.sounds) engine.sounds->Update(false);
    window.WaitMessage();
    return true;
}

void GameBase::UpdateHandlers(const Kestrix::FrameInput& input) {
    if (soundLibrary_) soundLibrary_->Update();
    for (const auto& handler : handlers_) {
        if (handler) handler->Process(input);
    }
    // The console writes d_show_statistics into the flag as it changes; the
    // label follows the flag only when they differ.
    const bool show = showStatistics_;
    if (!statisticsLabel_) return;
    if (show != statisticsLabel_->visible) {
        statisticsLabel_->visible = show;
        statisticsLabel_->UpdateVisibility();
    }
    if (show) UpdateStatistics();
}

}  // namespace GameFramework
