// The developer's tools of the game object: who may use the console, the
// typed phrase that switches cheat mode on, the time keys, the diagnostic
// commands and the statistics overlay.

#include "engine/Console.h"
#include "engine/core/Config.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/core/TimerManager.h"
#include "engine/gui/GUITextLabel.h"
#include "gameframework/tests/GameTestWorld.h"
#include "tools/testsupport/TempDir.h"

#include <gtest/gtest.h>

using namespace FrameworkTests;

namespace {

// One frame with these keys going down.
void Type(GameWorld& world, std::initializer_list<const char*> keys) {
    for (const char* key : keys) world.input->nextPressed.insert(key);
    world.Frame();
}

// One run of typing. Each inner list holds the keys that go down together in one frame, and buffer
// is what must remain after the last of them.
struct Typing {
    const char* what;
    std::vector<std::vector<const char*>> frames;
    const char* buffer;
    bool cheatMode;
};

// The buffer holds the part of the phrase matched so far, in lower case, and takes at most one key
// a frame. A key that occurs in the phrase but is not the next one clears it: after "u ", "O"
// comes where "G" is due and leaves nothing. "X" occurs nowhere in the phrase, so it leaves "u"
// standing and the blank after it still counts. Completing the phrase empties the buffer as well,
// which is why the first case expects no letters but cheat mode on.
TEST(DeveloperConsole, TypedKeysFillTheBufferAndThePhraseSwitchesCheatModeOn) {
    const Typing cases[] = {
        {"the whole phrase",
         {{"U"}, {"SPACE"}, {"G"}, {"O"}, {"SPACE"}, {"S"}, {"L"}, {"U"}, {"M"}, {"B"}, {"E"}, {"R"}},
         "",
         true},
        {"a beginning", {{"U"}, {"SPACE"}, {"G"}}, "u g", false},
        {"a wrong letter restarts", {{"U"}, {"SPACE"}, {"O"}}, "", false},
        {"the first letter starts anew", {{"U"}, {"SPACE"}, {"G"}, {"U"}}, "u", false},
        {"a key outside the phrase adds nothing", {{"U"}, {"X"}, {"SPACE"}}, "u ", false},
        {"not beginning with the first letter", {{"G"}, {"O"}}, "", false},
        // "U" comes before "G" in the phrase, so of the two only "U" counts.
        {"two keys in a frame: the first watched one", {{"G", "U"}}, "u", false},
        {"a blank is watched last", {{"U"}, {"SPACE"}, {"SPACE", "G"}}, "u g", false},
    };
    for (const Typing& c : cases) {
        SCOPED_TRACE(c.what);
        // A new world for each case, so that neither typed letters nor cheat mode carry over from
        // the case before.
        GameWorld world;
        world.UseProfile(L"player");
        world.Frame();
        // This profile does not open the console by itself, so a console found open below was
        // opened by the phrase.
        ASSERT_FALSE(Kestrix::Console::Get()->enabled);
        for (const auto& frame : c.frames) {
            for (const char* key : frame) world.input->nextPressed.insert(key);
            world.Frame();
        }
        EXPECT_EQ(world.game->GetTypedLetters(), c.buffer);
        EXPECT_EQ(world.game->IsCheatMode(), c.cheatMode);
        EXPECT_EQ(Kestrix::Console::Get()->enabled, c.cheatMode);
    }
}

TEST(DeveloperConsole, CheatModePrintsItsBannerAndGoesOffOnCommand) {
    GameWorld world;
    world.UseProfile(L"player");
    world.Frame();
    // One key per frame, since of several keys in a frame only one would count. The last letter is
    // typed apart from the others, just before the banner is read.
    for (const char* key : {"U", "SPACE", "G", "O", "SPACE", "S", "L", "U", "M", "B", "E"}) Type(world, {key});
    Type(world, {"R"});
    const std::vector<std::wstring> banner = {L"",
                                              L"---------------------------------------",
                                              L"- CHEAT MODE ON",
                                              L"---------------------------------------",
                                              L"- Key \"~\" - toggle console",
                                              L"- Console command \"g_disable_cheats\" - cheat mode off"};
    EXPECT_EQ(world.LoggedLines(Kestrix::MessageHighlight), banner);
    // With a current profile the console is still open a frame after the phrase was completed.
    world.Frame();
    EXPECT_TRUE(Kestrix::Console::Get()->enabled);

    // Marking a command as not done is how these tests issue it; the next frame finds it waiting
    // and carries it out.
    Kestrix::Config::Get()->SetCommandDone("g_disable_cheats", false);
    world.Frame();
    EXPECT_FALSE(world.game->IsCheatMode());
    // Cheat mode ends in the frame that handles the command. The console is given one more frame
    // to close.
    world.Frame();
    EXPECT_FALSE(Kestrix::Console::Get()->enabled);
}

// Cheat mode can be switched on with no current profile, but then the console does not stay open:
// it is enabled at the end of the frame that completes the phrase and disabled again by the
// following one.
TEST(DeveloperConsole, PhraseWithoutAProfileOpensTheConsoleForOneFrameOnly) {
    GameWorld world;
    world.Frame();
    for (const char* key : {"U", "SPACE", "G", "O", "SPACE", "S", "L", "U", "M", "B", "E", "R"}) Type(world, {key});
    EXPECT_TRUE(world.game->IsCheatMode());
    EXPECT_TRUE(Kestrix::Console::Get()->enabled);
    world.Frame();
    EXPECT_FALSE(Kestrix::Console::Get()->enabled);
}

// One pairing of the configured developer name with the current profile, and whether the console
// must be open.
struct Gate {
    const wchar_t* setting;  // null: the default
    const wchar_t* profile;  // null: no current profile
    bool enabled;
};

// The profile name has to match exactly, capitals included: "Quillomarsh" does not pass for
// "quillomarsh". A name in the settings replaces the default instead of joining it, so with
// "devname" configured the default name no longer opens the console.
TEST(DeveloperConsole, TheDeveloperProfileNameOfTheSettingsOpensTheConsole) {
    const Gate cases[] = {
        {nullptr, L"quillomarsh", true}, {nullptr, L"Quillomarsh", false}, {nullptr, L"player", false},
        {nullptr, nullptr, false},       {L"", L"quillomarsh", false},     {L"devname", L"devname", true},
        {L"devname", L"quillomarsh", false},
    };
    for (const Gate& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.setting ? Kestrix::ToNarrow(c.setting) : "(default)") << " / "
                                        << (c.profile ? Kestrix::ToNarrow(c.profile) : "(none)"));
        // Must exist before the settings are written and read, so that both go to the test's own
        // folders.
        ScopedUserFolders folders;
        if (c.setting) {
            folders.Dir().Write("XDG_CONFIG_HOME/Tovrin/Quorvane/settings.ini",
                                "DeveloperProfile=" + Kestrix::ToUtf8(c.setting) + "\n");
        }
        const GameFramework::DeveloperSettings read = GameFramework::ReadDeveloperSettings(L"SOFTWARE\\Tovrin\\Quorvane");
        GameWorld world(&read);
        if (c.profile) world.UseProfile(c.profile);
        world.Frame();
        EXPECT_EQ(Kestrix::Console::Get()->enabled, c.enabled);
        // A second frame shows that the answer lasts, unlike the console that a phrase without a
        // profile opens for a single frame.
        world.Frame();
        EXPECT_EQ(Kestrix::Console::Get()->enabled, c.enabled);
    }
}

