/*
 * Checks how a registry-style key and value name become a lookup in an ini file under the user's
 * configuration folder. The fixture points XDG_CONFIG_HOME at a temporary folder before the test
 * body runs, so the path mapping and the reads both resolve there, and restores the variable
 * afterwards. The test first checks the path a key maps to, then writes a file at that path and
 * reads it through a table of names.
 */
#include "gametools/RegistryString.h"

#include "engine/core/PathUtils.h"
#include "engine/core/StringUtils.h"
#include "tools/testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace GameTools;

namespace {

// Points the user's configuration folder at a fresh folder for one test.
class RegistryStringTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The value is copied before setenv runs, because the pointer from getenv may not survive
        // a change to the environment. The comma keeps both assignments under the if.
        if (const char* old = std::getenv("XDG_CONFIG_HOME")) saved_ = old, hadOld_ = true;
        setenv("XDG_CONFIG_HOME", dir.Path().c_str(), 1);
    }
    void TearDown() override {
        // An empty saved_ could mean either an empty variable or none, so hadOld_ decides between
        // restoring and unsetting.
        if (hadOld_) setenv("XDG_CONFIG_HOME", saved_.c_str(), 1);
        else unsetenv("XDG_CONFIG_HOME");
    }

    TestSupport::TempDir dir;
    std::string saved_;
    bool hadOld_ = false;
};

const std::wstring kKey = L"SOFTWARE\\Stargazer Works\\The Stargazer's House";

}  // namespace

TEST_F(RegistryStringTest, ValuesComeFromTheGamesSettingsFile) {
    // The leading SOFTWARE is dropped, in either case of letters, and the remaining parts become
    // folders.
    EXPECT_EQ(Kestrix::ToNativePath(RegistrySettingsPath(kKey)),
              dir.Path() + "/Stargazer Works/The Stargazer's House/settings.ini");
    // Nothing in the key leads the file out of the configuration folder.
    EXPECT_EQ(Kestrix::ToNativePath(RegistrySettingsPath(L"software\\..\\..\\x\\.\\y")), dir.Path() + "/x/y/settings.ini");

    // The commented Version=1 stands before the real one, so reading 102 proves the comment was
    // skipped. The explicit length 9 on the last piece keeps the bytes after the embedded NUL,
    // which a plain literal would lose.
    dir.Write("Stargazer Works/The Stargazer's House/settings.ini",
              "# written by the installer\n"
              "InstallPath = /opt/stargazer/\r\n"
              "; Version=1\n"
              "Version=102\n"
              "Empty=\n"
              "Long=" + std::string(4095, 'a') + "\n"
              "TooLong=" + std::string(4096, 'a') + "\n"
              "Caf\xC3\xA9=\xC3\xA9t\xC3\xA9\n" + std::string("Nul2=a\0b\n", 9));
    struct Case {
        int32_t root;
        const wchar_t* name;
        bool found;
        std::wstring value;
    };
    // Names match without regard to case, and the odd root 7 shows that the root does not affect
    // the result. The longest value accepted is 4095 characters; one more reads as not found.
    const std::vector<Case> cases = {
        {RegistryLocalMachine, L"InstallPath", true, L"/opt/stargazer/"},
        {RegistryCurrentUser, L"installpath", true, L"/opt/stargazer/"},
        {7, L"Version", true, L"102"},
        {RegistryCurrentUser, L"Empty", true, L""},
        {RegistryCurrentUser, L"Long", true, std::wstring(4095, L'a')},
        {RegistryCurrentUser, L"TooLong", false, L"untouched"},
        {RegistryCurrentUser, L"Nul2", true, L"a"},
        {RegistryCurrentUser, L"Caf\u00e9", true, L"\u00e9t\u00e9"},
        {RegistryCurrentUser, L"Missing", false, L"untouched"},
        {RegistryCurrentUser, L"", false, L"untouched"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Kestrix::ToUtf8(c.name));
        // A marker value tells a present but empty entry, which clears the string, from a failed
        // read, which must leave it as it was.
        std::wstring value = L"untouched";
        EXPECT_EQ(ReadRegistryString(c.root, value, c.name, kKey), c.found);
        EXPECT_EQ(value, c.value);
    }

    // A machine without the key at all.
    std::wstring value = L"untouched";
    EXPECT_FALSE(ReadRegistryString(RegistryLocalMachine, value, L"InstallPath", L"SOFTWARE\\Nobody\\Nothing"));
    EXPECT_EQ(value, L"untouched");
}
