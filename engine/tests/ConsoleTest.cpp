// The drop-down console over a small font: it opens on its key, shows the
// log's lines, completes names with Tab and runs "exit".

#include "engine/Console.h"
#include "engine/core/Config.h"
#include "engine/gui/GUIEditBox.h"
#include "engine/gui/GUIFont.h"
#include "engine/gui/GUIFontManager.h"
#include "tools/testsupport/gui/FontFiles.h"
#include "tools/testsupport/gui/GUITestWorld.h"
#include "platform/window/fake/FakeClipboard.h"

#include <gtest/gtest.h>

#include <optional>

using namespace Kestrix;

namespace {

// Members are built in the order of their declaration and destroyed in reverse. The log comes
// first because the config takes its folder from it, and the console comes last, so it goes while
// the config and the GUI world still exist.
class ConsoleTest : public ::testing::Test {
protected:
    ConsoleTest()
        : config(ToWide(log.dir.Path()), L"cfg", false, "64x48x32", false, false, false, false),
          configScope(&config) {
        std::vector<GuiTests::GlyphSpec> glyphs;
        // Codes 32 to 126 get a glyph. The paste test relies on this font having none for the euro
        // sign or an emoji.
        for (wchar_t c = 32; c < 127; ++c) glyphs.push_back({uint16_t(c), 0, 0, 0.01f, 0.01f, 0.5f});
        log.dir.Write("console.fnt", GuiTests::FontFile(203, glyphs));
        GUIFont* font = world.gui->GetFontManager()->CreateFont(false, "console", log.dir.File("console.fnt"), nullptr);
        font->size = 4.0f;
        console = std::make_unique<Console>("data\\console\\console", "console", L"Test", 0.95f, 40.0f, 1000.0f);
    }

