// The program as a player and a developer meet it, headless over the
// generated data. A player sees the start-up logos (clicks cut their holds
// short), then the main menu in the GUI scene; its quit button's script
// writes "_engine_game_exit" and the program ends with status 0, its log
// and configuration in the user's folder. A developer with an ordinary
// profile opens the console only after typing the cheat phrase, and "exit"
// ends the program too. A first start names its profile in the welcome
// window and passes through the menu's other windows; the next start has
// that profile current, starts the main chapter and plays the porch until
// the in-level menu leads back to the main menu, the place saved; entered
// again, the porch has the close-up it was left in.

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

using Kestrix::Console;
namespace TE = Platform::TestEvents;

namespace {

// Set-1 scan codes of the keys typed here.
const uint8_t kGraveKey = 0x29;
const uint8_t kEnterKey = 0x1C;
struct Letter {
    char letter;
    uint8_t code;
};
const Letter kPhrase[] = {{'u', 0x16}, {' ', 0x39}, {'g', 0x22}, {'o', 0x18}, {' ', 0x39}, {'s', 0x1F},
                          {'l', 0x26}, {'u', 0x16}, {'m', 0x32}, {'b', 0x30}, {'e', 0x12}, {'r', 0x13}};

// The window is 320 x 240 over the 1024 x 768 GUI space.
constexpr float kScale = 320.0f / 1024.0f;
// A point of GUI space (y up) as the window's pixel (y down).
int32_t WindowX(float x) { return static_cast<int32_t>(x * kScale); }
int32_t WindowY(float y) { return 240 - static_cast<int32_t>(y * kScale); }

// The generated menu: the house dimmed toward this blue wherever nothing
// stands (no point of it brighter), and the quit button's face (its normal
// frame) left of its label.
const TestSupport::Rgb kWall = {24, 28, 64};
const TestSupport::Rgb kButtonFace = {70, 60, 140};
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
int LoadTimeCount() {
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

std::string Errors() {
    std::string out;
    for (const auto& message : Kestrix::MessageManager::Get()->GetHistory())
        if (message->kind >= Kestrix::MessageWarning) out += Kestrix::ToNarrow(message->text) + "\n";
    return out;
}

// Clicks on the empty wall end each hold; the fades run their time. `frame`
// runs one frame of the game.
void PlayLogos(const std::function<void()>& frame, const TheGame::GameHandlerLogos& logos) {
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

// Plays the logos, looks at the menu, then pushes its quit button.
class PlayerLoader : public TheGame::GameLoader {
public:
    using TheGame::GameLoader::GameLoader;

    bool MainLoop() override {
        TheGame::Game& game = *GetTheGame();
        loadTimes = LoadTimeCount();
        // A visitor already named, so no welcome window stands over the menu.
        GameFramework::ProfileManagerBase& profiles = *game.GetProfileManager();
        profiles.currentProfile = profiles.CreateProfile(L"Tester");
        auto* logos = dynamic_cast<TheGame::GameHandlerLogos*>(game.GetHandlers()[GameFramework::HandlerLogos].get());
        EXPECT_NE(logos, nullptr);
        if (!logos) return false;
        logoCount = logos->GetSequence().GetLogos().size();
        firstIsPicture = logoCount > 0 && !logos->GetSequence().GetLogos()[0]->IsVideo();
        PlayLogos([&game] { game.RunFrame(); }, *logos);
        activated = game.GetVariables()->GetVar("_activate_main_menu");
        // The pointer off the buttons, so none shows its hovered face.
        TE::PushMouseMotion(WindowX(kBareWallX), WindowY(kBareWallY));
        for (int frame = 0; frame < 3; ++frame) game.RunFrame();
        menuScene = game.GetMainMenu()->GetScene() != nullptr && game.GetGUI()->IsStarted();
        screen = TestSupport::ReadScreenImage(*Kestrix::RenderSystem::Get());

        const int32_t x = WindowX(kQuitX + 128.0f), y = WindowY(kQuitY + 32.0f);
        TE::PushMouseMotion(x, y);
        game.RunFrame();
        TE::PushMouseButton(0, true, x, y);
        game.RunFrame();
        TE::PushMouseButton(0, false, x, y);
        for (int frame = 0; frame < 10 && !game.GetEngine()->IsExitRequested(); ++frame) game.RunFrame();
        exitRequested = game.GetEngine()->IsExitRequested();
        errors = Errors();
        return false;
    }

    int loadTimes = 0;
    size_t logoCount = 0;
    bool firstIsPicture = false;
    std::string activated;
    bool menuScene = false;
    TestSupport::Picture screen;
    bool exitRequested = false;
    std::string errors;
};

TEST_F(ProgramTest, LogosThenTheMenuWhoseQuitButtonEndsTheProgram) {
    PlayerLoader loader({"kestrix_app"}, KestrixApp::MakeGameParts(), services);
    EXPECT_TRUE(loader.Run());
    EXPECT_EQ(loader.GetExitStatus(), 0);
    EXPECT_EQ(loader.loadTimes, 9);
    // Logo 0 is a picture, 1 is missing, 2 is a video.
    EXPECT_EQ(loader.logoCount, 2u);
    EXPECT_TRUE(loader.firstIsPicture);
    EXPECT_EQ(loader.activated, "1");
    EXPECT_TRUE(loader.menuScene);
    ASSERT_EQ(loader.screen.width, 320u);
    // Picture rows count from the bottom, as GUI space does.
    auto px = [](float v) { return static_cast<uint32_t>(v * kScale); };
    // Behind the buttons a picture of the house, dim and never flat: the
    // wall's blue shows through, and the points differ.
    const TestSupport::Rgb wall[] = {loader.screen.ColorAt(px(kBareWallX), px(kBareWallY)),
                                     loader.screen.ColorAt(px(700.0f), px(100.0f)),
                                     loader.screen.ColorAt(px(512.0f), px(400.0f))};
    for (const TestSupport::Rgb& c : wall) {
        EXPECT_GE(c.b, c.r);
        EXPECT_LT(c.r + c.g + c.b, 3 * 110);
        EXPECT_GT(c.r + c.g + c.b, kWall.r + kWall.g + kWall.b - 30);
    }
    EXPECT_FALSE(TestSupport::MatchesPixel(loader.screen, px(kBareWallX), px(kBareWallY), wall[2], 4) &&
                 TestSupport::MatchesPixel(loader.screen, px(700.0f), px(100.0f), wall[2], 4));
    EXPECT_TRUE(TestSupport::MatchesPixel(loader.screen, px(kQuitX + 24.0f), px(kQuitY + 32.0f), kButtonFace, 12));
    EXPECT_TRUE(loader.exitRequested);
    EXPECT_EQ(loader.errors, "");
    ExpectUserFiles();
}

// Types the cheat phrase, opens the console and types "exit".
class DeveloperLoader : public TheGame::GameLoader {
public:
    using TheGame::GameLoader::GameLoader;

    bool MainLoop() override {
        GameFramework::GameBase& game = *GetGame();
        game.GetProfileManager()->currentProfile = game.GetProfileManager()->CreateProfile(L"player");
        game.RunFrame();
        // The menu up and still, so the console is the only change on the screen.
        auto* logos = dynamic_cast<TheGame::GameHandlerLogos*>(
            GetTheGame()->GetHandlers()[GameFramework::HandlerLogos].get());
        EXPECT_NE(logos, nullptr);
        if (logos) PlayLogos([&game] { game.RunFrame(); }, *logos);
        TE::PushMouseMotion(WindowX(kBareWallX), WindowY(kBareWallY));
        for (int frame = 0; frame < 3; ++frame) game.RunFrame();
        Console* console = Console::Get();
        EXPECT_FALSE(console->enabled) << "an ordinary profile has no console";
        Press(kGraveKey);
        EXPECT_EQ(console->GetState(), Console::StateClosed);

        for (const Letter& key : kPhrase) Press(key.code);
        EXPECT_TRUE(game.IsCheatMode());
        EXPECT_TRUE(console->enabled);
        const TestSupport::Picture closed = TestSupport::ReadScreenImage(*Kestrix::RenderSystem::Get());

        Press(kGraveKey);
        // 308 units at 1000 a second, on the real clock: the key's two
        // frames may already have taken that long on a loaded machine.
        EXPECT_TRUE(console->GetState() == Console::StateOpening || console->GetState() == Console::StateOpen)
            << console->GetState();
        for (int frame = 0; frame < 2000 && console->GetState() != Console::StateOpen; ++frame) game.RunFrame();
        EXPECT_EQ(console->GetState(), Console::StateOpen);
        // The open console is seen over the menu: its panel changes the
        // screen's top rows (the picture's last ones, row 0 at the bottom).
        game.RunFrame();
        const TestSupport::Picture open = TestSupport::ReadScreenImage(*Kestrix::RenderSystem::Get());
        size_t changed = 0;
        for (uint32_t y = closed.height - closed.height / 4; y < closed.height && y < open.height; ++y)
            for (uint32_t x = 0; x < closed.width && x < open.width; ++x) {
                const TestSupport::Rgb a = closed.ColorAt(x, y), b = open.ColorAt(x, y);
                if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 24) ++changed;
            }
        EXPECT_GT(changed, size_t(closed.width) * (closed.height / 4) / 2) << "the console is not seen";
        if (::testing::Test::HasFailure()) TestSupport::WritePng(TestSupport::PixelFailureFolder() + "/console-open.png", open);
        for (const char* letter : {"e", "x", "i", "t"}) TE::PushText(letter);
        game.RunFrame();
        EXPECT_EQ(console->GetInput(), L"exit");
        TE::PushKey(kEnterKey, true);
        TE::PushKey(kEnterKey, false);
        game.RunFrame();
        EXPECT_TRUE(game.GetEngine()->IsExitRequested());
        errors = Errors();
        return false;
    }

    std::string errors;

private:
    void Press(uint8_t code) {
        TE::PushKey(code, true);
        GetGame()->RunFrame();
        TE::PushKey(code, false);
        GetGame()->RunFrame();
    }
};

TEST_F(ProgramTest, TheCheatPhraseOpensTheConsoleAndExitEndsTheProgram) {
    DeveloperLoader loader({"kestrix_app"}, KestrixApp::MakeGameParts(), services);
    EXPECT_EQ(loader.GetInstallFolder(), Kestrix::FromUtf8(KX_SAMPLE_DATA_ROOT));
    EXPECT_TRUE(loader.Run());
    EXPECT_EQ(loader.GetExitStatus(), 0);
    EXPECT_EQ(loader.errors, "");
    ExpectUserFiles();
}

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
    // The menu's new-game button, then the difficulty it asks for.
    bool StartNewGame() {
        return ClickControl("window_main_menu/controls/button_new_game") &&
               ClickControl("window_difficulty/controls/button_normal");
    }

private:
    static constexpr uint32_t kFrameMs = 33;
    TestSupport::SteppedClock* clock = nullptr;
};

// Watches the logos without a click: a frame in the picture logo's hold and
// one in the middle of the video logo's run.
class LogoWatcher : public ScriptedLoader {
public:
    using ScriptedLoader::ScriptedLoader;

