/*
 * Drives Config through load and save cycles against a real Game.ini in a temporary folder. Each
 * test writes the file or leaves it out, builds a Config and loads it, then checks the bytes on
 * disk, the values reached or both. The fixture publishes a file manager and a log as globals for
 * the length of a test, and failures are noticed by counting the error messages in the log's
 * history.
 */
#include "engine/core/Config.h"
#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "platform/system/System.h"
#include "tools/testsupport/ScopedGlobal.h"
#include "tools/testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace Kestrix;

namespace {

// A folder with a file manager and a history-only log, and a configuration
// "Game.ini" in its "cfg" sub-folder.
class ConfigFileTest : public ::testing::Test {
protected:
    ConfigFileTest()
        : files_(FromUtf8(dir_.Path()), false), log_(L"test", L"test", false, false, L"") {}

    // The folder is passed with a backslash, while dir_ reaches the same file as cfg/Game.ini;
    // both spellings have to lead to one place.
    std::unique_ptr<Config> MakeConfig(bool forceMode = false, const std::string& mode = "1024x768x32") {
        return std::make_unique<Config>(FromUtf8(dir_.Path()) + L"\\cfg", L"Game", forceMode, mode, false, true,
                                        false, false);
    }
    std::string IniBytes() const { return dir_.Read("cfg/Game.ini"); }
    void WriteIni(const std::string& bytes) const { dir_.Write("cfg/Game.ini", bytes); }
    size_t ErrorCount() const {
        size_t count = 0;
        for (const auto& message : log_.GetHistory()) {
            count += message->kind == MessageError ? 1 : 0;
        }
        return count;
    }

