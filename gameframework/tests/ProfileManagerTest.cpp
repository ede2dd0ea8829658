// The profile list on disk: file names made from players' names, profiles
// found, sorted, created and deleted, damaged ones moved aside.

#include "engine/core/Error.h"
#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/core/PathUtils.h"
#include "engine/core/StringUtils.h"
#include "engine/core/math/Random.h"
#include "questengine/progress/ProfileNames.h"
#include "gameframework/tests/ProfileTestSupport.h"
#include "tools/testsupport/TempDir.h"
#include "tools/testsupport/engine/HeadlessEngine.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using FrameworkTests::TestProfile;
using FrameworkTests::TestProfileManager;
using GameFramework::ProfileBase;

// Google Test makes this fixture anew for each test, and with it the engine whose data folder
// holds the profiles. Two managers in one test share only that folder, so a second one over
// SaveFolder() plays the part of the next start.
class ProfileManagerTest : public ::testing::Test {
protected:
    // The digits in the file names come from the random generator, so a fixed seed repeats them
    // from run to run. The destructor sets it again after tests that change the seed.
    ProfileManagerTest() { Kestrix::SetRandomSeed(1235); }
    ~ProfileManagerTest() override { Kestrix::SetRandomSeed(1235); }

    std::wstring SaveFolder() const { return Kestrix::FromUtf8(engine.DataPath() + "/save"); }
    std::string Disk(const std::string& name) const { return engine.DataPath() + "/save/" + name; }
    bool OnDisk(const std::string& name) const { return TestSupport::ReadFile(Disk(name)).size() > 0; }

    // Keeps the manager's own order, so comparing the result checks the sorting as well as the
    // contents.
    std::vector<std::wstring> Names(const TestProfileManager& manager) const {
        std::vector<std::wstring> names;
        for (const auto& profile : manager.GetProfiles()) names.push_back(profile->GetDisplayName());
        return names;
    }

    TestSupport::HeadlessEngine engine;
};

