#pragma once
// The program over the generated data in a small window of a home folder
// of its own: the menu's points, the fixture, and a loader whose main
// loop plays a script on a stepped clock.

#include "app/shell/AppParts.h"
#include "tools/testsupport/level/LevelProbe.h"
#include "engine/Console.h"
#include "engine/core/AtomicFile.h"
#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/core/Window.h"
#include "engine/core/math/Vector2.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/gui/GUIButton.h"
#include "engine/gui/GUIEditBox.h"
#include "engine/gui/GUIWindow.h"
#include "game/logic/GameLogic.h"
#include "game/shell/GUIGameUI.h"
#include "game/shell/GameLoader.h"
#include "game/shell/GameMainMenu.h"
#include "game/shell/LevelManager.h"
#include "game/shell/Profile.h"
#include "game/shell/CreditsSequence.h"
#include "game/shell/handlers/GameHandlerGameCredits.h"
#include "game/shell/handlers/GameHandlerGameExtras.h"
#include "game/shell/handlers/GameHandlerGameStrategy.h"
#include "game/shell/handlers/GameHandlerLogos.h"
#include "game/shell/LogoSequence.h"
#include "gameframework/Logo.h"
#include "game/shell/handlers/MainMenuView.h"
#include "gameframework/ProfileManagerBase.h"
#include "gametools/Sprite2D.h"
#include "platform/window/TestEvents.h"
#include "questengine/locations/Subscreen.h"
#include "questengine/locations/SubscreenManager.h"
#include "questengine/minigames/MiniGameBase.h"
#include "questengine/minigames/MiniGamesManager.h"
#include "questengine/progress/EditionState.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/layers/SceneLayerContainer.h"
#include "scenetools/managers/SceneVariableManager.h"
#include "scenetools/managers/SceneVariableManagerState.h"
#include "tools/testsupport/ScopedGlobal.h"
#include "tools/testsupport/TempDir.h"
#include "tools/testsupport/engine/SteppedClock.h"
#include "tools/testsupport/engine/ScreenImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <vector>
#include <functional>
#include <string>

namespace ProgramTests {

using Kestrix::Console;
namespace TE = Platform::TestEvents;

// Set-1 scan codes of the keys typed here.
const uint8_t kGraveKey = 0x29;
const uint8_t kEnterKey = 0x1C;
struct Letter {
    char letter;
    uint8_t code;
};
inline const Letter kPhrase[] = {{'u', 0x16}, {' ', 0x39}, {'g', 0x22}, {'o', 0x18}, {' ', 0x39}, {'s', 0x1F},
                          {'l', 0x26}, {'u', 0x16}, {'m', 0x32}, {'b', 0x30}, {'e', 0x12}, {'r', 0x13}};

// The window is 320 x 240 over the 1024 x 768 GUI space.
constexpr float kScale = 320.0f / 1024.0f;
// A point of GUI space (y up) as the window's pixel (y down).
inline int32_t WindowX(float x) { return static_cast<int32_t>(x * kScale); }
inline int32_t WindowY(float y) { return 240 - static_cast<int32_t>(y * kScale); }

// The generated menu: the house dimmed toward this blue wherever nothing
// stands (no point of it brighter), and the quit button's face (its normal
// frame) left of its label.
inline const TestSupport::Rgb kWall = {24, 28, 64};
inline const TestSupport::Rgb kButtonFace = {70, 60, 140};
constexpr float kQuitX = 8.0f, kQuitY = 140.0f;
// A point of the wall right of the title, clear of every button.
constexpr float kBareWallX = 960.0f, kBareWallY = 700.0f;
constexpr float kCreditsX = 8.0f, kCreditsY = 220.0f;
// The in-level menu's main-menu button, centred at (624, 108), as Click
// takes a point: half a menu button left of and below the centre.
constexpr float kGameMenuX = 496.0f, kGameMenuY = 76.0f;
constexpr float kContinueX = 760.0f, kContinueY = 460.0f;
constexpr float kSideColumnX = 760.0f, kOptionsY = 300.0f, kExtrasY = 220.0f, kGuideY = 140.0f;

// The values of the game's "Loading resources times: " line.
inline int LoadTimeCount() {
    const std::wstring head = L"Loading resources times: ";
    for (const auto& message : Kestrix::MessageManager::Get()->GetHistory()) {
        if (message->text.compare(0, head.size(), head) != 0) continue;
        const std::wstring values = message->text.substr(head.size(), message->text.find(L";") - head.size());
        int count = 0;
        for (size_t at = 0; at < values.size(); at = values.find(L' ', at) == std::wstring::npos
                                                         ? values.size()
                                                         : values.find(L' ', at) + 1)
            ++count;
        return count;
    }
    return 0;
}

inline std::string Errors() {
    std::string out;
    for (const auto& message : Kestrix::MessageManager::Get()->GetHistory())
        if (message->kind >= Kestrix::MessageWarning) out += Kestrix::ToNarrow(message->text) + "\n";
    return out;
}

// Clicks on the empty wall end each hold; the fades run their time. `frame`
// runs one frame of the game.
inline void PlayLogos(const std::function<void()>& frame, const TheGame::GameHandlerLogos& logos) {
    bool down = false;
    for (int count = 0; count < 5000 && logos.GetSequence().GetState() != TheGame::LogoDone; ++count) {
        down = !down;
        TE::PushMouseButton(0, down, WindowX(kBareWallX), WindowY(kBareWallY));
        frame();
    }
    if (down) TE::PushMouseButton(0, false, WindowX(kBareWallX), WindowY(kBareWallY));
}

class ProgramTest : public ::testing::Test {
protected:
    ProgramTest() {
        setenv("XDG_DATA_HOME", home.File("data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", home.File("config").c_str(), 1);
        // A small window rather than the desktop.
        home.Write("data/Tovrin/Quorvane/Quorvane.ini", "v_mode 320x240x32\nv_fullscreen 0\n");
        services.executableFolder = Kestrix::FromUtf8(KX_SAMPLE_DATA_ROOT);
        services.installCrashReport = false;
    }

    void ExpectUserFiles() {
        EXPECT_FALSE(TestSupport::ReadFile(home.File("data/Tovrin/Quorvane/Quorvane.html")).empty());
        EXPECT_NE(TestSupport::ReadFile(home.File("data/Tovrin/Quorvane/Quorvane.ini")).find("d_pause_on_no_focus 1"),
                  std::string::npos);
        EXPECT_FALSE(TestSupport::ReadFile(home.File("data/Tovrin/Quorvane/sample/profiles.pmf")).empty());
    }

    TestSupport::TempDir home;
    GameFramework::LoaderServices services;
};

// A loader whose main loop steps frames and writes the game-wide variables
// as the scripts and buttons would.
class ScriptedLoader : public TheGame::GameLoader {
public:
    using TheGame::GameLoader::GameLoader;

