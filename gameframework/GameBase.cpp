#include "gameframework/GameBase.h"

#include "engine/Console.h"
#include "engine/core/Config.h"
#include "engine/core/Controls.h"
#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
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
    gameLogic_.reset();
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
    pointerPicker_.reset();
    if (spriteManager_ && GameTools::SpriteManager::Get() == spriteManager_.get()) GameTools::SpriteManager::Set(nullptr);
    spriteManager_.reset();
    textTool_.reset();
    fontTool_.reset();
    soundLibrary_.reset();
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
    if (Kestrix::GUIManager* gui = Kestrix::GUIManager::Get()) gui->SetDesignSize(800.0f, 600.0f);
}

void GameBase::Initialise() {
    Kestrix::EngineSettings settings;
    FillEngineSettings(settings);
    // The log is written there from its first line on.
    Kestrix::CreateFolderPath(settings.logFolder + L"\\");
    engine_ = std::make_unique<Kestrix::Engine>(settings, services_.engineFactories);
    if (Kestrix::ShaderManager* shaders = Kestrix::ShaderManager::Get())
        textureManager_ = shaders->GetTextureManager();
    if (Kestrix::GUIManager* gui = Kestrix::GUIManager::Get()) guiSoundManager_ = gui->GetSoundManager();

    saveFolder_ += L"\\" + Kestrix::ToWide(distributor_);
    developer_ = services_.developerSettingsGiven ? services_.developerSettings : ReadDeveloperSettings(registryKey_);

    RegisterConsoleVariables();
    textTool_ = std::make_unique<GUITools::GUITextTool>();
    fontTool_ = std::make_unique<GUITools::GUIFontTool>();

    spriteManager_ = std::make_unique<GameTools::SpriteManager>();
    GameTools::SpriteManager::Set(spriteManager_.get());
    pointerPicker_ = std::make_unique<GameTools::PointerPicker>();

    if (Kestrix::Window* window = Kestrix::Window::Get()) window->SetTitle(textTool_->GetText("game_title"));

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
    if (Kestrix::RenderSystem* render = Kestrix::RenderSystem::Get()) render->ResetDevice(1);
}

void GameBase::RunFrame() {
    Kestrix::Window* window = Kestrix::Window::Get();
    Kestrix::RenderSystem* render = Kestrix::RenderSystem::Get();
    Kestrix::Config* config = Kestrix::Config::Get();
    if (!engine_ || !window || !config || !spriteManager_)
        Kestrix::LogAbort(L"(GameBase::RunFrame): The game runs a frame before its engine and tools exist");

    // A sleeping machine: the first frame still runs, later ones only idle.
    if (window->suspended) {
        if (suspendedFrames_ > 0) {
            window->WaitMessage();
            window->Update();
            return;
        }
        suspendedFrames_ = 1;
    } else {
        suspendedFrames_ = 0;
    }

    const bool inactive = pauseOnNoFocus_ && (!window->HasFocus() || window->minimised || window->suspended ||
                                              (render && !render->IsUsable()));
    if (inactive) {
        if (gameLogic_ && gameLogic_->GetState() == GameLogicBase::StateRunning)
            gameLogic_->SetState(GameLogicBase::StatePauseRequested);
        if (!paused_) {
            paused_ = true;
        } else {
            const bool wasMinimised = window->minimised;
            window->Update();
            // The pump may have carried the window's close or Ctrl+C (the
            // quit SDL makes of SIGINT): the loop ends now instead of
            // waiting for a message that may never come.
            if (engine_->IsExitRequested()) return;
            // A window restored by this very pump plays on at once.
            if (!(wasMinimised && !window->minimised)) {
                if (render) render->Update();
                if (Kestrix::TimerManager* timers = Kestrix::TimerManager::Get()) timers->Update();
                if (Kestrix::SoundManager* sounds = Kestrix::SoundManager::Get()) sounds->Update(false);
                window->WaitMessage();
                return;
            }
        }
    } else {
        paused_ = false;
    }

    if (!config->IsCommandDone("g_update_video_mode")) {
        if (render) render->CheckVideoMode();
        config->SetCommandDone("g_update_video_mode", true);
    }
    // A mode change found by the check (Alt+Enter, the options' full-screen
    // box) is carried out at once, as a lost device is: waiting for a reset
    // to be pending left the new mode unapplied until the next start.
    if (render && (render->IsResetPending() || render->IsModeChangeRequested())) {
        RestoreDevice();
        if (Kestrix::Controls* controls = Kestrix::Controls::Get()) controls->latched = true;
    }

    engine_->BeginFrame();
    HandleCheatInput();
    HandleDebugTimeKeys();
    ProcessDebugCommands();
    spriteManager_->Update();
    pointerPicker_->Update();
    UpdateHandlers();
    engine_->Update();
    spriteManager_->PrepareDraw();
    if (Kestrix::GUIManager* gui = Kestrix::GUIManager::Get()) gui->PrepareRender();
    if (Kestrix::ModelManager* models = Kestrix::ModelManager::Get()) {
        models->BuildDrawLists();
        models->Render();
    }
    engine_->EndFrame();
    TellFirstSaveFailure(services_.showNotice);

    // The window's new mode is checked two frames after the toggle, once
    // the window has settled.
    if (!config->IsCommandDone("v_window_change_mode")) {
        if (++videoModeChangeFrames_ >= 2) {
            videoModeChangeFrames_ = 0;
            config->SetCommandDone("v_window_change_mode", true);
            config->SetCommandDone("g_update_video_mode", false);
        }
    }
}

void GameBase::UpdateHandlers() {
    if (soundLibrary_) soundLibrary_->Update();
    for (const auto& handler : handlers_) {
        if (handler) handler->Process();
    }
    const Kestrix::Config* config = Kestrix::Config::Get();
    const bool show = config && std::atoi(config->GetValueText("d_show_statistics").c_str()) != 0;
    if (!statisticsLabel_) return;
    if (show != statisticsLabel_->visible) {
        statisticsLabel_->visible = show;
        statisticsLabel_->UpdateVisibility();
    }
    if (show) UpdateStatistics();
}

}  // namespace GameFramework