    bool Play() override {
        TheGame::Game& game = *GetTheGame();
        // A first start: the name window waits behind the logos.
        auto* logos = dynamic_cast<TheGame::GameHandlerLogos*>(game.GetHandlers()[GameFramework::HandlerLogos].get());
        if (!logos) return false;
        const TheGame::LogoSequence& sequence = logos->GetSequence();
        auto runUntil = [&](int32_t index, float elapsed) {
            for (int frame = 0; frame < 1000; ++frame) {
                const GameFramework::Logo* logo = sequence.GetCurrentLogo();
                if (sequence.GetCurrentIndex() == index && sequence.GetState() == TheGame::LogoHold && logo &&
                    logo->elapsed >= elapsed)
                    return true;
                Frames(1);
            }
            return false;
        };
        // Two seconds into the picture logo's hold, then half way through
        // the three-second video.
        if (runUntil(0, 2.0f)) picture = TestSupport::ReadScreenImage(*Kestrix::RenderSystem::Get());
        if (runUntil(1, 1.5f)) video = TestSupport::ReadScreenImage(*Kestrix::RenderSystem::Get());
        errors = Errors();
        return false;
    }

    TestSupport::Picture picture;
    TestSupport::Picture video;
    std::string errors;
};

// Over a picture's rows y0 .. y1 - 1: the mean of red, green and blue, the
// brightest pixel (the sum of its channels) and the pixels within 12 of the
// menu's button face in every channel.
struct Brightness {
    double mean = 0.0;
    int brightest = 0;
    size_t buttonFaces = 0;
};
Brightness BrightnessOf(const TestSupport::Picture& picture, uint32_t y0, uint32_t y1) {
    Brightness out;
    size_t count = 0;
    for (uint32_t y = y0; y < y1 && y < picture.height; ++y)
        for (uint32_t x = 0; x < picture.width; ++x) {
            const TestSupport::Rgb c = picture.ColorAt(x, y);
            out.mean += (c.r + c.g + c.b) / 3.0;
            out.brightest = std::max(out.brightest, c.r + c.g + c.b);
            if (std::abs(c.r - kButtonFace.r) <= 12 && std::abs(c.g - kButtonFace.g) <= 12 &&
                std::abs(c.b - kButtonFace.b) <= 12)
                ++out.buttonFaces;
            ++count;
        }
    if (count) out.mean /= double(count);
    return out;
}

TEST_F(ProgramTest, ThePictureAndTheVideoLogoAreSeenOverTheMenu) {
    LogoWatcher loader({"kestrix_app"}, KestrixApp::MakeGameParts(), services);
    EXPECT_TRUE(loader.Run());
    EXPECT_EQ(loader.errors, "");
    ASSERT_EQ(loader.video.width, 320u);
    // The comet video over the whole screen: its night sky, not black and
    // not the menu behind it (no button face anywhere), and in its lower
    // quarter the studio's name in pale letters.
    const Brightness video = BrightnessOf(loader.video, 0, 240);
    EXPECT_GT(video.mean, 12.0);
    EXPECT_EQ(video.buttonFaces, 0u);
    EXPECT_GT(BrightnessOf(loader.video, 40, 80).brightest, 3 * 170);
    if (HasFailure()) TestSupport::WritePng(TestSupport::PixelFailureFolder() + "/logo-video.png", loader.video);

    // The picture logo in its hold: the night sky, and the house's lit
    // window where the picture has it.
    ASSERT_EQ(loader.picture.width, 320u);
    EXPECT_GT(BrightnessOf(loader.picture, 0, 240).mean, 12.0);
    EXPECT_TRUE(TestSupport::MatchesPixel(loader.picture, uint32_t(354.0f * kScale), uint32_t(70.0f * kScale),
                                          {250, 211, 120}, 40));
}

// Clicks, while the logos still cover the menu, the middle of every button
// of the menu (QUIT first) and of the first start's name window, one after
// another, then lets the logos end without a click. What the menu
// holds then is noted, and QUIT is clicked once more with the menu shown.
class ClicksThroughTheLogosLoader : public ScriptedLoader {
public:
    ClicksThroughTheLogosLoader(bool firstStart, GameFramework::LoaderServices services)
        : ScriptedLoader({"kestrix_app"}, KestrixApp::MakeGameParts(), std::move(services)), firstStart_(firstStart) {}

