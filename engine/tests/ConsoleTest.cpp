// The drop-down console over a small font: it opens on its key, shows the
// log's lines, completes names with Tab and runs "exit".

#include "engine/Console.h"
#include "engine/core/Config.h"
#include "engine/gui/GUIEditBox.h"
#include "engine/gui/GUIFont.h"
#include "engine/gui/GUIFontManager.h"
#include "tools/testsupport/gui/FontFiles.h"
#include "tools/testsupport/gui/GUITestWorld.h"

#include <gtest/gtest.h>

using namespace Kestrix;

namespace {

class ConsoleTest : public ::testing::Test {
protected:
    ConsoleTest()
        : config(ToWide(log.dir.Path()), L"cfg", false, "64x48x32", false, false, false, false),
          configScope(&config) {
        std::vector<GuiTests::GlyphSpec> glyphs;
        for (wchar_t c = 32; c < 127; ++c) glyphs.push_back({uint16_t(c), 0, 0, 0.01f, 0.01f, 0.5f});
        log.dir.Write("console.fnt", GuiTests::FontFile(203, glyphs));
        GUIFont* font = world.gui->GetFontManager()->CreateFont(false, "console", log.dir.File("console.fnt"), nullptr);
        font->size = 4.0f;
        console = std::make_unique<Console>("data\\console\\console", "console", L"Test", 0.95f, 40.0f, 1000.0f);
    }

    void Frame(bool toggle = false) {
        world.controls.pressed["~"] = toggle;
        world.timers.frameTime = 0.016f;
        console->Update();
    }

    GuiTests::TestLog log;
    GUITests::GUIWorld world;
    Config config;
    TestSupport::ScopedGlobal<Config> configScope;
    std::unique_ptr<Console> console;
};

TEST_F(ConsoleTest, OpensOnItsKeyAndShowsTheLog) {
    EXPECT_EQ(console->GetState(), Console::StateClosed);
    EXPECT_FALSE(console->GetPanel()->effectiveVisible);
    log.log->AddMessage(L"hello console", MessageWarning);
    Frame(true);
    EXPECT_EQ(console->GetState(), Console::StateOpening);
    EXPECT_TRUE(console->GetPanel()->effectiveVisible);
    // 40 units at 1000 a second: open within three frames.
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(console->GetState(), Console::StateOpen);
    EXPECT_FLOAT_EQ(console->GetPanel()->GetPosition().y, 48.0f - 40.0f);
    ASSERT_FALSE(console->GetLineLabels().empty());
    GUITextLabel* newest = console->GetLineLabels().front();
    EXPECT_EQ(newest->GetText(), L"hello console");
    EXPECT_FLOAT_EQ(newest->GetDefaultStyle()->color.r, 0.5f);

    Frame(true);
    EXPECT_EQ(console->GetState(), Console::StateClosing);
    for (int i = 0; i < 4; ++i) Frame();
    EXPECT_EQ(console->GetState(), Console::StateClosed);
    EXPECT_FALSE(console->GetPanel()->effectiveVisible);
}

TEST_F(ConsoleTest, TabCompletesNames) {
    console->SetInput(L"UI_CONSOLE_K");
    console->HandleKey(9);
    EXPECT_EQ(console->GetInput(), L"\\ui_console_key ");
    console->SetInput(L"ui_console_s");
    console->HandleKey(9);
    EXPECT_EQ(console->GetInput(), L"\\ui_console_s");  // size and speed share this much
    const auto& lines = console->GetLines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[lines.size() - 2]->text, L"    \\ui_console_size");
    EXPECT_EQ(lines.back()->text, L"    \\ui_console_speed");
}

TEST_F(ConsoleTest, RunsLinesAndExit) {
    console->ExecuteLine(L"ui_console_key");
    ASSERT_GE(console->GetLines().size(), 2u);
    EXPECT_EQ(console->GetLines()[0]->text, L"]\\ui_console_key");
    EXPECT_EQ(console->GetLines()[1]->text, L"'ui_console_key' is '~', default is '~'\n");
    console->ExecuteLine(L"nonsense");
    EXPECT_EQ(console->GetLines().back()->text, L"Unknown command 'nonsense'\n");
    console->HandleKey(0x26);
    EXPECT_EQ(console->GetInput(), L"\\nonsense");
    console->HandleKey(0x28);
    EXPECT_EQ(console->GetInput(), L"");

    ASSERT_TRUE(config.IsCommandDone("exit"));
    console->SetInput(L"exit");
    console->HandleKey(13);
    EXPECT_FALSE(config.IsCommandDone("exit"));
    EXPECT_EQ(console->GetInput(), L"");
}

}  // namespace