// The phrase is lower-cased on reading, so "Ab C" becomes "ab c". A character that cannot be used
// drops the whole phrase, not just itself: "a-b" does not turn into "ab". Settings that do not
// mention the phrase leave the default in force.
TEST(DeveloperConsole, CheatPhraseComesFromTheSettingsAndEmptyTurnsItOff) {
    ScopedUserFolders folders;
    const std::string settings = "XDG_CONFIG_HOME/Tovrin/Quorvane/settings.ini";
    folders.Dir().Write(settings, "CheatPhrase=Ab C\n");
    EXPECT_EQ(GameFramework::ReadDeveloperSettings(L"SOFTWARE\\Tovrin\\Quorvane").cheatPhrase, "ab c");
    folders.Dir().Write(settings, "CheatPhrase=a-b\n");
    EXPECT_EQ(GameFramework::ReadDeveloperSettings(L"SOFTWARE\\Tovrin\\Quorvane").cheatPhrase, "");
    folders.Dir().Write(settings, "other=1\n");
    EXPECT_EQ(GameFramework::ReadDeveloperSettings(L"SOFTWARE\\Tovrin\\Quorvane").cheatPhrase, "u go slumber");

    GameFramework::DeveloperSettings off;
    // With no phrase to match, typing the default one must neither switch cheat mode on nor leave
    // letters in the buffer.
    off.cheatPhrase.clear();
    GameWorld world(&off);
    world.UseProfile(L"player");
    for (const char* key : {"U", "SPACE", "G", "O", "SPACE", "S", "L", "U", "M", "B", "E", "R"}) Type(world, {key});
    EXPECT_FALSE(world.game->IsCheatMode());
    EXPECT_EQ(world.game->GetTypedLetters(), "");
}