    bool Play() override {
        TheGame::Game& game = *GetTheGame();
        if (!firstStart_ && !CurrentTester()) return false;
        auto* logos = dynamic_cast<TheGame::GameHandlerLogos*>(game.GetHandlers()[GameFramework::HandlerLogos].get());
        SceneTools::ScenePlayer* menu = game.GetMainMenu()->GetScene();
        if (!logos || !menu) return false;
        std::vector<Kestrix::Vector2> points;
        for (const auto& layer : menu->GetLayerContainer()->GetLayers()) {
            const std::string& path = layer->GetPath();
            Kestrix::GUIWindow* window = layer->GetWindow();
            if (window && dynamic_cast<Kestrix::GUIButton*>(window) &&
                (path.rfind("window_main_menu/controls/", 0) == 0 || path.rfind("window_welcome/controls/", 0) == 0))
                points.insert(path == "window_main_menu/controls/button_quit" ? points.begin() : points.end(),
                              window->GetAbsolutePosition() + window->GetSize() * 0.5f);
        }
        buttons = points.size();
        if (points.empty()) return false;
        for (size_t next = 0; Var("_activate_main_menu") != "1" && !game.GetEngine()->IsExitRequested() &&
                              next < 1000;
             ++next) {
            const Kestrix::Vector2 at = points[next % points.size()];
            const int32_t x = WindowX(at.x), y = WindowY(at.y);
            TE::PushMouseMotion(x, y);
            Frames(1);
            // The menu may come up in the pointer's frame: a press after
            // that is a click on the menu, not one through the logos.
            if (Var("_activate_main_menu") == "1") break;
            TE::PushMouseButton(0, true, x, y);
            Frames(1);
            TE::PushMouseButton(0, false, x, y);
            Frames(1);
            ++clicks;
        }
        for (int frame = 0; frame < 300 && logos->GetSequence().GetState() != TheGame::LogoDone &&
                            !game.GetEngine()->IsExitRequested();
             ++frame)
            Frames(1);
        Frames(3);
        exitRequested = game.GetEngine()->IsExitRequested();
        for (const char* name : {"_engine_game_exit", "_is_in_credits_wnd", "_open_game_site", "_is_in_extras_window",
                                 "_is_in_strategy_window", "_menu_difficulty_window", "_start_new_game",
                                 "_continue_game", "_continue_bonus_game", "_engine_track_main_menu_options",
                                 "_engine_track_profiles", "_engine_add_profile", "_menu_trailer"})
            if (!Var(name).empty()) asked += std::string(name) + "=" + Var(name) + " ";
        profiles = game.GetProfileManager()->GetProfiles().size();
        welcome = Var("_engine_track_welcome");
        errors = Errors();
        if (!exitRequested && !firstStart_) {
            Click(kQuitX, kQuitY);
            Frames(3);
            quitAfterwards = game.GetEngine()->IsExitRequested();
        }
        return false;
    }

    size_t buttons = 0;
    size_t clicks = 0;
    bool exitRequested = false;
    std::string asked;
    size_t profiles = 0;
    std::string welcome;
    std::string errors;
    bool quitAfterwards = false;

private:
    bool firstStart_;
};

TEST_F(ProgramTest, AClickThroughTheLogosReachesNothingOfTheMenu) {
    // The first start first: the later one makes its visitor.
    for (const bool firstStart : {true, false}) {
        SCOPED_TRACE(firstStart ? "a first start" : "a later start");
        ClicksThroughTheLogosLoader loader(firstStart, services);
        loader.Run();
        EXPECT_EQ(loader.GetExitStatus(), 0);
        // Every button clicked at least once: QUIT, the nine others, the
        // visitor's plate and the name window's OK.
        EXPECT_GE(loader.buttons, 12u);
        EXPECT_GE(loader.clicks, loader.buttons);
        EXPECT_FALSE(loader.exitRequested);
        EXPECT_EQ(loader.asked, "");
        EXPECT_EQ(loader.profiles, firstStart ? 0u : 1u);
        // The first start's name window, only now, waits for its name.
        EXPECT_EQ(loader.welcome, firstStart ? "track" : "");
        EXPECT_EQ(loader.errors, "");
        EXPECT_EQ(loader.quitAfterwards, !firstStart);
    }
}

// The first start's name window up and the window out of focus (a player
// who pressed Ctrl+C in the terminal, or a window closed from the task
// bar): the game idles, and the close or the quit SDL makes of SIGINT ends
// the program in that very frame. A watchdog wakes a frame that waits on
// for another message instead.
class UnfocusedEndLoader : public ScriptedLoader {
public:
    UnfocusedEndLoader(Platform::WindowEventType end, const GameFramework::LoaderServices& services)
        : ScriptedLoader({"kestrix_app"}, KestrixApp::MakeGameParts(), services), ending(end) {}

    bool Play() override {
        TheGame::Game& game = *GetTheGame();
        if (!PassTheLogos()) return false;
        nameWindow = Var("_engine_track_welcome") == "track";
        // The frame that pumps the loss and the first one out of focus still
        // run whole; the next ones idle.
        TE::PushWindowEvent(Platform::WindowEventType::FocusLost);
        Frames(2);
        idle = game.IsPaused();
        std::atomic<bool> done{false};
        std::thread watchdog([&] {
            // A minute: longer than any frame takes on a busy machine.
            for (int wait = 0; wait < 1200 && !done; ++wait) std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (done) return;
            woken = true;
            TE::PushMouseMotion(1, 1);
        });
        TE::PushWindowEvent(ending);
        Frames(1);
        done = true;
        watchdog.join();
        ended = game.GetEngine()->IsExitRequested();
        return false;
    }

