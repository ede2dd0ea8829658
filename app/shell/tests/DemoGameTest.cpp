// The program as a developer meets it, headless over the generated data: the
// loader starts the game, the console stays shut for an ordinary profile
// until the cheat phrase is typed, then "~" opens it and "exit" ends the
// program with status 0, its log and configuration in the user's folder.

#include "app/shell/DemoGame.h"
#include "engine/Console.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "gameframework/ProfileManagerBase.h"
#include "platform/window/TestEvents.h"
#include "tools/testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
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

std::string Errors() {
    std::string out;
    for (const auto& message : Kestrix::MessageManager::Get()->GetHistory())
        if (message->kind >= Kestrix::MessageWarning) out += Kestrix::ToNarrow(message->text) + "\n";
    return out;
}

class ScriptedLoader : public KestrixApp::DemoLoader {
public:
    using KestrixApp::DemoLoader::DemoLoader;

    bool MainLoop() override {
        GameFramework::GameBase& game = *GetGame();
        game.GetProfileManager()->currentProfile = game.GetProfileManager()->CreateProfile(L"player");
        game.RunFrame();
        Console* console = Console::Get();
        EXPECT_FALSE(console->enabled) << "an ordinary profile has no console";
        Press(kGraveKey);
        EXPECT_EQ(console->GetState(), Console::StateClosed);

        for (const Letter& key : kPhrase) Press(key.code);
        EXPECT_TRUE(game.IsCheatMode());
        EXPECT_TRUE(console->enabled);

        Press(kGraveKey);
        EXPECT_EQ(console->GetState(), Console::StateOpening);
        // 308 units at 1000 a second, on the real clock.
        for (int frame = 0; frame < 2000 && console->GetState() != Console::StateOpen; ++frame) game.RunFrame();
        EXPECT_EQ(console->GetState(), Console::StateOpen);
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

TEST(DemoGame, TheCheatPhraseOpensTheConsoleAndExitEndsTheProgram) {
    TestSupport::TempDir home;
    setenv("XDG_DATA_HOME", home.File("data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", home.File("config").c_str(), 1);
    // A small window rather than the desktop.
    home.Write("data/Tovrin/Quorvane/Quorvane.ini", "v_mode 320x240x32\nv_fullscreen 0\n");

    GameFramework::LoaderServices services;
    services.executableFolder = Kestrix::FromUtf8(KX_SAMPLE_DATA_ROOT);
    services.installCrashReport = false;
    ScriptedLoader loader({"kestrix_app"}, services);
    EXPECT_EQ(loader.GetInstallFolder(), Kestrix::FromUtf8(KX_SAMPLE_DATA_ROOT));
    EXPECT_TRUE(loader.Run());
    EXPECT_EQ(loader.GetExitStatus(), 0);
    EXPECT_EQ(loader.errors, "");
    EXPECT_FALSE(TestSupport::ReadFile(home.File("data/Tovrin/Quorvane/Quorvane.html")).empty());
    EXPECT_NE(TestSupport::ReadFile(home.File("data/Tovrin/Quorvane/Quorvane.ini")).find("d_pause_on_no_focus 1"),
              std::string::npos);
    EXPECT_FALSE(TestSupport::ReadFile(home.File("data/Tovrin/Quorvane/sample/profiles.pmf")).empty());
}

}  // namespace