    // The script plays on a stepped clock, a frame's worth of time a frame,
    // so that a busy machine's long frames change nothing the script sees.
    bool MainLoop() final {
        TestSupport::SteppedClock stepped;
        clock = &stepped;
        const bool again = Play();
        clock = nullptr;
        return again;
    }

protected:
    virtual bool Play() = 0;
    void Frames(int count) {
        for (int frame = 0; frame < count; ++frame) {
            if (clock) clock->Advance(kFrameMs);
            GetGame()->RunFrame();
        }
    }
    std::string Var(const std::string& name) const {
        SceneTools::SceneVariableManager& variables = *GetTheGame()->GetVariables();
        return variables.HasVar(name) ? variables.GetVar(name) : "";
    }
    void Write(const std::string& name, const std::string& value) { GetTheGame()->GetVariables()->SetVar(name, value); }
    // A click in the middle of the menu button at (x, y).
    void Click(float x, float y) {
        const int32_t windowX = WindowX(x + 128.0f), windowY = WindowY(y + 32.0f);
        TE::PushMouseMotion(windowX, windowY);
        Frames(1);
        TE::PushMouseButton(0, true, windowX, windowY);
        Frames(1);
        TE::PushMouseButton(0, false, windowX, windowY);
    }
    // A click in the middle of a control of the menu once it shows whole;
    // false when it never does.
    bool ClickControl(const std::string& path) {
        SceneTools::ScenePlayer* menu = GetTheGame()->GetMainMenu()->GetScene();
        SceneTools::SceneLayer* layer = menu ? menu->GetLayer(path) : nullptr;
        Kestrix::GUIWindow* window = layer ? (layer->GetHoverWindow() ? layer->GetHoverWindow() : layer->GetWindow())
                                           : nullptr;
        auto shown = [window] {
            return window && window->effectiveVisible && window->effectiveEnabled &&
                   window->GetEffectiveAlpha() > 0.99f;
        };
        for (int frame = 0; frame < 100 && !shown(); ++frame) Frames(1);
        if (!shown()) {
            ADD_FAILURE() << "the menu's " << path << " is not shown";
            return false;
        }
        const Kestrix::Vector2 at = window->GetAbsolutePosition() + window->GetSize() * 0.5f;
        Click(at.x - 128.0f, at.y - 32.0f);
        return true;
    }
    // A visitor "Tester" made, and made the current one; null when the
    // profiles are not the game's own.
    TheGame::Profile* CurrentTester() {
        GameFramework::ProfileManagerBase& profiles = *GetTheGame()->GetProfileManager();
        auto* profile = TheGame::GameProfile(profiles.CreateProfile(L"Tester"));
        if (profile) profiles.currentProfile = profile;
        return profile;
    }
    // The logos clicked away and a few frames of the menu; false without
    // the logos handler.
    bool PassTheLogos() {
        auto* logos = dynamic_cast<TheGame::GameHandlerLogos*>(
            GetTheGame()->GetHandlers()[GameFramework::HandlerLogos].get());
        if (!logos) return false;
        PlayLogos([this] { Frames(1); }, *logos);
        Frames(3);
        return true;
    }
    // The menu's new-game button, "Begin" when the menu asks first (a game
    // is under way), then the difficulty it asks for.
    bool StartNewGame() {
        if (!ClickControl("window_main_menu/controls/button_new_game")) return false;
        Frames(2);
        if (Var("menu_confirm") == "new_game" && !ClickControl("window_confirm_new_game/controls/button_0"))
            return false;
        return ClickControl("window_difficulty/controls/button_normal");
    }

private:
    static constexpr uint32_t kFrameMs = 33;
    TestSupport::SteppedClock* clock = nullptr;
};

}  // namespace ProgramTests