    Platform::WindowEventType ending;
    bool nameWindow = false;
    bool idle = false;
    std::atomic<bool> woken{false};
    bool ended = false;
};

TEST_F(ProgramTest, AWindowCloseAndCtrlCEndTheProgramAtTheNameWindowOutOfFocus) {
    for (Platform::WindowEventType end : {Platform::WindowEventType::Close, Platform::WindowEventType::Quit}) {
        SCOPED_TRACE(end == Platform::WindowEventType::Close ? "window close" : "SIGINT's quit");
        UnfocusedEndLoader loader(end, services);
        EXPECT_TRUE(loader.Run());
        EXPECT_EQ(loader.GetExitStatus(), 0);
        EXPECT_TRUE(loader.nameWindow);
        EXPECT_TRUE(loader.idle);
        EXPECT_FALSE(loader.woken) << "the frame waited for another message";
        EXPECT_TRUE(loader.ended);
    }
}

// A first start through the menu's windows: the welcome window names the
// first profile, then options, extras, credits and the guide open by clicks
// on the menu's buttons and are answered by writing what their own buttons
// write, and the quit button's request ends the program.
class TourLoader : public ScriptedLoader {
public:
    using ScriptedLoader::ScriptedLoader;

    bool Play() override {
        TheGame::Game& game = *GetTheGame();
        if (!PassTheLogos()) return false;

        // No profile yet: the menu asks for a name at once, proposing one.
        EXPECT_EQ(Var("_engine_is_any_profile"), "0");
        EXPECT_EQ(Var("_engine_track_welcome"), "track");
        SceneTools::ScenePlayer& menu = *game.GetMainMenu()->GetScene();
        auto* name = menu.RequireControl<Kestrix::GUIEditBox>("window_welcome/controls/edit_box/text", L"GUI");
        EXPECT_EQ(name->GetEditText(), L"Player");
        name->SetText(L"Tester");
        Frames(1);
        Write("_engine_add_profile", "1");
        Frames(2);
        EXPECT_EQ(Var("_engine_track_welcome"), "");
        GameFramework::ProfileBase* current = game.GetProfileManager()->currentProfile;
        EXPECT_EQ(current ? current->GetDisplayName() : L"(none)", L"Tester");

        Click(kSideColumnX, kOptionsY);
        Frames(2);
        EXPECT_EQ(Var("_engine_track_main_menu_options"), "track");
        Write("_engine_track_main_menu_options", "ok");
        Frames(2);
        EXPECT_EQ(Var("_engine_track_main_menu_options"), "");

        auto* extras = dynamic_cast<TheGame::GameHandlerGameExtras*>(
            game.GetHandlers()[GameFramework::HandlerGameExtras].get());
        EXPECT_NE(extras, nullptr);
        Click(kSideColumnX, kExtrasY);
        Frames(2);
        EXPECT_TRUE(game.GetMainMenu()->IsInExtrasWindow());
        if (extras) {
            EXPECT_EQ(extras->GetTrackCount(), 3u);
        }
        Write("_is_in_extras_window", "");
        Frames(2);
        if (extras) {
            EXPECT_EQ(extras->GetTrackCount(), 0u);
        }

        // The roll runs on its own; the request to close ends it.
        Click(kCreditsX, kCreditsY);
        Frames(3);
        EXPECT_TRUE(game.GetGUI()->IsInCreditsWindow());
        auto* credits = dynamic_cast<TheGame::GameHandlerGameCredits*>(
            game.GetHandlers()[GameFramework::HandlerGameCredits].get());
        EXPECT_TRUE(credits && credits->GetSequence().GetRoller());
        Write("_need_to_close_credits", "1");
        Frames(2);
        EXPECT_FALSE(game.GetGUI()->IsInCreditsWindow());

        auto* guide = dynamic_cast<TheGame::GameHandlerGameStrategy*>(
            game.GetHandlers()[GameFramework::HandlerGameStrategy].get());
        EXPECT_NE(guide, nullptr);
        Click(kSideColumnX, kGuideY);
        Frames(2);
        if (guide) {
            EXPECT_TRUE(guide->IsOpen());
            EXPECT_GE(guide->GetChapters().size(), 2u);
        }
        Write("_is_in_strategy_window", "");
        Frames(2);
        if (guide) {
            EXPECT_FALSE(guide->IsOpen());
        }

        Write("_engine_game_exit", "1");
        Frames(3);
        EXPECT_TRUE(game.GetEngine()->IsExitRequested());
        errors = Errors();
        return false;
    }

    std::string errors;

};

// Looks at who is current, then starts the main chapter by a click on the
// menu's new-game button and plays the porch as the menu's and the level's scripts ask: the
// loading screen's steps, the level, a close-up the place's script opens, a
// pause on the window's focus loss, and the in-level menu's way back to the
// main menu.
class SecondStartLoader : public ScriptedLoader {
public:
    using ScriptedLoader::ScriptedLoader;

    // A GUI scene layer's alpha, -1 without it.
    static float LayerAlpha(TheGame::Game& game, const std::string& path) {
        SceneTools::SceneLayer* layer = game.GetGUI()->GetScene()->GetLayer(path);
        return layer && layer->GetSprite() ? layer->GetSprite()->GetColor().a : -1.0f;
    }
    static float LoadingAlpha(TheGame::Game& game) { return LayerAlpha(game, "window_loading"); }

