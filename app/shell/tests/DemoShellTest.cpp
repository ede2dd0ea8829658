// The program as a newcomer meets it, headless over the generated data: "~"
// opens the console, typing "exit" and Enter ends the main loop.

#include "app/shell/DemoShell.h"
#include "engine/Console.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/gui/GUIFontManager.h"
#include "engine/gui/GUIManager.h"
#include "platform/window/TestEvents.h"
#include "tools/testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <string>

using Kestrix::Console;
namespace TE = Platform::TestEvents;

namespace {

// Drives a whole shell one RunFrame at a time: key and text events are queued between frames and
// the next RunFrame takes them in, so each expectation reads the state that frame left behind.
// Errors() then gathers the message history into one string for the last check.
const uint8_t kGraveKey = 0x29;
const uint8_t kEnterKey = 0x1C;

// Empty when the history holds nothing of warning level or above; otherwise one message a line, so
// a failed comparison prints the messages themselves.
std::string Errors() {
    std::string out;
    for (const auto& message : Kestrix::MessageManager::Get()->GetHistory())
        if (message->kind >= Kestrix::MessageWarning) out += Kestrix::ToNarrow(message->text) + "\n";
    return out;
}

TEST(DemoShell, ConsoleOpensOnItsKeyAndExitEndsTheProgram) {
    // Declared before the shell so that it is destroyed after it, since the log and configuration
    // folders both lie here.
    TestSupport::TempDir home;
    Kestrix::EngineSettings settings = KestrixApp::DemoShell::DefaultSettings();
    settings.rootFolder = Kestrix::FromUtf8(KX_SAMPLE_DATA_ROOT);
    settings.logFolder = Kestrix::FromUtf8(home.Path());
    settings.configFolder = settings.logFolder;
    settings.useAppendedPack = false;
    settings.videoMode = "320x240x32";
    settings.forceDefaultVideoMode = true;
    settings.defaultFullscreen = false;
    settings.forceDefaultFullscreen = true;

    KestrixApp::DemoShell shell(settings);
    Console* console = Console::Get();
    ASSERT_TRUE(console);
    EXPECT_TRUE(Kestrix::GUIManager::Get()->GetFontManager()->FindFont("console"));
    // The GUI is laid out 1024 units wide even though the video mode asked for is 320 wide.
    EXPECT_EQ(Kestrix::GUIManager::Get()->GetDesignSize().x, 1024.0f);
    ASSERT_TRUE(shell.RunFrame());
    EXPECT_EQ(console->GetState(), Console::StateClosed);

    TE::PushKey(kGraveKey, true);
    TE::PushKey(kGraveKey, false);
    ASSERT_TRUE(shell.RunFrame());
    EXPECT_EQ(console->GetState(), Console::StateOpening);
    // 308 units at 1000 a second, on the real clock.
    for (int frame = 0; frame < 2000 && console->GetState() != Console::StateOpen; ++frame) ASSERT_TRUE(shell.RunFrame());
    ASSERT_EQ(console->GetState(), Console::StateOpen);

    // Typed faster than the frame rate: every character of the frame arrives.
    for (const char* letter : {"e", "x", "i", "t"}) TE::PushText(letter);
    ASSERT_TRUE(shell.RunFrame());
    EXPECT_EQ(console->GetInput(), L"exit");
    TE::PushKey(kEnterKey, true);
    TE::PushKey(kEnterKey, false);
    // This frame handles the Enter press, runs the typed command and returns false, which is how
    // the main loop learns to stop.
    EXPECT_FALSE(shell.RunFrame());
    EXPECT_EQ(Errors(), "");
}

}  // namespace
