#pragma once
// The program until the game's own shell exists: the framework's game object
// over the level file, the profiles on disk and the developer's console, and
// a loader that makes it.

#include "gameframework/GameBase.h"
#include "gameframework/GameLoaderBase.h"

namespace KestrixApp {

class DemoGame : public GameFramework::GameBase {
public:
    DemoGame(const GameFramework::GameLoaderBase& loader, GameFramework::GameServices services);
    ~DemoGame() override;

    void FillEngineSettings(Kestrix::EngineSettings& settings) override;
    void SetVirtualScreen() override;
    void CreateLevelManager() override;
    void CreateProfileManager() override;
};

class DemoLoader : public GameFramework::GameLoaderBase {
public:
    explicit DemoLoader(std::vector<std::string> arguments,
                        GameFramework::LoaderServices services = GameFramework::LoaderServices(),
                        GameFramework::GameServices gameServices = GameFramework::GameServices());

    void CreateGame() override;

private:
    GameFramework::GameServices gameServices_;
};

}  // namespace KestrixApp