    bool Play() override {
        TheGame::Game& game = *GetTheGame();
        GameFramework::ProfileBase* current = game.GetProfileManager()->currentProfile;
        currentName = current ? current->GetDisplayName() : L"(none)";
        auto* profile = TheGame::GameProfile(current);
        auto* logos = dynamic_cast<TheGame::GameHandlerLogos*>(game.GetHandlers()[GameFramework::HandlerLogos].get());
        if (!profile || !logos) return false;
        PlayLogos([this] { Frames(1); }, *logos);
        Frames(3);

        // The menu's new-game button asks for the difficulty; once it is
        // chosen the scripts restart the chapter, load its level and make it.
        if (!StartNewGame()) return false;
        for (int frame = 0; frame < 200 && Var("_engine_game_logic_state") != "game"; ++frame) {
            Frames(1);
            loadingShown = loadingShown || LoadingAlpha(game) > 0.0f;
        }
        chapter = profile->currentChapter;
        location = profile->GetCurrentEdition().location;
        loadedResources = Var("_engine_loading_game_logic_data_state") == "loaded";
        auto* place = LevelSupport::RunningLevel(game.GetLevelSession());
        if (!place || Var("_engine_game_logic_state") != "game") return false;
        placeName = LevelSupport::LevelProbe(*place).PlaceName();
        // The loading screen fades once the level runs.
        for (int frame = 0; frame < 100 && LoadingAlpha(game) != 0.0f; ++frame) Frames(1);
        loadingHidden = LoadingAlpha(game) == 0.0f;
        // The pointer off the place's openers, so none shows its hovered face.
        TE::PushMouseMotion(WindowX(1010.0f), WindowY(750.0f));
        Frames(2);
        screen = TestSupport::ReadScreenImage(*Kestrix::RenderSystem::Get());

        // The mailbox's close-up hosts a puzzle its scripts complete.
        SceneTools::SceneVariableManager& level = profile->GetCurrentVariables();
        QuestEngine::SubscreenManager& closeUps = LevelSupport::LevelProbe(*place).CloseUps();
        level.SetVar("_open_subscreen", "jx_porch_sub_mailbox");
        for (int frame = 0; frame < 16 && !LevelSupport::LevelProbe(*place).MiniGames().GetOpenMiniGame(); ++frame) Frames(1);
        const QuestEngine::Subscreen* open = closeUps.GetCurrent();
        openedCloseUp = open && open->IsOpen() && open->GetName() == "jx_porch_sub_mailbox";
        const QuestEngine::MiniGameBase* puzzle = LevelSupport::LevelProbe(*place).MiniGames().GetOpenMiniGame();
        puzzleName = puzzle ? puzzle->GetName() : "(none)";
        level.SetVar("mailbox_open", "1");
        Frames(2);
        puzzleCompleted = level.GetVar("_complete_mini_game-mailbox_latch");
        // The finished puzzle's close-up closes itself; the door's is left open.
        for (int frame = 0; frame < 16 && closeUps.GetCurrent() && closeUps.GetCurrent()->IsOpen(); ++frame) Frames(1);
        level.SetVar("_open_subscreen", "jx_porch_sub_door");
        Frames(4);

        // The window loses the focus: the next frame asks the level to pause
        // and its handler opens the pause window. The focus comes back before
        // that frame's own pump, as a frame without it would idle until the
        // window's next message.
        TE::PushWindowEvent(Platform::WindowEventType::FocusLost);
        Frames(1);
        TE::PushWindowEvent(Platform::WindowEventType::FocusGained);
        Frames(1);
        paused = place->GetState() == GameFramework::GameLogicBase::StatePauseRequested &&
                 Var("_engine_game_logic_state") == "pause";
        for (int frame = 0; frame < 100 && LayerAlpha(game, "window_pause/button_resume") < 1.0f; ++frame) Frames(1);
        pauseWindowShown = Var("_engine_pause_window_state") == "shown" &&
                           LayerAlpha(game, "window_pause/button_resume") == 1.0f;

        // ESCAPE opens the in-level menu (the handler writes this); its button leads back to the main menu.
        Write("_gl_is_escape_pressed", "1");
        for (int frame = 0; frame < 100 && Var("_engine_track_game_logic_menu") != "track"; ++frame) Frames(1);
        // Faded in.
        Frames(10);
        Click(kGameMenuX, kGameMenuY);
        Frames(3);
        levelGone = game.GetLevelSession().GetController() == nullptr;
        menuBack = game.GetMainMenu()->GetScene() != nullptr;
        placeSaved = profile->SceneStateExists("jx_porch", QuestEngine::ProfileHOG::MainChapter);

        // Entered again by the menu's continue button, the porch comes back
        // with the close-up it was left in.
        Click(kContinueX, kContinueY);
        for (int frame = 0; frame < 200 && Var("_engine_game_logic_state") != "game"; ++frame) Frames(1);
        if (auto* again = LevelSupport::RunningLevel(game.GetLevelSession())) {
            const QuestEngine::Subscreen* back = LevelSupport::LevelProbe(*again).CloseUps().GetCurrent();
            closeUpBack = back && back->IsOpen() ? back->GetName() : "-";
        }
        errors = Errors();
        return false;
    }

    std::wstring currentName;
    bool loadingShown = false;
    bool loadingHidden = false;
    int32_t chapter = -1;
    GameFramework::LevelLocation location;
    bool loadedResources = false;
    std::string placeName;
    TestSupport::Picture screen;
    bool openedCloseUp = false;
    std::string puzzleName;
    std::string puzzleCompleted;
    bool paused = false;
    bool pauseWindowShown = false;
    bool levelGone = false;
    bool menuBack = false;
    bool placeSaved = false;
    std::string closeUpBack;
    std::string errors;
};

TEST_F(ProgramTest, AFirstStartThroughTheMenuWindowsAndASecondStartKeepsTheProfile) {
    {
        TourLoader loader({"kestrix_app"}, KestrixApp::MakeGameParts(), services);
        EXPECT_TRUE(loader.Run());
        EXPECT_EQ(loader.GetExitStatus(), 0);
        EXPECT_EQ(loader.errors, "");
    }
    ExpectUserFiles();
    SecondStartLoader again({"kestrix_app"}, KestrixApp::MakeGameParts(), services);
    EXPECT_TRUE(again.Run());
    EXPECT_EQ(again.GetExitStatus(), 0);
    EXPECT_EQ(again.currentName, L"Tester");

    EXPECT_EQ(again.chapter, QuestEngine::ProfileHOG::MainChapter);
    EXPECT_TRUE(again.loadedResources);
    EXPECT_TRUE(again.loadingShown);
    EXPECT_TRUE(again.loadingHidden);
    EXPECT_EQ(again.placeName, "jx_porch");
    // The place's background fills the window: its top corners as the picture
    // has them (the inventory bar covers the bottom edge, and on this first
    // visit the porch's intro video fades in over the middle).
    TestSupport::Picture background;
    ASSERT_TRUE(TestSupport::ReadPng(std::string(KX_SAMPLE_DATA_ROOT) + "/data/scenes/jx_porch/pictures/background.png",
                                     background));
    ASSERT_EQ(again.screen.width, 320u);
    for (const auto& at : {Kestrix::Vector2{40.0f, 720.0f}, Kestrix::Vector2{980.0f, 720.0f}}) {
        const TestSupport::Rgb expected = background.ColorAt(uint32_t(at.x), uint32_t(at.y));
        EXPECT_TRUE(TestSupport::MatchesPixel(again.screen, uint32_t(at.x * kScale), uint32_t(at.y * kScale), expected,
                                              12))
            << at.x << "," << at.y;
    }
    EXPECT_TRUE(again.openedCloseUp);
    EXPECT_EQ(again.puzzleName, "mailbox_latch");
    EXPECT_EQ(again.puzzleCompleted, "1");
    EXPECT_TRUE(again.paused);
    EXPECT_TRUE(again.pauseWindowShown);
    EXPECT_TRUE(again.levelGone);
    EXPECT_TRUE(again.menuBack);
    EXPECT_TRUE(again.placeSaved);
    EXPECT_EQ(again.closeUpBack, "jx_porch_sub_door");
    EXPECT_EQ(again.errors, "");
}

// A new game asked for from the main menu while the last game's level is
// still loaded behind it, three times over, then the bonus chapter started
// anew the same way. Each time the level played before marks the chapter's
// variables and leaves the mailbox's puzzle solved; the chapter folder after
// the new start holds only what a fresh level writes as it loads.
class NewGameLoader : public ScriptedLoader {
public:
    using ScriptedLoader::ScriptedLoader;

    struct Start {
        std::string place;
        std::vector<std::string> files;
        std::string markInMemory;
        std::string markSaved;
    };