    // Runs one console frame of 16 ms. Each call writes all three key states, so a key given in
    // one call is up again in the next unless it is passed again.
    void Frame(bool toggle = false, bool ctrl = false, bool v = false) {
        world.controls.pressed["~"] = toggle;
        world.controls.held["LCTRL"] = ctrl;
        world.controls.pressed["V"] = v;
        world.timers.SetFrameTime(0.016f);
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
    // 48 is the height in the fixture's 64x48 mode, so the open panel of 40 units rests at 8.
    EXPECT_FLOAT_EQ(console->GetPanel()->GetPosition().y, 48.0f - 40.0f);
    ASSERT_FALSE(console->GetLineLabels().empty());
    // The labels run from newest to oldest, while GetLines has its newest line at the back.
    GUITextLabel* newest = console->GetLineLabels().front();
    EXPECT_EQ(newest->GetText(), L"hello console");
    EXPECT_FLOAT_EQ(newest->GetDefaultStyle()->color.r, 0.5f);

    Frame(true);
    EXPECT_EQ(console->GetState(), Console::StateClosing);
    // At 16 units a frame, 40 units need three frames; the fourth leaves room.
    for (int i = 0; i < 4; ++i) Frame();
    EXPECT_EQ(console->GetState(), Console::StateClosed);
    EXPECT_FALSE(console->GetPanel()->effectiveVisible);
}

TEST_F(ConsoleTest, TabCompletesNames) {
    // A single match ignores case and is written out in full, with a backslash in front and a
    // space behind.
    console->SetInput(L"UI_CONSOLE_K");
    console->HandleKey(9);
    EXPECT_EQ(console->GetInput(), L"\\ui_console_key ");
    console->SetInput(L"ui_console_s");
    console->HandleKey(9);
    EXPECT_EQ(console->GetInput(), L"\\ui_console_s");  // size and speed share this much
    // With several matches the input stops at their common part, without the space, and the
    // candidates are listed as the last two lines.
    const auto& lines = console->GetLines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[lines.size() - 2]->text, L"    \\ui_console_size");
    EXPECT_EQ(lines.back()->text, L"    \\ui_console_speed");
}

TEST_F(ConsoleTest, RunsLinesAndExit) {
    // A line is echoed with "]\" in front, and the answer follows as its own line. A setting named
    // without a value answers with its value and its default.
    console->ExecuteLine(L"ui_console_key");
    ASSERT_GE(console->GetLines().size(), 2u);
    EXPECT_EQ(console->GetLines()[0]->text, L"]\\ui_console_key");
    EXPECT_EQ(console->GetLines()[1]->text, L"'ui_console_key' is '~', default is '~'\n");
    console->ExecuteLine(L"nonsense");
    EXPECT_EQ(console->GetLines().back()->text, L"Unknown command 'nonsense'\n");
    // This key brings back the last line run, with the backslash it was echoed with; the next one,
    // 0x28, steps past the newest line to an empty input.
    console->HandleKey(0x26);
    EXPECT_EQ(console->GetInput(), L"\\nonsense");
    console->HandleKey(0x28);
    EXPECT_EQ(console->GetInput(), L"");

    // A command that waits to be carried out counts as not done, so the change from true to false
    // shows that "exit" was issued.
    ASSERT_TRUE(config.IsCommandDone("exit"));
    console->SetInput(L"exit");
    console->HandleKey(13);
    EXPECT_FALSE(config.IsCommandDone("exit"));
    EXPECT_EQ(console->GetInput(), L"");
}

// The clipboard's text is typed text from outside: appended literally, line
// breaks and other control characters dropped, characters the font cannot
// draw dropped as when typed, cut at the input's limit, never run.
TEST_F(ConsoleTest, CtrlVAppendsTheClipboardsTextAsTypedText) {
    auto owned = std::make_unique<Platform::FakeClipboard>();
    // The window takes ownership below. Moving the unique_ptr leaves the object where it is, so
    // this reference stays good.
    Platform::FakeClipboard& clipboard = *owned;
    world.window.clipboard = std::move(owned);
    Frame(true);
    for (int i = 0; i < 3; ++i) Frame();
    ASSERT_EQ(console->GetState(), Console::StateOpen);

    // No text and an empty text both leave the input alone. In "tab\there" the \t is a tab, so
    // "tabhere" is what remains. The last literal is split because a hex escape takes in all hex
    // digits after it: "\xAC2" would be read as one escape.
    const struct {
        std::optional<std::string> clipboard;
        std::wstring before, after;
    } cases[] = {
        {std::nullopt, L"abc", L"abc"},
        {std::string(), L"abc", L"abc"},
        {std::string("def"), L"abc", L"abcdef"},
        {std::string("exit\r\nui_console_key\n"), L"", L"exitui_console_key"},
        {std::string("{b}red{/b} {0}"), L"x", L"x{b}red{/b} {0}"},
        {std::string("tab\there\x7F!"), L"", L"tabhere!"},
        {std::string("1\xE2\x82\xAC" "2\xF0\x9F\x98\x80" "3"), L"", L"123"},
    };
    for (const auto& c : cases) {
        clipboard.text = c.clipboard;
        console->SetInput(c.before);
        Frame(false, true, true);
        EXPECT_EQ(console->GetInput(), c.after) << c.clipboard.value_or("(no text)");
    }
    // Pasted, nothing ran: no echo, and "exit" still waits.
    for (const auto& line : console->GetLines()) EXPECT_NE(line->text.rfind(L"]", 0), 0u) << line->text;
    EXPECT_TRUE(config.IsCommandDone("exit"));

    // Past the limit: what typing the same characters leaves, then nothing more.
    const std::string longText(600, 'w');
    console->SetInput(L"ab");
    for (char ch : longText) console->GetEditBox()->HandleKey(uint16_t(ch), true);
    const std::wstring typed = console->GetInput();
    // Fewer than 602 characters means that the limit was reached; otherwise the comparison below
    // would not test the cut.
    ASSERT_LT(typed.size(), longText.size() + 2);
    console->SetInput(L"ab");
    clipboard.text = longText;
    Frame(false, true, true);
    EXPECT_EQ(console->GetInput(), typed);
    clipboard.text = "more";
    Frame(false, true, true);
    EXPECT_EQ(console->GetInput(), typed);

    // Ctrl without V, V without Ctrl, and a closed console do nothing.
    clipboard.text = "pasted";
    // The clipboard holds text in each of these cases, so an unchanged "x" is due to the keys.
    const struct {
        bool ctrl, v;
    } keys[] = {{true, false}, {false, true}, {false, false}};
    for (const auto& k : keys) {
        console->SetInput(L"x");
        Frame(false, k.ctrl, k.v);
        EXPECT_EQ(console->GetInput(), L"x") << k.ctrl << k.v;
    }
    Frame(true);
    for (int i = 0; i < 4; ++i) Frame();
    ASSERT_EQ(console->GetState(), Console::StateClosed);
    // SetInput still works on a closed console, so the "x" shows that just the paste is ignored.
    console->SetInput(L"x");
    Frame(false, true, true);
    EXPECT_EQ(console->GetInput(), L"x");
}

}  // namespace

namespace {

TEST_F(ConsoleTest, HideClosesAnOpenConsoleAndStopsItsInput) {
    console->Hide();
    EXPECT_EQ(console->GetState(), Console::StateClosed) << "a closed console stays closed";
    Frame(true);
    for (int i = 0; i < 3; ++i) Frame();
    ASSERT_EQ(console->GetState(), Console::StateOpen);
    console->SetInput(L"g_open_map");
    // The input is emptied and the edit box disabled at once, while the panel still needs frames
    // to move out.
    console->Hide();
    EXPECT_EQ(console->GetState(), Console::StateClosing);
    EXPECT_EQ(console->GetInput(), L"");
    EXPECT_FALSE(console->GetEditBox()->enabled);
    for (int i = 0; i < 4; ++i) Frame();
    EXPECT_EQ(console->GetState(), Console::StateClosed);
}

// Its four settings point at its members: once it is deleted they keep their
// last values and reach it no more (the sanitizer sees any read or write
// into the deleted console).
TEST_F(ConsoleTest, ItsSettingsLetGoOfItWhenItIsDeleted) {
    const char* const names[] = {"ui_console_alpha", "ui_console_size", "ui_console_speed", "ui_console_key"};
    // The default is '~', so a '`' found after the deletion is the last value and not a reset one.
    config.Execute("ui_console_key `");
    std::vector<std::string> before;
    for (const char* name : names) before.push_back(config.GetValueText(name));
    EXPECT_EQ(before[3], "`");
    console.reset();
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(config.GetValueText(names[i]), before[i]);
        // Writing matters as much as reading: a setting still tied to the console would store the
        // 7 in freed memory.
        config.Execute(std::string(names[i]) + " 7");
    }
}

}  // namespace
