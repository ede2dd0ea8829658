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

#include "app/shell/tests/GameProgramWorld.h"

#include <gtest/gtest.h>

using namespace ProgramTests;

namespace {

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

}  // namespace