    bool Play() override {
        TheGame::Game& game = *GetTheGame();
        GameFramework::ProfileManagerBase& profiles = *game.GetProfileManager();
        profiles.currentProfile = profiles.CreateProfile(L"Tester");
        auto* profile = TheGame::CurrentGameProfile(&profiles);
        auto* logos = dynamic_cast<TheGame::GameHandlerLogos*>(game.GetHandlers()[GameFramework::HandlerLogos].get());
        if (!profile || !logos) return false;
        PlayLogos([this] { Frames(1); }, *logos);
        Frames(3);
        if (!StartNewGame() || !WaitForLevel()) return false;
        for (int round = 0; round < 4; ++round) {
            PlayThePorch(*profile, "round " + std::to_string(round));
            // The menu comes up over the level, which stays in its slot.
            Write("_engine_is_main_menu", "1");
            Write("_engine_create_main_menu", "1");
            for (int frame = 0; frame < 50 && !game.GetMainMenu()->GetScene(); ++frame) Frames(1);
            if (!game.GetLevelSession().GetController()) {
                ADD_FAILURE() << "the level left its slot with the menu's coming";
                return false;
            }
            if (round < 3) {
                if (!StartNewGame()) return false;
            } else {
                Write("_continue_bonus_game", "1");
            }
            const TheGame::GameLogic* place = WaitForLevel();
            if (!place) return false;
            Start start;
            start.place = LevelSupport::LevelProbe(*place).PlaceName();
            start.files = FilesUnder(profile->GetCurrentEdition().folder);
            start.markInMemory = profile->GetCurrentVariables().GetVar("old_game");
            SceneTools::SceneVariableManagerState saved;
            if (SceneTools::SceneVariableManagerState::LoadFromFile(
                    profile->GetCurrentEdition().FilePath(QuestEngine::EditionState::kVariablesFile), saved)) {
                SceneTools::SceneVariableManager read;
                read.LoadState(saved);
                start.markSaved = read.GetVar("old_game");
            }
            starts.push_back(start);
        }
        // The main chapter's last level, ended by the bonus chapter's start,
        // saved into its own chapter.
        mainMarkKept = profile->mainChapter.variables->GetVar("old_game");
        errors = Errors();
        return false;
    }

    std::vector<Start> starts;
    std::string mainMarkKept;
    std::string errors;

private:
    // The level in the slot while it runs, after a new game's restart.
    TheGame::GameLogic* Running() {
        auto* place = LevelSupport::RunningLevel(GetTheGame()->GetLevelSession());
        const bool running = Var("_engine_game_logic_state") == "game" && Var("_engine_set_start_location_jx").empty();
        return running ? place : nullptr;
    }

    // A few frames running in a row: a place that ends at once gives way
    // to the next one first.
    TheGame::GameLogic* WaitForLevel() {
        int settled = 0;
        for (int frame = 0; frame < 400 && settled < 3; ++frame) {
            Frames(1);
            settled = Running() ? settled + 1 : 0;
        }
        if (!Running()) ADD_FAILURE() << "no level runs";
        return Running();
    }

    // The porch played a while: a mark in the chapter's variables and the
    // mailbox's puzzle solved, so the chapter holds its game's own state.
    void PlayThePorch(TheGame::Profile& profile, const std::string& mark) {
        auto* place = LevelSupport::RunningLevel(GetTheGame()->GetLevelSession());
        SceneTools::SceneVariableManager& level = profile.GetCurrentVariables();
        level.SetVar("old_game", mark);
        if (place && LevelSupport::LevelProbe(*place).PlaceName() == "jx_porch") {
            level.SetVar("_open_subscreen", "jx_porch_sub_mailbox");
            for (int frame = 0; frame < 16 && !LevelSupport::LevelProbe(*place).MiniGames().GetOpenMiniGame(); ++frame) Frames(1);
            level.SetVar("mailbox_open", "1");
            Frames(10);
        }
        Frames(20);
    }

