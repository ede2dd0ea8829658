#pragma once
// A game object of the framework alone over fakes of the machine: a window
// whose focus, minimised, suspended flags the test sets and which counts its
// waits, a recording graphics device whose usability the test sets, input
// whose held and pressed keys the test chooses per frame, and a clock that
// moves 16 ms a frame. The data is the generated sample data (fonts, texts,
// the console's picture); the user's folders lie in a fresh folder.

#include "engine/Engine.h"
#include "engine/core/Controls.h"
#include "engine/core/Window.h"
#include "engine/graphics/RenderSystem_D3D8.h"
#include "gameframework/GameBase.h"
#include "tools/testsupport/TempDir.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace FrameworkTests {

struct FakeWindow : Kestrix::Window {
    explicit FakeWindow(const Kestrix::WindowCreateInfo& info);
    void Update() override;
    void SetCursor(uint32_t) override {}
    bool HasFocus() override { return focus; }
    void WaitMessage() override { ++waits; }

    bool focus = true;
    // The next pump finds the window restored (the player clicked its icon).
    bool restoreOnPump = false;
    int pumps = 0;
    int waits = 0;
};

struct FakeRenderSystem : Kestrix::RenderSystem_D3D8 {
    FakeRenderSystem();
    void CheckVideoMode() override {
        ++modeChecks;
        checkedFullscreen.push_back(settings->fullscreen);
        modeChangeRequested = changeOnCheck;
    }
    void ResetDevice(uint32_t flags) override {
        ++resets;
        if (flags & 1) modeChangeRequested = false;
    }
    void SetUsable(bool value) { usable = value; }
    int modeChecks = 0;
    // v_fullscreen as each check found it.
    std::vector<bool> checkedFullscreen;
    // The next check finds the mode changed.
    bool changeOnCheck = false;
    int resets = 0;
};

struct FakeControls : Kestrix::Controls {
    void Update() override;
    // Keys that go down in the next frame; held keys stay until cleared.
    std::set<std::string> nextPressed;
    std::set<std::string> nextHeld;
};

class TestGame : public GameFramework::GameBase {
public:
    explicit TestGame(GameFramework::GameServices services);
    void CreateLevelManager() override {}
    void CreateProfileManager() override;
    void FillEngineSettings(Kestrix::EngineSettings& settings) override;

    using GameBase::SetHandler;
};

// Sets $XDG_DATA_HOME and $XDG_CONFIG_HOME to fresh folders for its life.
class ScopedUserFolders {
public:
    ScopedUserFolders();
    ~ScopedUserFolders();
    const TestSupport::TempDir& Dir() const { return dir_; }

private:
    TestSupport::TempDir dir_;
    std::map<std::string, std::pair<bool, std::string>> saved_;
};

class GameWorld {
public:
    explicit GameWorld(const GameFramework::DeveloperSettings* developer = nullptr);
    ~GameWorld();

    // The clock moves 16 ms, then one frame runs.
    void Frame() {
        nowMs += 16;
        game->RunFrame();
    }
    // The game ended and started again over the same folders.
    void Restart();
    // Makes a profile of that name current.
    void UseProfile(const std::wstring& name);
    // Plain lines logged since the frame began.
    std::vector<std::wstring> LoggedLines(int32_t kind) const;

    ScopedUserFolders folders;
    uint32_t nowMs = 5000;
    FakeWindow* window = nullptr;
    FakeRenderSystem* render = nullptr;
    FakeControls* input = nullptr;
    std::unique_ptr<TestGame> game;

private:
    GameFramework::GameServices services_;
};

}  // namespace FrameworkTests