// The arrows work only with both modifiers held and the console enabled here by the developer
// profile. A new speed shows in the frame time one frame after the key, so each step types a key,
// checks the speed, runs another frame and then checks the time.
TEST(DeveloperConsole, FrozenTimeRunsOneSteppedFrameAtATime) {
    GameWorld world;
    world.UseProfile(L"quillomarsh");
    // Held keys are set once and stay down over the following frames, while Type gives the pressed
    // ones anew for each frame.
    world.input->nextHeld = {"LSHIFT", "LALT"};
    Kestrix::TimerManager* timers = Kestrix::TimerManager::Get();
    world.Frame();
    ASSERT_TRUE(Kestrix::Console::Get()->enabled);
    EXPECT_GT(timers->GetFrameTime(), 0.0f);

    Type(world, {"UPARROW"});
    EXPECT_EQ(timers->GetSpeed(), 0.0f);
    world.Frame();
    EXPECT_EQ(timers->GetFrameTime(), 0.0f);

    // Up on frozen time sets the speed to 1 for a single frame. That frame has a time above zero
    // and puts the speed back to 0, so the one after it stands still again.
    Type(world, {"UPARROW"});
    EXPECT_EQ(timers->GetSpeed(), 1.0f);
    world.Frame();
    EXPECT_GT(timers->GetFrameTime(), 0.0f) << "the one stepped frame";
    EXPECT_EQ(timers->GetSpeed(), 0.0f);
    world.Frame();
    EXPECT_EQ(timers->GetFrameTime(), 0.0f);

    Type(world, {"LEFTARROW"});
    EXPECT_FLOAT_EQ(timers->GetSpeed(), 0.1f);
    // Right wins when both go down together: the speed becomes 5, not the 1 that down gives alone
    // in the next step.
    Type(world, {"RIGHTARROW", "DOWNARROW"});
    EXPECT_FLOAT_EQ(timers->GetSpeed(), 5.0f);
    Type(world, {"DOWNARROW"});
    EXPECT_FLOAT_EQ(timers->GetSpeed(), 1.0f);

    // Without both modifiers held the arrows leave time alone.
    world.input->nextHeld = {"LSHIFT"};
    Type(world, {"UPARROW"});
    EXPECT_FLOAT_EQ(timers->GetSpeed(), 1.0f);
}

TEST(DeveloperConsole, DiagnosticCommandsAnswerInTheLog) {
    GameWorld world;
    world.Frame();
    Kestrix::Config* config = Kestrix::Config::Get();
    // All three commands are issued before the one frame that answers them. The answers have a
    // fixed layout: a line for video memory, four counts, then one line per texture.
    config->SetCommandDone("d_get_manages_occupation", false);
    config->SetCommandDone("d_get_loaded_textures", false);
    config->SetCommandDone("d_get_used_video_memory_size", false);
    world.Frame();
    const std::vector<std::wstring> lines = world.LoggedLines(Kestrix::MessagePlain);
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[0].rfind(L"Video Memory Used: ", 0), 0u);
    EXPECT_EQ(lines[0].substr(lines[0].size() - 3), L" Mb");
    // The text ends in two digits and " Mb", five characters, so the point is the sixth from the
    // end: in "1.25 Mb", seven long, it stands at index 1.
    EXPECT_EQ(lines[0][lines[0].size() - 6], L'.') << "two decimals";
    EXPECT_EQ(lines[1].rfind(L"Shader count: ", 0), 0u);
    EXPECT_EQ(lines[2].rfind(L"Textures count: ", 0), 0u);
    EXPECT_EQ(lines[3].rfind(L"Models count: ", 0), 0u);
    EXPECT_EQ(lines[4], L"Sounds count: 0");
    // "Textures count: " is 16 characters long, so the number starts there.
    const size_t textures = std::stoul(lines[2].substr(16));
    // Ties the count to the list: with 3 textures there must be 8 lines, no more.
    ASSERT_EQ(lines.size(), 5 + textures);
    ASSERT_GE(textures, 1u) << "the console's picture at least";
    uint64_t previous = 0;
    for (size_t i = 0; i < textures; ++i) {
        const std::wstring& line = lines[5 + i];
        const std::wstring number = Kestrix::UIntToWString(static_cast<uint32_t>(i), 5);
        EXPECT_EQ(line.rfind(L"Texture " + number + L": ", 0), 0u) << Kestrix::ToNarrow(line);
        const size_t at = line.find(L"(used memory: ");
        ASSERT_NE(at, std::wstring::npos);
        // "(used memory: " is 14 characters long, and stoull stops at the first character that is
        // not a digit, so whatever follows the number does no harm.
        const uint64_t size = std::stoull(line.substr(at + 14));
        EXPECT_GE(size, previous) << "smallest first";
        previous = size;
    }
    world.Frame();
    EXPECT_TRUE(world.LoggedLines(Kestrix::MessagePlain).empty()) << "each command answers once";
}

// The label exists from the start and is only shown or hidden. The variable is looked at in the
// frame, so a change to it appears after the next one.
TEST(DeveloperConsole, StatisticsShowWhileTheVariableIsSet) {
    GameWorld world;
    Kestrix::GUITextLabel* label = world.game->GetStatisticsLabel();
    ASSERT_TRUE(label);
    world.Frame();
    EXPECT_FALSE(label->visible);
    Kestrix::Config::Get()->SetValueText("d_show_statistics", "1");
    world.Frame();
    EXPECT_TRUE(label->visible);
    const std::wstring text = label->GetText();
    EXPECT_EQ(text.rfind(L"FPS: ", 0), 0u);
    // Searching with the line break in front makes sure that each count begins a line of its own.
    EXPECT_NE(text.find(L"\nModel count: "), std::wstring::npos);
    EXPECT_NE(text.find(L"\nTriangle count: "), std::wstring::npos);
    Kestrix::Config::Get()->SetValueText("d_show_statistics", "0");
    world.Frame();
    EXPECT_FALSE(label->visible);
}

}  // namespace