    // The files below a folder, as paths inside it with "/", sorted.
    static std::vector<std::string> FilesUnder(const std::wstring& folder) {
        std::vector<std::wstring> found;
        Kestrix::ListFiles(folder, L"", true, found);
        std::vector<std::string> names;
        const std::string root = Kestrix::ToNarrow(folder);
        for (const std::wstring& path : found) {
            std::string name = Kestrix::ToNarrow(path).substr(root.size() + 1);
            for (char& c : name)
                if (c == '\\') c = '/';
            names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(ProgramTest, ANewGameWithALevelStillLoadedEndsItIntoTheOldChapterFirst) {
    NewGameLoader loader({"kestrix_app"}, KestrixApp::MakeGameParts(), services);
    EXPECT_TRUE(loader.Run());
    EXPECT_EQ(loader.GetExitStatus(), 0);
    ASSERT_EQ(loader.starts.size(), 4u);
    for (size_t round = 0; round < loader.starts.size(); ++round) {
        SCOPED_TRACE("start " + std::to_string(round));
        const NewGameLoader::Start& start = loader.starts[round];
        // What a fresh chapter's first level writes as it loads; nothing
        // else (no scene state, no puzzle's state, no other place's record).
        const std::set<std::string> fresh = {"_hint_system_state.ffs", "_inventory.ffs", "_variables.ffs",
                                             start.place + ".sif"};
        EXPECT_EQ(start.place.substr(0, 3), round < 3 ? "jx_" : "qk_") << start.place;
        for (const std::string& file : start.files) EXPECT_TRUE(fresh.count(file)) << file;
        EXPECT_EQ(start.markInMemory, "");
        EXPECT_EQ(start.markSaved, "");
    }
    EXPECT_EQ(loader.mainMarkKept, "round 3");
    EXPECT_EQ(loader.errors, "");
}

// An install of the sample data whose damaged files (paths below the data
// folder) are copies of their own; every other file is a link to the
// sample's.
void LinkInstall(const std::filesystem::path& from, const std::filesystem::path& to,
                 const std::vector<std::filesystem::path>& damaged) {
    namespace fs = std::filesystem;
    fs::create_directories(to);
    for (const fs::directory_entry& entry : fs::directory_iterator(from)) {
        const fs::path name = entry.path().filename();
        std::vector<fs::path> inside;
        for (const fs::path& path : damaged)
            if (*path.begin() == name) inside.push_back(path.lexically_relative(name));
        if (inside.empty()) {
            fs::create_symlink(entry.path(), to / name);
        } else if (entry.is_directory()) {
            LinkInstall(entry.path(), to / name, inside);
        } else {
            fs::copy_file(entry.path(), to / name);
        }
    }
}

// Plays the logos to the menu, then continues into the parlour when asked,
// and quits.
class DamagedInstallLoader : public ScriptedLoader {
public:
    DamagedInstallLoader(bool toParlour, GameFramework::LoaderServices services,
                         GameFramework::GameServices game = GameFramework::GameServices())
        : ScriptedLoader({"kestrix_app"}, KestrixApp::MakeGameParts(std::move(game)), std::move(services)),
          toParlour_(toParlour) {}

    bool Play() override {
        TheGame::Profile* profile = CurrentTester();
        const auto* levels = dynamic_cast<const TheGame::LevelManager*>(GetTheGame()->GetLevelManager());
        if (!profile || !levels) return false;
        if (!PassTheLogos()) return false;
        if (toParlour_) {
            const GameFramework::LevelLocation parlour = levels->FindLevelByPlace("jx_parlour");
            profile->currentChapter = parlour.stageIndex;
            profile->GetCurrentEdition().location = parlour;
            Write("_continue_game", "1");
            for (int frame = 0; frame < 300 && Var("_engine_game_logic_state") != "game"; ++frame) Frames(1);
            inParlour = Var("_engine_game_logic_state") == "game";
        }
        Write("_engine_game_exit", "1");
        Frames(3);
        if (afterLastFrame) afterLastFrame();
        return false;
    }

    bool inParlour = false;
    // Runs once the frames are over, before the game is torn down.
    std::function<void()> afterLastFrame;

private:
    bool toParlour_;
};

// The lines of an HTML log that name a file (its data path with either
// separator).
std::vector<std::string> LogLinesNaming(const std::string& html, const std::string& dataPath) {
    std::string slashes = dataPath, backslashes = dataPath;
    std::replace(backslashes.begin(), backslashes.end(), '/', '\\');
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < html.size()) {
        size_t end = html.find("<BR>", start);
        if (end == std::string::npos) end = html.size();
        const std::string line = html.substr(start, end - start);
        if (line.find(slashes) != std::string::npos || line.find(backslashes) != std::string::npos)
            lines.push_back(line);
        start = end + 4;
    }
    return lines;
}

// Each damaged install ends or plays on with one line of the log for each
// damaged file, naming it; a fatal one has its box's text in the log before
// the box shows. The damages the game plays on with share an install, which
// plays on into the parlour.
TEST_F(ProgramTest, EachDamagedDataFileIsNamedInTheLogOnce) {
    enum Damage { Cut, Gone };
    struct Damaged {
        const char* file;  // below the install folder, with "/"
        Damage damage;
    };
    const struct {
        std::vector<Damaged> files;
        bool toParlour;
        bool fatal;
    } installs[] = {
        {{{"data/scenes/jx_parlour/objects.gtp", Cut}}, true, true},
        {{{"data/scenes/jx_parlour/objects.gtp", Gone}}, true, true},
        // Neither copy of the menu's script loads: the menu would be dead.
        {{{"data/ui/main_menu.lua", Cut}, {"data/ui/main_menu.luc", Cut}}, false, true},
        // A script that is gone ends the program from the script's reader,
        // while its scene builds.
        {{{"data/ui/gui.lua", Gone}}, false, true},
        {{{"data/scenes/jx_parlour/objects.srf", Cut},
          {"data/ui/main_menu.luc", Cut},
          {"data/fonts/fonts.xml", Gone},
          {"data/levels/cross_gameplay_vars.xml", Gone},
          {"data/textures.tsf", Cut}},
         true,
         false},
    };
    for (const auto& install : installs) {
        TestSupport::TempDir folder;
        std::vector<std::filesystem::path> inData;
        for (const Damaged& d : install.files)
            inData.push_back(std::filesystem::path(d.file).lexically_relative("data"));
        LinkInstall(KX_SAMPLE_DATA_ROOT "/data", folder.File("data"), inData);
        for (const Damaged& d : install.files) {
            const std::string damaged = folder.File(d.file);
            ASSERT_TRUE(std::filesystem::is_regular_file(damaged)) << d.file;
            if (d.damage == Cut) {
                std::string bytes = TestSupport::ReadFile(damaged);
                bytes.resize(bytes.size() / 2);
                TestSupport::WriteFile(damaged, bytes);
            } else {
                std::filesystem::remove(damaged);
            }
        }
        const std::string logPath = home.File("data/Tovrin/Quorvane/Quorvane.html");
        GameFramework::LoaderServices damagedServices = services;
        damagedServices.executableFolder = Kestrix::FromUtf8(folder.Path());
        std::vector<std::string> boxes;
        size_t loggedBeforeBox = 0;
        damagedServices.showError = [&](const std::wstring& text, const std::wstring&) {
            boxes.push_back(Kestrix::ToUtf8(text));
            // The log is HTML: a Lua message's "<eof>" is written escaped.
            std::string line = "PROGRAM ABORTING: ";
            for (const char c : boxes.back())
                line += c == '<' ? std::string("&lt;") : c == '>' ? std::string("&gt;") : c == '&' ? std::string("&amp;")
                                                                                            : std::string(1, c);
            for (const std::string& logged : LogLinesNaming(TestSupport::ReadFile(logPath), install.files[0].file))
                if (logged.find(line) != std::string::npos) ++loggedBeforeBox;
        };
        DamagedInstallLoader loader(install.toParlour, damagedServices);
        loader.Run();
        const std::string log = TestSupport::ReadFile(logPath);
        for (const Damaged& d : install.files) {
            SCOPED_TRACE(std::string(d.file) + (d.damage == Cut ? " cut" : " gone"));
            const std::vector<std::string> named = LogLinesNaming(log, d.file);
            std::string all;
            for (const std::string& line : named) all += line + "\n";
            EXPECT_EQ(named.size(), 1u) << all;
        }
        EXPECT_EQ(boxes.size(), install.fatal ? 1u : 0u);
        // A fatal fault has one line, wherever it was raised.
        size_t aborts = 0;
        for (size_t at = log.find("PROGRAM ABORTING: "); at != std::string::npos;
             at = log.find("PROGRAM ABORTING: ", at + 1))
            ++aborts;
        EXPECT_EQ(aborts, install.fatal ? 1u : 0u);
        if (install.fatal) {
            EXPECT_EQ(loggedBeforeBox, 1u);
            EXPECT_EQ(loader.GetExitStatus(), GameFramework::GameLoaderBase::kExitFatalError);
        } else {
            EXPECT_EQ(loader.GetExitStatus(), 0);
            EXPECT_EQ(loader.inParlour, install.toParlour);
        }
    }
}

// The disk fills once the last frame is over: the saves of the level and the
// profile at exit fail, and the player is told once, with the system's
// reason, while the window is still open, that the progress since the last
// save is lost (nothing goes on).
TEST_F(ProgramTest, SavesThatFailAtExitAreToldBeforeTheWindowCloses) {
    Kestrix::AtomicFileHooks disk;
    TestSupport::ScopedGlobal<Kestrix::AtomicFileHooks> publish(&disk);
    struct Notice {
        std::wstring text, caption;
        bool windowOpen;
    };
    std::vector<Notice> notices;
    GameFramework::GameServices game;
    game.showNotice = [&notices](const std::wstring& text, const std::wstring& caption) {
        notices.push_back({text, caption, Kestrix::Window::Get() != nullptr});
    };
    DamagedInstallLoader loader(true, services, game);
    loader.afterLastFrame = [&disk] { disk.diskSpace = 0; };
    loader.Run();
    ASSERT_TRUE(loader.inParlour);
    EXPECT_EQ(loader.GetExitStatus(), 0);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].caption, L"Progress not saved");
    EXPECT_TRUE(notices[0].windowOpen);
    const std::wstring reason = Kestrix::FromUtf8(std::strerror(ENOSPC));
    const std::wstring lost = L"Your progress since the last save is lost: it could not be saved (Failed to write ";
    EXPECT_EQ(notices[0].text.rfind(lost, 0), 0u) << Kestrix::ToUtf8(notices[0].text);
    EXPECT_NE(notices[0].text.find(reason), std::wstring::npos) << Kestrix::ToUtf8(notices[0].text);
    EXPECT_EQ(notices[0].text.find(L"goes on"), std::wstring::npos) << Kestrix::ToUtf8(notices[0].text);
    const std::string log = TestSupport::ReadFile(home.File("data/Tovrin/Quorvane/Quorvane.html"));
    const size_t logged = log.find(Kestrix::ToUtf8(lost));
    ASSERT_NE(logged, std::string::npos);
    EXPECT_NE(log.find(Kestrix::ToUtf8(reason), logged), std::string::npos);
}

// The menu's CONTINUE and BONUS as a visitor finds them: off for a new one;
// for one who finished the main chapter and left the bonus chapter at the
// pond, both lit, CONTINUE going back to the pond, and a new game after
// that keeping the profile's score; for one who began a new main game and
// then played the bonus chapter to its end, CONTINUE going back to the
// main game.
enum class Visitor { New, LeftAtThePond, BonusWonDuringANewGame };

class ChapterButtonsLoader : public ScriptedLoader {
public:
    ChapterButtonsLoader(Visitor visitor, GameFramework::LoaderServices services)
        : ScriptedLoader({"kestrix_app"}, KestrixApp::MakeGameParts(), std::move(services)), visitor_(visitor) {}