    // Member order matters: files_ is built from the path of dir_, and the two ScopedGlobal
    // members come last so that they are destroyed before the objects they publish.
    TestSupport::TempDir dir_;
    FileManager files_;
    MessageManager log_;
    TestSupport::ScopedGlobal<FileManager> filesGlobal_{&files_};
    TestSupport::ScopedGlobal<MessageManager> logGlobal_{&log_};
};

// The exact file expected from an untouched Config, sorted by name and with floats at six
// decimals. The v_mode line repeats the default mode of MakeConfig, so the two must change
// together.
const char kDefaultLines[] =
    "c_invert_mouse 0\r\n"
    "r_show_faces_edges 0\r\n"
    "r_show_faces_normals 0\r\n"
    "r_show_mip_maps 0\r\n"
    "r_show_octree_nodes 0\r\n"
    "r_texture_anisotropy 1\r\n"
    "r_use_mip_mapping 1\r\n"
    "sc_take_screenshot_format 0\r\n"
    "v_brightness 1.000000\r\n"
    "v_contrast 1.000000\r\n"
    "v_fullscreen 1\r\n"
    "v_gamma 1.000000\r\n"
    "v_mode 1024x768x32\r\n"
    "v_vsync 1\r\n"
    "v_widescreen 0\r\n";

TEST_F(ConfigFileTest, SaveWritesEverySavedVariableInNameOrder) {
    auto config = MakeConfig();
    config->Load();
    config->Save();
    EXPECT_EQ(IniBytes(), kDefaultLines);
    EXPECT_FALSE(Platform::FileExists(dir_.File("cfg/Game.ini.tmp")));
    EXPECT_EQ(ErrorCount(), 0u);
}

TEST_F(ConfigFileTest, SaveKeepsDetachedAndUnclaimedSettings) {
    // No variable claims this first line, so Save must return it verbatim, with its capitals,
    // double blank and remark, yet sort it as g_voice_volume, after g_music_volume.
    WriteIni("\\G_Voice_Volume  0.3 \\\\ quieter\r\nv_brightness 0.5\r\n");
    auto config = MakeConfig();
    config->Load();

    float music = 0.0f;
    bool statistics = false;
    std::string goTo;
    config->RegisterVariable("1.0", "g_music_volume", ConfigFloat, true, &music);
    config->RegisterVariable("0", "d_show_statistics", ConfigBool, true, &statistics);
    // Registered with false as its fourth argument, so the value it gets below must not appear in
    // the file.
    config->RegisterVariable("", "g_go_to", ConfigString, false, &goTo);
    config->Execute("g_music_volume 0.25");
    config->Execute("d_show_statistics 1");
    config->Execute("g_go_to harbour");
    config->UnregisterVariable("d_show_statistics");  // its owner is gone
    config->Save();

    std::string expected = kDefaultLines;
    expected.insert(0,
                    "c_invert_mouse 0\r\n"
                    "d_show_statistics 1\r\n"
                    "g_music_volume 0.250000\r\n"
                    "\\G_Voice_Volume  0.3 \\\\ quieter\r\n");
    // The inserted block brings its own c_invert_mouse line. Searching from offset 5 skips that
    // one and finds the original, whose 18 bytes include the line end.
    expected.erase(expected.find("c_invert_mouse 0\r\n", 5), 18);
    expected.replace(expected.find("v_brightness 1.000000"), 21, "v_brightness 0.500000");
    EXPECT_EQ(IniBytes(), expected);
}

TEST_F(ConfigFileTest, LoadExecutesLinesAndWaitsForLateOwners) {
    // Covers a name in capitals, a leading backslash with a remark, a name without a value, a
    // repeated name, a bare line feed and an empty line.
    WriteIni(
        "V_MODE 1280x1024x32\r\n"
        "\\v_gamma 1.5 \\\\ remark\r\n"
        "v_vsync\r\n"
        "g_sound_volume 0.4\r\n"
        "g_sound_volume 0.9\n"
        "\r\n");
    auto config = MakeConfig();
    config->Execute("r_use_mip_mapping 0");  // reset by the load
    config->Load();
    const EngineVariables& v = config->GetValues();
    EXPECT_EQ(v.mode, "1280x1024x32");
    EXPECT_FLOAT_EQ(v.gamma, 1.5f);
    // The default is 1 as well, so this shows that a name without a value does not switch the
    // variable off.
    EXPECT_TRUE(v.vsync);
    EXPECT_TRUE(v.useMipMapping);

    // The first line for a name that registers later takes effect then, once.
    float sound = 0.0f;
    config->RegisterVariable("1.0", "g_sound_volume", ConfigFloat, true, &sound);
    // 0.4 has to win over both the later 0.9 line and the registered default of 1.0.
    EXPECT_FLOAT_EQ(sound, 0.4f);
    config->Execute("g_sound_volume 0.6");
    config->UnregisterVariable("g_sound_volume");
    float again = 0.0f;
    config->RegisterVariable("1.0", "g_sound_volume", ConfigFloat, true, &again);
    // The value held when the first owner left comes back, neither the 0.4 from the file nor the
    // default.
    EXPECT_FLOAT_EQ(again, 0.6f);
    EXPECT_EQ(ErrorCount(), 0u);
}

TEST_F(ConfigFileTest, LoadReadsAFileWithAByteOrderMark) {
    // The last hex escape ends at v because v is no hex digit; a name starting with a to f would
    // be drawn into it. If the mark stuck to the first name, the mode would stay at its default.
    WriteIni("\xEF\xBB\xBFv_mode 800x600x16\r\nv_vsync 0\r\n");
    auto config = MakeConfig();
    config->Load();
    EXPECT_EQ(config->GetValues().mode, "800x600x16");
    EXPECT_FALSE(config->GetValues().vsync);
}

TEST_F(ConfigFileTest, ForcedDefaultsWinOverTheFile) {
    struct Case {
        bool force;
        const char* modeText;
        const char* mode;
    };
    // An empty mode text cannot be forced: the file's mode stays.
    const Case cases[] = {{true, "1024x768x32", "1024x768x32"}, {true, "", "640x480x16"},
                          {false, "1024x768x32", "640x480x16"}};
    WriteIni("v_mode 640x480x16\r\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.modeText);
        // Each case gets a fresh Config but shares one file, which works because nothing here
        // saves.
        auto config = MakeConfig(c.force, c.modeText);
        config->Load();
        EXPECT_EQ(config->GetValues().mode, c.mode);
    }
}

TEST_F(ConfigFileTest, MissingFileKeepsDefaultsQuietly) {
    auto config = MakeConfig();
    config->Load();
    EXPECT_EQ(config->GetValues().mode, "1024x768x32");
    EXPECT_EQ(ErrorCount(), 0u);
    // Loading alone must not create the file.
    EXPECT_FALSE(Platform::FileExists(dir_.File("cfg/Game.ini")));
}

TEST_F(ConfigFileTest, FailedSaveLeavesTheOldFileWhole) {
    const std::string old = "v_mode 800x600x32\r\n";
    WriteIni(old);
    // A folder where the temporary file would go makes the write fail.
    ASSERT_TRUE(Platform::CreateFolders(dir_.File("cfg/Game.ini.tmp")));
    auto config = MakeConfig();
    config->Load();
    // Makes the value in memory differ from the file, so unchanged bytes below prove that nothing
    // was written.
    config->Execute("v_mode 1600x1200x32");
    config->Save();
    EXPECT_EQ(IniBytes(), old);
    // Stops the test on a mismatch, since back() below needs a history that is not empty.
    ASSERT_EQ(ErrorCount(), 1u);
    const std::wstring& text = log_.GetHistory().back()->text;
    EXPECT_EQ(text.substr(0, 1), L"\n");
    EXPECT_EQ(text.substr(text.size() - 1), L"!");

    ASSERT_TRUE(Platform::DeleteTree(dir_.File("cfg/Game.ini.tmp")));
    // The same Config saves once the obstacle is gone, so the failed attempt must not have lost
    // the new mode.
    config->Save();
    EXPECT_NE(IniBytes().find("v_mode 1600x1200x32\r\n"), std::string::npos);
}

TEST_F(ConfigFileTest, SavedValuesComeBackOnTheNextRun) {
    {
        // This Config is destroyed before the second one is made, so the values can pass between
        // them just through the file.
        auto config = MakeConfig();
        config->Load();
        std::string key;
        config->RegisterVariable("`", "ui_console_key", ConfigString, true, &key);
        config->Execute("ui_console_key  Page  Down ");
        config->Execute("v_contrast 0.125");
        config->Execute("r_texture_anisotropy -4");
        // A zero byte cannot live in a text line: the value is cut there
        // rather than the whole save refused.
        key.assign("Home\0End", 8);
        config->Save();
        EXPECT_EQ(ErrorCount(), 0u);
        // Replaces the cut value, and the second save writes the text checked below, including its
        // double blank.
        key = "Page  Down";
        config->Save();
    }
    auto config = MakeConfig();
    config->Load();
    std::string key;
    // Registered after the load, so the saved text has to replace the default given here.
    config->RegisterVariable("`", "ui_console_key", ConfigString, true, &key);
    EXPECT_EQ(key, "Page  Down");
    // 0.125 fits in six decimals and is exact in binary, so the trip through text loses nothing.
    EXPECT_FLOAT_EQ(config->GetValues().contrast, 0.125f);
    EXPECT_EQ(config->GetValues().textureAnisotropy, -4);
}

}  // namespace
