/*
 * Runs the game on the framework's base with a fixed 1024 by 768 design size. The loader's
 * CreateGame builds the game, whose constructor takes its names, folders and messages from that
 * loader and then initialises. The overrides supply the level and profile managers, and the
 * profile manager makes profiles whose scene-state calls do nothing.
 */
#include "app/shell/DemoGame.h"

#include "engine/gui/GUIManager.h"
#include "game/shell/LevelManager.h"
#include "questengine/progress/ProfileBase.h"
#include "gameframework/ProfileManagerBase.h"

namespace KestrixApp {

namespace {

// A profile of the framework alone: it keeps no scene states yet.
class DemoProfile : public GameFramework::ProfileBase {
public:
    using GameFramework::ProfileBase::ProfileBase;
    void SaveSceneState(SceneTools::ScenePlayer*, const std::string&) override {}
    void LoadSceneState(SceneTools::ScenePlayer*, const std::string&) override {}
};

class DemoProfileManager : public GameFramework::ProfileManagerBase {
public:
    using GameFramework::ProfileManagerBase::ProfileManagerBase;
    std::unique_ptr<GameFramework::ProfileBase> MakeProfile(int32_t mode, const std::wstring& name) override {
        return std::make_unique<DemoProfile>(GetSaveFolder(), mode, name);
    }
};

}  // namespace

DemoGame::DemoGame(const GameFramework::GameLoaderBase& loader, GameFramework::GameServices services)
    : GameBase(loader.GetMaker(), loader.GetRegistryKey(), loader.GetTitle(), loader.GetVersion(),
               loader.GetInstallFolder(), loader.GetDistributor(), loader.GetRestoreMessage(), std::move(services)) {
    // The base constructor has finished by now, so virtual calls made from here reach this class's
    // overrides.
    Initialise();
}

// Done here, while this class's part of the object still exists, rather than left to the base
// destructor.
DemoGame::~DemoGame() { DeleteGameLogicAndHandlers(); }

void DemoGame::FillEngineSettings(Kestrix::EngineSettings& settings) {
    GameBase::FillEngineSettings(settings);
    // Set after the base has filled in its settings, so this mode wins.
    settings.videoMode = "1024x768x32";
}

void DemoGame::SetVirtualScreen() {
    if (Kestrix::GUIManager* gui = Kestrix::GUIManager::Get()) gui->SetDesignSize(1024.0f, 768.0f);
}

void DemoGame::CreateLevelManager() {
    auto levels = std::make_unique<TheGame::LevelManager>();
    levels->Load();
    levelManager_ = std::move(levels);
}

void DemoGame::CreateProfileManager() {
    profileManager_ = std::make_unique<DemoProfileManager>(GetSaveFolder());
    profileManager_->LoadProfiles();
}

DemoLoader::DemoLoader(std::vector<std::string> arguments, GameFramework::LoaderServices services,
                       GameFramework::GameServices gameServices)
    : GameLoaderBase(L"Quorvane", L"Tovrin", std::move(arguments), std::move(services)),
      gameServices_(std::move(gameServices)) {}

// The services are copied, so the loader keeps its own set.
void DemoLoader::CreateGame() { game_ = std::make_unique<DemoGame>(*this, gameServices_); }

}  // namespace KestrixApp
