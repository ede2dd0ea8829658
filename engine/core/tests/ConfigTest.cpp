/*
 * Exercises the Config registry of named variables and commands by feeding it console lines and
 * reading the results back as text. MakeConfig builds a fresh registry for most tests. Owners
 * register a pointer to their own storage, which Execute, ResetVariable and Update then write
 * through, so tests check the C++ variable as well as the text. Detaching an owner keeps its value
 * for a later registration. Work such as reset_config and change tracking happens in Update, so
 * the order of Execute, Update and ClearChangedFlags matters. ScopedLog collects the errors that
 * refused registrations leave behind.
 */
#include "engine/core/Config.h"
#include "engine/core/MessageManager.h"
#include "tools/testsupport/ScopedGlobal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Kestrix;

namespace {

// The mode passed here becomes the default of v_mode, which is why lines that store nothing, and a
// reset, read back 1024x768x32 in the tests below.
std::unique_ptr<Config> MakeConfig(const std::string& mode = "1024x768x32") {
    return std::make_unique<Config>(L"", L"Game", false, mode, false, true, false, false);
}

// A log that only keeps its history, installed for one test.
class ScopedLog {
public:
    // The log is declared before the global that points to it, so it is built first and destroyed
    // last; swapping the two members would publish a log that does not exist yet.
    ScopedLog() : log_(L"test", L"test", false, false, L"") {}
    std::vector<std::wstring> Errors() const {
        std::vector<std::wstring> errors;
        for (const auto& message : log_.GetHistory()) {
            // Messages of other kinds are dropped, so an empty result means no error was logged,
            // not that nothing was logged.
            if (message->kind == MessageError) {
                errors.push_back(message->text);
            }
        }
        return errors;
    }

private:
    MessageManager log_;
    TestSupport::ScopedGlobal<MessageManager> global_{&log_};
};

// Every case runs on its own registry, so no case sees a value stored by an earlier one, and the
// value read back for a line that stores nothing is the default.
TEST(ConfigTest, ExecuteLines) {
    struct Case {
        const char* line;
        int32_t result;
        const char* name;      // the name handed back
        const char* variable;  // read back after the line
        const char* value;
    };
    // In C++ source "\\" is one backslash. Backslashes in front of a name are skipped, while two
    // of them after it start a remark that runs to the end of the line; a line with nothing else
    // is empty. Values convert leniently: for a number "-3x" stops at the x and gives -3, and
    // 99999999999 is held at 2147483647. For a switch, 2 counts as on and reads back as 1, while
    // "yes" has no leading number and gives 0.
    const Case cases[] = {
        {"v_mode 1280x1024x32", ConfigExecuted, "v_mode", "v_mode", "1280x1024x32"},
        // Names ignore case, values keep it.
        {"V_MODE 1280X1024x16", ConfigExecuted, "v_mode", "v_mode", "1280X1024x16"},
        {"v_mode", ConfigMissingValue, "v_mode", "v_mode", "1024x768x32"},
        {"  v_mode  \t ", ConfigMissingValue, "v_mode", "v_mode", "1024x768x32"},
        {"\\v_gamma 2.5", ConfigExecuted, "v_gamma", "v_gamma", "2.500000"},
        {"\\\\\\v_gamma 3", ConfigExecuted, "v_gamma", "v_gamma", "3.000000"},
        {"v_gamma 1.5 \\\\ brighter on old screens", ConfigExecuted, "v_gamma", "v_gamma", "1.500000"},
        {"v_gamma \\\\ no value", ConfigMissingValue, "v_gamma", "v_gamma", "1.000000"},
        // Any run of blanks between name and value is one separator.
        {"v_gamma  0.5", ConfigExecuted, "v_gamma", "v_gamma", "0.500000"},
        {"v_gamma \t  0.75", ConfigExecuted, "v_gamma", "v_gamma", "0.750000"},
        // Blanks inside a value stay as they are.
        {"v_mode  a  b ", ConfigExecuted, "v_mode", "v_mode", "a  b"},
        {"v_vsync 0", ConfigExecuted, "v_vsync", "v_vsync", "0"},
        {"v_vsync 2", ConfigExecuted, "v_vsync", "v_vsync", "1"},
        {"v_vsync yes", ConfigExecuted, "v_vsync", "v_vsync", "0"},
        {"r_texture_anisotropy 16", ConfigExecuted, "r_texture_anisotropy", "r_texture_anisotropy", "16"},
        {"r_texture_anisotropy -3x", ConfigExecuted, "r_texture_anisotropy", "r_texture_anisotropy", "-3"},
        {"r_texture_anisotropy 99999999999", ConfigExecuted, "r_texture_anisotropy", "r_texture_anisotropy",
         "2147483647"},
        {"no_such_name 5", ConfigUnknownName, "no_such_name", "no_such_name", ""},
        {"", ConfigEmptyLine, "", "v_mode", "1024x768x32"},
        {" \t\r\n", ConfigEmptyLine, "", "v_mode", "1024x768x32"},
        {"\\\\", ConfigEmptyLine, "", "v_mode", "1024x768x32"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        auto config = MakeConfig();
        std::string name = "untouched";
        EXPECT_EQ(config->Execute(c.line, &name), c.result);
        // An empty line has no name to hand back, so what happens to the output string is left
        // open here.
        if (c.result != ConfigEmptyLine) {
            EXPECT_EQ(name, c.name);
        }
        // Floats come back with six decimals, so "2.5" reads as 2.500000, and an unknown name
        // reads as an empty string.
        EXPECT_EQ(config->GetValueText(c.variable), c.value);
    }
}

// An empty mode falls back to 800x600x32, and an empty file name to Kestrix; with an empty folder
// the ini path is the bare file name.
TEST(ConfigTest, EngineVariablesAndFileName) {
    Config config(L"C:\\Users\\p\\Game", L"Game", false, "", false, true, false, false);
    EXPECT_EQ(config.GetIniPath(), L"C:\\Users\\p\\Game\\Game.ini");
    EXPECT_EQ(Config(L"", L"", false, "", false, false, false, false).GetIniPath(), L"Kestrix.ini");

    // This reference is taken once and must show later writes: the two Execute calls below change
    // what it reads without fetching it again.
    const EngineVariables& v = config.GetValues();
    EXPECT_EQ(v.mode, "800x600x32");
    EXPECT_TRUE(v.fullscreen);
    EXPECT_FALSE(v.widescreen);
    EXPECT_TRUE(v.vsync);
    EXPECT_EQ(v.textureAnisotropy, 1);
    config.Execute("r_use_mip_mapping 0");
    config.Execute("sc_take_screenshot_format 2");
    EXPECT_FALSE(v.useMipMapping);
    EXPECT_EQ(v.screenshotFormat, 2);

    // The old entry must be gone afterwards: the list is replaced, not appended to. Commands and
    // variables come back mixed in one alphabetical order.
    std::vector<std::string> names = {"stale"};
    config.GetVariableNames(names);
    const std::vector<std::string> expected = {
        "c_invert_mouse", "exit", "r_show_faces_edges", "r_show_faces_normals", "r_show_mip_maps",
        "r_show_octree_nodes", "r_texture_anisotropy", "r_use_mip_mapping", "reset_config",
        "sc_start_movie_record", "sc_stop_movie_record", "sc_take_screenshot", "sc_take_screenshot_format",
        "sc_take_screenshot_jpg", "sc_take_screenshot_tga", "v_brightness", "v_contrast", "v_fullscreen",
        "v_gamma", "v_mode", "v_vsync", "v_widescreen", "v_window_change_mode"};
    EXPECT_EQ(names, expected);
    // Defaults are kept as the text they were registered with and are found in any case; an
    // unknown name gives an empty string.
    EXPECT_EQ(config.GetDefault("V_MODE"), "800x600x32");
    EXPECT_EQ(config.GetDefault("v_fullscreen"), "1");
    EXPECT_EQ(config.GetDefault("nothing"), "");
}

// A command carries a done flag instead of a value. It starts done, executing its name makes it
// pending, and whoever carries it out sets it back. An unknown command counts as not done, so a
// false answer alone does not prove that one is waiting.
TEST(ConfigTest, CommandsAreIssuedAndDone) {
    auto config = MakeConfig();
    EXPECT_TRUE(config->IsCommandDone("exit"));
    EXPECT_FALSE(config->IsCommandDone("no_such_command"));

    // The words after a command are accepted and ignored, and the name matches in any case.
    EXPECT_EQ(config->Execute("EXIT now please"), ConfigExecuted);
    EXPECT_FALSE(config->IsCommandDone("exit"));
    EXPECT_EQ(config->GetValueText("exit"), "");

    config->SetCommandDone("sc_take_screenshot", false);
    EXPECT_FALSE(config->IsCommandDone("sc_take_screenshot"));
    config->SetCommandDone("sc_take_screenshot", true);
    EXPECT_TRUE(config->IsCommandDone("sc_take_screenshot"));
    config->SetCommandDone("no_such_command", false);  // nothing to issue
}

// Executing reset_config only marks it pending. Update then restores the defaults and marks it
// done, so code running earlier in the same frame still sees the old values.
TEST(ConfigTest, ResetConfigIsCarriedOutByTheNextUpdate) {
    auto config = MakeConfig();
    float alpha = 0.0f;
    // A variable registered from outside is reset along with the engine's own, and through its
    // pointer: alpha goes 0.95, 0.5 and back to 0.95.
    config->RegisterVariable("0.95", "ui_console_alpha", ConfigFloat, true, &alpha);
    config->Execute("ui_console_alpha 0.5");
    config->Execute("v_mode 640x480x16");
    config->Execute("v_brightness 0.3");
    config->Execute("reset_config");
    EXPECT_EQ(config->GetValueText("v_mode"), "640x480x16");  // not before the frame
    config->Update();
    EXPECT_EQ(config->GetValueText("v_mode"), "1024x768x32");
    EXPECT_EQ(config->GetValueText("v_brightness"), "1.000000");
    EXPECT_FLOAT_EQ(alpha, 0.95f);
    EXPECT_TRUE(config->IsCommandDone("reset_config"));
}

TEST(ConfigTest, OwnerThatComesBackGetsItsValue) {
    auto config = MakeConfig();
    float volume = -1.0f;
    // Registering writes the default into the owner's storage at once, replacing -1 with 0.8. The
    // mixed-case name is found by its lower-case form from here on.
    config->RegisterVariable("0.8", "G_Music_Volume", ConfigFloat, true, &volume);
    EXPECT_FLOAT_EQ(volume, 0.8f);
    config->Execute("g_music_volume 0.25");
    EXPECT_FLOAT_EQ(volume, 0.25f);

    config->UnregisterVariable("g_music_volume");
    // Detached: invisible to executing and listing, still known to the file.
    EXPECT_EQ(config->Execute("g_music_volume 0.5"), ConfigUnknownName);
    // After detaching, the registry must not write through the old pointer, since the owner may be
    // gone; the last value lives on as text inside the registry.
    EXPECT_FLOAT_EQ(volume, 0.25f);
    EXPECT_EQ(config->GetValueText("g_music_volume"), "0.250000");
    EXPECT_EQ(config->GetDefault("g_music_volume"), "0.8");
    std::vector<std::string> names;
    config->GetVariableNames(names);
    EXPECT_EQ(std::count(names.begin(), names.end(), "g_music_volume"), 0);

    float again = -1.0f;
    config->RegisterVariable("0.1", "g_music_volume", ConfigFloat, true, &again);
    EXPECT_FLOAT_EQ(again, 0.25f);  // the value from before, not a default
    // The first registration's default also survives, so a later reset would go to 0.8 and not to
    // the 0.1 passed here.
    EXPECT_EQ(config->GetDefault("g_music_volume"), "0.8");
}

TEST(ConfigTest, SecondRegistrationNeverWritesTheNewStorage) {
    ScopedLog log;
    auto config = MakeConfig();
    float first = 0.0f;
    config->RegisterVariable("0.5", "ui_console_alpha", ConfigFloat, true, &first);

    float sameType = 7.0f;
    // While the first owner is attached, a second one of the same type is turned away without an
    // error, and its storage keeps the 7.
    config->RegisterVariable("0.9", "ui_console_alpha", ConfigFloat, true, &sameType);
    EXPECT_FLOAT_EQ(sameType, 7.0f);
    EXPECT_TRUE(log.Errors().empty());

    // Another type is refused, attached or detached: writing a float through
    // a string would corrupt the owner's memory.
    std::string otherType = "kept";
    config->RegisterVariable("x", "ui_console_alpha", ConfigString, true, &otherType);
    config->UnregisterVariable("ui_console_alpha");
    config->RegisterVariable("x", "ui_console_alpha", ConfigString, true, &otherType);
    EXPECT_EQ(otherType, "kept");
    EXPECT_EQ(config->Execute("ui_console_alpha 0.7"), ConfigUnknownName);  // still detached
    // Two refusals, two errors: one while the variable was attached and one after it was detached.
    ASSERT_EQ(log.Errors().size(), 2u);
    EXPECT_NE(log.Errors()[0].find(L"ui_console_alpha"), std::wstring::npos);
}

// Update compares each tracked variable with the value it last recorded and raises a flag on a
// difference. The flag stays up until ClearChangedFlags, so several readers can see the same
// change.
TEST(ConfigTest, TrackedVariablesReportChanges) {
    auto config = MakeConfig();
    bool cursors = false;
    float level = 0.0f;
    std::string text;
    // The last argument turns tracking on; without it HasChanged stays false, as for v_mode below.
    config->RegisterVariable("1", "ui_custom_cursors", ConfigBool, true, &cursors, true);
    config->RegisterVariable("0.5", "t_level", ConfigFloat, false, &level, true);
    config->RegisterVariable("a", "t_text", ConfigString, false, &text, true);
    EXPECT_TRUE(config->HasChanged("ui_custom_cursors"));  // starts changed
    EXPECT_FALSE(config->HasChanged("v_mode"));             // not tracked
    EXPECT_FALSE(config->HasChanged("no_such_name"));

    config->Update();  // first look records the values
    config->ClearChangedFlags();
    config->Update();
    EXPECT_FALSE(config->HasChanged("ui_custom_cursors"));

    // These writes go straight to the owner's storage, past the registry, so Update can notice
    // them only by comparing. Registration had set cursors to true, which makes false a change.
    cursors = false;
    level = 0.50005f;  // within the tolerance
    text = "b";
    config->Update();
    EXPECT_TRUE(config->HasChanged("ui_custom_cursors"));
    EXPECT_FALSE(config->HasChanged("t_level"));
    EXPECT_TRUE(config->HasChanged("t_text"));
    config->ClearChangedFlags();
    EXPECT_FALSE(config->HasChanged("t_text"));

    // A step of about 0.1 is far beyond the tolerance that swallowed 0.00005 above.
    level = 0.6f;
    config->Update();
    EXPECT_TRUE(config->HasChanged("t_level"));

    // An owner that comes back starts changed again.
    config->ClearChangedFlags();
    config->UnregisterVariable("ui_custom_cursors");
    // A detached variable reports no change, even though it was tracked before.
    EXPECT_FALSE(config->HasChanged("ui_custom_cursors"));
    config->RegisterVariable("1", "ui_custom_cursors", ConfigBool, true, &cursors, true);
    EXPECT_TRUE(config->HasChanged("ui_custom_cursors"));
}

// Readers that keep a parsed value read it again only when the stamp moved:
// every way a value is stored must move it, and reading must not.
TEST(ConfigTest, EveryStoredValueMovesTheWriteStamp) {
    auto config = MakeConfig();
    bool flag = false;
    struct Case {
        const char* what;
        std::function<void()> write;
    };
    // The cases share one registry and run in order: t_flag must be registered before the others
    // can write it. When "resetting it" runs, the flag is already at its default of 0, so storing
    // an equal value must move the stamp too.
    const std::vector<Case> cases = {
        {"registering", [&] { config->RegisterVariable("0", "t_flag", ConfigBool, false, &flag); }},
        {"setting the text", [&] { config->SetValueText("t_flag", "1"); }},
        {"executing a line", [&] { config->Execute("t_flag 0"); }},
        {"resetting it", [&] { config->ResetVariable("t_flag"); }},
        {"resetting all", [&] { config->ResetAll(); }},
        {"its owner coming back", [&] {
             // Only the pair is measured: the stamp has to differ once the owner is back,
             // whichever of the two calls moved it.
             config->UnregisterVariable("t_flag");
             config->RegisterVariable("0", "t_flag", ConfigBool, false, &flag);
         }},
        {"another registry", [&] { MakeConfig(); }},
    };
    for (const Case& c : cases) {
        const uint64_t before = Config::GetWriteStamp();
        c.write();
        EXPECT_NE(Config::GetWriteStamp(), before) << c.what;
    }
    // No reset is pending here, so Update has nothing to store and the stamp must stand still;
    // otherwise readers would parse again every frame.
    const uint64_t before = Config::GetWriteStamp();
    config->GetValueText("t_flag");
    config->Update();
    EXPECT_EQ(Config::GetWriteStamp(), before);
}

// Three parts are needed, split at x in either case. With fewer, the whole mode falls back to
// 640x480x16, so "1024x768" does not keep its own size. Parts that are not numbers become 0, and a
// fourth part is ignored.
TEST(ConfigTest, ParseVideoModes) {
    struct Case {
        const char* text;
        uint32_t width, height, bits;
    };
    const Case cases[] = {
        {"1024x768x32", 1024, 768, 32}, {"800X600x16", 800, 600, 16}, {"1024x768", 640, 480, 16},
        {"", 640, 480, 16},             {"axbxc", 0, 0, 0},           {"1x2x3x4", 1, 2, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Seeding with 1 proves that the zeros expected for "axbxc" were really written.
        uint32_t width = 1, height = 1, bits = 1;
        ParseVideoMode(c.text, &width, &height, &bits);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
        EXPECT_EQ(bits, c.bits);
    }
    uint32_t height = 0;
    // A null output is skipped, so a caller can ask for the height alone.
    ParseVideoMode("1920x1080x32", nullptr, &height, nullptr);
    EXPECT_EQ(height, 1080u);
}

}  // namespace