    bool Play() override {
        TheGame::Profile* profile = CurrentTester();
        const auto* levels = dynamic_cast<const TheGame::LevelManager*>(GetTheGame()->GetLevelManager());
        if (!profile || !levels) return false;
        if (visitor_ != Visitor::New) {
            profile->bonusUnlocked = true;
            if (visitor_ == Visitor::LeftAtThePond) {
                // What the finished main chapter and the pond's script left.
                profile->mainChapter.completed = true;
                profile->totalScore = 4321;
            } else {
                // The main chapter begun again and left in the parlour; the
                // bonus chapter, played last, finished.
                profile->mainChapter.location = levels->FindLevelByPlace("jx_parlour");
                profile->mainChapter.variables->SetVar(TheGame::Profile::kCrossGameplayInitVariable, "1");
                profile->mainChapter.variables->SetVar("chapter_played", "jx");
                profile->bonusChapter.completed = true;
            }
            profile->currentChapter = QuestEngine::ProfileHOG::BonusChapter;
            profile->bonusChapter.location = levels->FindLevelByPlace("qk_pond");
            // A chapter already played: the save keeps its own shared
            // variables rather than taking the other chapter's.
            profile->bonusChapter.variables->SetVar(TheGame::Profile::kCrossGameplayInitVariable, "1");
            profile->bonusChapter.variables->SetVar("chapter_played", "qk");
            profile->bonusChapter.variables->SetVar("bonus_begun", "1");
            profile->Save();
        }
        if (!PassTheLogos()) return false;
        Frames(5);
        continueLit = Lit("button_continue");
        bonusLit = Lit("button_bonus");
        newGameLit = Lit("button_new_game");
        if (visitor_ != Visitor::New && continueLit) {
            ClickControl("window_main_menu/controls/button_continue");
            if (const TheGame::GameLogic* place = WaitForLevel()) continuedTo = LevelSupport::LevelProbe(*place).PlaceName();
        }
        if (visitor_ == Visitor::LeftAtThePond && continueLit) {
            // Back to the menu, and a new game.
            Write("_engine_is_main_menu", "1");
            Write("_engine_destroy_game_logic", "1");
            for (int frame = 0; frame < 100 && !GetTheGame()->GetMainMenu()->GetScene(); ++frame) Frames(1);
            if (StartNewGame())
                if (const TheGame::GameLogic* place = WaitForLevel()) newGameAt = LevelSupport::LevelProbe(*place).PlaceName();
            newGameScore = profile->totalScore;
        }
        errors = Errors();
        Write("_engine_game_exit", "1");
        Frames(3);
        return false;
    }

    bool continueLit = false;
    bool bonusLit = false;
    bool newGameLit = false;
    std::string continuedTo;
    std::string newGameAt;
    int32_t newGameScore = -1;
    std::string errors;

private:
    bool Lit(const std::string& button) {
        SceneTools::ScenePlayer* menu = GetTheGame()->GetMainMenu()->GetScene();
        SceneTools::SceneLayer* layer = menu ? menu->GetLayer("window_main_menu/controls/" + button) : nullptr;
        Kestrix::GUIWindow* window = layer ? layer->GetWindow() : nullptr;
        return window && window->effectiveVisible && window->effectiveEnabled;
    }

    TheGame::GameLogic* WaitForLevel() {
        int settled = 0;
        auto running = [this] {
            auto* place = LevelSupport::RunningLevel(GetTheGame()->GetLevelSession());
            return Var("_engine_game_logic_state") == "game" ? place : nullptr;
        };
        for (int frame = 0; frame < 400 && settled < 3; ++frame) {
            Frames(1);
            settled = running() ? settled + 1 : 0;
        }
        if (!running()) ADD_FAILURE() << "no level runs";
        return running();
    }

    Visitor visitor_;
};

TEST_F(ProgramTest, ContinueAndBonusAreLitOnlyWhenTheyLeadSomewhereAndContinueGoesWhereThePlayerLeft) {
    {
        SCOPED_TRACE("a new visitor");
        ChapterButtonsLoader loader(Visitor::New, services);
        loader.Run();
        EXPECT_TRUE(loader.newGameLit);
        EXPECT_FALSE(loader.continueLit);
        EXPECT_FALSE(loader.bonusLit);
        EXPECT_EQ(loader.errors, "");
    }
    // (visitor, where CONTINUE leads)
    const std::pair<Visitor, const char*> continuing[] = {{Visitor::LeftAtThePond, "qk_pond"},
                                                          {Visitor::BonusWonDuringANewGame, "jx_parlour"}};
    for (const auto& [visitor, place] : continuing) {
        SCOPED_TRACE(place);
        ChapterButtonsLoader loader(visitor, services);
        loader.Run();
        EXPECT_TRUE(loader.continueLit);
        EXPECT_TRUE(loader.bonusLit);
        EXPECT_EQ(loader.continuedTo, place);
        EXPECT_EQ(loader.errors, "");
        if (visitor != Visitor::LeftAtThePond) continue;
        EXPECT_EQ(loader.newGameAt, "jx_porch");
        EXPECT_EQ(loader.newGameScore, 4321);
    }
}

}  // namespace