TEST_F(ProfileManagerTest, FileNamesAreMadeOfTheNamesLetters) {
    struct Case {
        const wchar_t* name;
        const wchar_t* display;
        const char* pattern;  // of the file name
    };
    // Letters are lowered, all but a to z is dropped, and "_" with digits fills the stem up to 16
    // characters: "anna_" leaves 11 digits, "annasmith_" 6 and "abcdefghijklmn_" 1. Fifteen
    // letters leave no room for "_" and a digit and stand alone. The ë is dropped, not turned into
    // e, and "42 !" has no letters, so "_" and 15 digits remain. The display name loses only its
    // outer spaces.
    const Case cases[] = {
        {L"  Anna  ", L"Anna", "anna_[0-9]{11}\\.upf"},
        {L"Anna Smith", L"Anna Smith", "annasmith_[0-9]{6}\\.upf"},
        {L"Abcdefghijklmn", L"Abcdefghijklmn", "abcdefghijklmn_[0-9]\\.upf"},
        {L"Abcdefghijklmno", L"Abcdefghijklmno", "abcdefghijklmno\\.upf"},
        {L"Zoë-2", L"Zoë-2", "zo_[0-9]{13}\\.upf"},
        {L"42 !", L"42 !", "_[0-9]{15}\\.upf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Kestrix::ToUtf8(c.name));
        TestProfile profile(SaveFolder(), ProfileBase::ModeNew, c.name);
        EXPECT_EQ(profile.GetDisplayName(), c.display);
        EXPECT_TRUE(std::regex_match(Kestrix::ToUtf8(profile.GetFileName()), std::regex(c.pattern)))
            << Kestrix::ToUtf8(profile.GetFileName());
        // Holds the path of the file, whatever its name says. The profile's folder is the same
        // path without ".upf", which the tests below rely on when they cut four characters off a
        // file name to get the stem.
        std::wstring folder = profile.GetFilePath(profile.GetFileName());
        EXPECT_EQ(profile.GetProfileFolder() + L".upf", folder);
    }
    EXPECT_EQ(GameFramework::KeepLowercaseLettersWide(L"Zoë-2 ÄbC"), L"zobc");

    // A name too long for the file is cut when the profile is made.
    TestProfile longName(SaveFolder(), ProfileBase::ModeNew, std::wstring(300, L'x'));
    EXPECT_EQ(longName.GetDisplayName(), std::wstring(254, L'x'));
}

// A name is taken while its file or the folder of its stem exists; a long
// name whose one form is taken gets "_" and digits like a short one.
TEST_F(ProfileManagerTest, ATakenFileNameIsNeverReused) {
    // Written before the profile is made and unknown to any manager, so the name can only be
    // refused by looking at the disk. The new stem gets "_" and six digits and so goes past the
    // usual 16 characters.
    engine.Write("save/profiles/abcdefghijklmnop.upf", "someone");
    TestProfile sixteen(SaveFolder(), ProfileBase::ModeNew, L"Abcdefghijklmnop");
    EXPECT_TRUE(std::regex_match(Kestrix::ToUtf8(sixteen.GetFileName()),
                                 std::regex("abcdefghijklmnop_[0-9]{6}\\.upf")));

    // The same seed is set before both attempts, so the second draws the digits of the first,
    // meets the folder written in between and has to draw again. Without it the two names would
    // almost surely differ anyway and the check would prove nothing.
    Kestrix::SetRandomSeed(77);
    const std::wstring first = TestProfile(SaveFolder(), ProfileBase::ModeNew, L"Anna").GetFileName();
    std::wstring stem = first.substr(0, first.size() - 4);
    engine.Write("save/profiles/" + Kestrix::ToNarrow(stem) + "/achievements", "x");
    Kestrix::SetRandomSeed(77);
    const std::wstring second = TestProfile(SaveFolder(), ProfileBase::ModeNew, L"Anna").GetFileName();
    EXPECT_NE(second, first);
    EXPECT_EQ(second.size(), first.size());

    // Fourteen letters leave one digit: ten names, then the longer form.
    for (int i = 0; i < 10; ++i) engine.Write("save/profiles/abcdefghijklmn_" + std::to_string(i) + ".upf", "x");
    TestProfile eleventh(SaveFolder(), ProfileBase::ModeNew, L"Abcdefghijklmn");
    EXPECT_TRUE(std::regex_match(Kestrix::ToUtf8(eleventh.GetFileName()),
                                 std::regex("abcdefghijklmn_[0-9]{6}\\.upf")));
}

TEST_F(ProfileManagerTest, ProfilesAreFoundSortedCreatedAndSelected) {
    TestProfileManager manager(SaveFolder());
    manager.LoadProfiles();
    EXPECT_EQ(manager.currentProfile, nullptr);
    for (const wchar_t* name : {L"bob", L"Anna", L"Ann", L"carl"}) manager.CreateProfile(name);
    EXPECT_EQ(Names(manager), (std::vector<std::wstring>{L"Ann", L"Anna", L"bob", L"carl"}));
    // Creating does not select.
    EXPECT_EQ(manager.currentProfile, nullptr);

    ProfileBase* bob = manager.FindProfile(L"BOB");
    ASSERT_NE(bob, nullptr);
    // The name is matched without its case and outer spaces, and CreateProfile then returns the
    // existing profile instead of a second one, so the count stays at four.
    EXPECT_EQ(manager.CreateProfile(L"Bob"), bob);
    EXPECT_EQ(manager.CreateProfile(L"  bob "), bob);
    EXPECT_EQ(manager.GetProfiles().size(), 4u);
    EXPECT_EQ(manager.FindProfile(L"An"), nullptr);

    // Another start over the same folder loads them all and the current one.
    manager.currentProfile = bob;
    manager.SaveList();
    TestProfileManager again(SaveFolder());
    again.LoadProfiles();
    EXPECT_EQ(Names(again), Names(manager));
    ASSERT_NE(again.currentProfile, nullptr);
    EXPECT_EQ(again.currentProfile->GetDisplayName(), L"bob");
    EXPECT_FALSE(again.IsCorrupted());
}

TEST_F(ProfileManagerTest, DeletingTheCurrentOfThreeSelectsTheFirstLeft) {
    TestProfileManager manager(SaveFolder());
    manager.LoadProfiles();
    for (const wchar_t* name : {L"Cleo", L"Bea", L"Anna"}) manager.CreateProfile(name);
    // Sorted, the list is Anna, Bea, Cleo. With the middle one deleted, the first one left, Anna,
    // differs from the one that came after it, Cleo.
    manager.currentProfile = manager.FindProfile(L"Bea");
    // File and folder are noted now because DeleteProfile moves currentProfile on to another
    // profile.
    const std::string file = "profiles/" + Kestrix::ToNarrow(manager.currentProfile->GetFileName());
    const std::wstring folder = manager.currentProfile->GetProfileFolder();
    // A file two levels down means that the folder can go only together with all its contents.
    engine.Write("save/profiles/" + Kestrix::ToNarrow(Kestrix::GetFileName(folder)) + "/jx/state.ffs", "chapter");
    ASSERT_TRUE(OnDisk(file));

    manager.DeleteProfile(L"bea");
    EXPECT_FALSE(OnDisk(file));
    EXPECT_FALSE(Kestrix::IsFolder(folder));
    EXPECT_EQ(Names(manager), (std::vector<std::wstring>{L"Anna", L"Cleo"}));
    ASSERT_NE(manager.currentProfile, nullptr);
    EXPECT_EQ(manager.currentProfile->GetDisplayName(), L"Anna");
    TestProfileManager again(SaveFolder());
    again.LoadProfiles();
    EXPECT_EQ(again.currentProfile->GetDisplayName(), L"Anna");

    // An unknown name is ignored. The two deletions after it empty the list, and with nobody left
    // to select the current profile becomes null, here and after a reload.
    manager.DeleteProfile(L"nobody here");
    EXPECT_EQ(manager.GetProfiles().size(), 2u);
    manager.DeleteProfile(L"Anna");
    manager.DeleteProfile(L"Cleo");
    EXPECT_EQ(manager.currentProfile, nullptr);
    TestProfileManager empty(SaveFolder());
    empty.LoadProfiles();
    EXPECT_TRUE(empty.GetProfiles().empty());
    EXPECT_EQ(empty.currentProfile, nullptr);
}

// A damaged profile is moved aside with its folder, never deleted; the
// others load. A save cut short leaves "x.upf.tmp", which is no profile.
TEST_F(ProfileManagerTest, ADamagedProfileIsMovedAsideAndTheOthersLoad) {
    std::string annaFile, beaFile;
    {
        TestProfileManager manager(SaveFolder());
        manager.LoadProfiles();
        annaFile = Kestrix::ToNarrow(manager.CreateProfile(L"Anna")->GetFileName());
        beaFile = Kestrix::ToNarrow(manager.CreateProfile(L"Bea")->GetFileName());
    }
    const std::string beaStem = beaFile.substr(0, beaFile.size() - 4);
    const std::string beaBytes = TestSupport::ReadFile(Disk("profiles/" + beaFile));
    // Three bytes short, the file still exists and begins correctly, like a write that stopped
    // early.
    TestSupport::WriteFile(Disk("profiles/" + beaFile), beaBytes.substr(0, beaBytes.size() - 3));
    engine.Write("save/profiles/" + beaStem + "/jx/progress.ffs", "bea's chapter");
    const std::string annaBytes = TestSupport::ReadFile(Disk("profiles/" + annaFile));
    engine.Write("save/profiles/" + annaFile + ".tmp", "half a save");

    TestProfileManager manager(SaveFolder());
    manager.LoadProfiles();
    EXPECT_TRUE(manager.IsCorrupted());
    EXPECT_EQ(Names(manager), (std::vector<std::wstring>{L"Anna"}));
    // Its file names it, as its display name was never read, and the reason follows.
    EXPECT_TRUE(engine.Logged(Kestrix::MessageError,
                              L"Profile '" + Kestrix::FromUtf8(beaFile) + L"' is corrupted: Incorrect"));
    EXPECT_FALSE(OnDisk("profiles/" + beaFile));
    EXPECT_EQ(TestSupport::ReadFile(Disk("profiles/corrupted/" + beaFile)), beaBytes.substr(0, beaBytes.size() - 3));
    EXPECT_EQ(TestSupport::ReadFile(Disk("profiles/corrupted/" + beaStem + "/jx/progress.ffs")), "bea's chapter");
    EXPECT_EQ(TestSupport::ReadFile(Disk("profiles/" + annaFile)), annaBytes);
    EXPECT_EQ(TestSupport::ReadFile(Disk("profiles/" + annaFile + ".tmp")), "half a save");

    // The next start does not meet it again; a second damaged copy of the
    // same name keeps the first one.
    TestProfileManager next(SaveFolder());
    // IsCorrupted tells what this manager's own load met; the file already lying under "corrupted"
    // does not set it.
    next.LoadProfiles();
    EXPECT_FALSE(next.IsCorrupted());
    // The junk takes Bea's old file name, whose place under "corrupted" is already filled. "_2"
    // goes in before the extension, and the first copy keeps its name.
    TestSupport::WriteFile(Disk("profiles/" + beaFile), "junk");
    TestProfileManager third(SaveFolder());
    third.LoadProfiles();
    EXPECT_TRUE(third.IsCorrupted());
    EXPECT_EQ(TestSupport::ReadFile(Disk("profiles/corrupted/" + beaStem + "_2.upf")), "junk");
    EXPECT_TRUE(OnDisk("profiles/corrupted/" + beaFile));
}

// A profile killed while being made left its folder without its file, one
// killed while being deleted its folder too; the next start removes both,
// and nothing of a profile that has its file, nothing moved aside as
// corrupted and nothing a link leads to.
TEST_F(ProfileManagerTest, FoldersLeftWithoutTheirProfileFileGoAtTheNextStart) {
    std::string annaStem;
    {
        TestProfileManager manager(SaveFolder());
        manager.LoadProfiles();
        const std::string file = Kestrix::ToNarrow(manager.CreateProfile(L"Anna")->GetFileName());
        annaStem = file.substr(0, file.size() - 4);
    }
    engine.Write("save/profiles/" + annaStem + "/jx/progress.ffs", "anna's chapter");
    // Each of these gets a folder but no ".upf" beside it, which is what marks it as left over.
    const std::vector<std::string> leftovers = {"profiles/bea_12345678901", "profiles/cid_1234567890"};
    engine.Write("save/" + leftovers[0] + "/_achievements.ffs", "made half-way");
    engine.Write("save/" + leftovers[1] + "/jx/progress.ffs", "deleted half-way");
    // The first path belongs to a profile that has its file. The other two lie below "corrupted",
    // a folder with no "corrupted.upf" beside it, which would itself pass for a leftover if it
    // were not left out.
    const std::vector<std::string> kept = {"profiles/" + annaStem + "/jx/progress.ffs",
                                           "profiles/corrupted/dan_123456789012/jx/progress.ffs",
                                           "profiles/corrupted/dan_123456789012.upf"};
    for (const std::string& path : kept)
        if (!OnDisk(path)) engine.Write("save/" + path, "kept");
    const TestSupport::TempDir elsewhere;
    elsewhere.Write("away/far.ffs", "not ours");
    // The link stands among the profiles like a folder without its file. If the clean-up followed
    // it, far.ffs would be deleted outside the save folder.
    ASSERT_EQ(symlink(elsewhere.File("away").c_str(), Disk("profiles/away").c_str()), 0);

    TestProfileManager manager(SaveFolder());
    manager.LoadProfiles();
    EXPECT_EQ(Names(manager), (std::vector<std::wstring>{L"Anna"}));
    EXPECT_FALSE(manager.IsCorrupted());
    for (const std::string& path : leftovers) EXPECT_FALSE(Kestrix::IsFolder(Kestrix::FromUtf8(Disk(path)))) << path;
    for (const std::string& path : kept) EXPECT_TRUE(OnDisk(path)) << path;
    EXPECT_EQ(TestSupport::ReadFile(elsewhere.File("away/far.ffs")), "not ours");
    for (const std::string& path : leftovers) {
        // Takes what follows the slash: "profiles/cid_1234567890" gives "cid_1234567890". Each
        // removal is logged under its own stem, as a plain message and not as an error.
        const std::wstring stem = Kestrix::FromUtf8(path.substr(path.find('/') + 1));
        EXPECT_TRUE(engine.Logged(Kestrix::MessagePlain, stem + L"', a profile's folder without its profile file"))
            << path;
    }
}

}  // namespace
