// The profile file and the profile list byte by byte: what a new profile
// and the list write, what reads back, and every kind of damage refused with
// nothing of the damaged file taken in.

#include "engine/core/Error.h"
#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/core/math/Random.h"
#include "gameframework/tests/ProfileTestSupport.h"
#include "tools/testsupport/ByteWriter.h"
#include "tools/testsupport/engine/HeadlessEngine.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using FrameworkTests::TestProfile;
using FrameworkTests::TestProfileManager;
using GameFramework::ProfileBase;
using TestSupport::ByteWriter;
using TestSupport::SealedWithChecksum;

// The leading byte counts the closing zero as well, and each character takes two bytes. "Anna"
// therefore gives a length of 5 and 11 bytes in all, and an empty text gives 3.
std::string WideText(const std::wstring& text) {
    ByteWriter w;
    w.U8(static_cast<uint32_t>(text.size() + 1));
    for (wchar_t c : text) w.U16(static_cast<uint32_t>(c));
    return w.U16(0).data;
}

std::string ListBytes(const std::wstring& current) {
    ByteWriter w;
    w.U32(0).Raw("FLPMF").U32(101).Raw(WideText(current));
    // The size field counts itself and everything after it, so it is written as zero and patched
    // once the length is known. The fixed part is 4 + 5 + 4 = 13 bytes, which makes 16 with an
    // empty name.
    w.PatchU32(0, static_cast<uint32_t>(w.Size()));
    return w.data;
}

// Every cut of a good file, and the good file with fields changed.
struct Damaged {
    // Cuts run from zero bytes to one short of the whole, so the intact file is never among the
    // damaged cases.
    explicit Damaged(const std::string& good) : good(good) {
        for (size_t size = 0; size < good.size(); ++size) Add("cut to " + std::to_string(size), good.substr(0, size));
    }
    void Add(const std::string& name, const std::string& bytes) { list.emplace_back(name, bytes); }
    // Starts from the good bytes on each call, so every patched case carries a single change and
    // patches do not add up.
    void Patch(const char* name, size_t at, uint64_t value, size_t width) {
        std::string bytes = good;
        TestSupport::PatchLittleEndian(bytes, at, value, width);
        Add(name, bytes);
    }

    std::string good;
    std::vector<std::pair<std::string, std::string>> list;
};

class ProfileFilesTest : public ::testing::Test {
protected:
    // Seeding before and after each test makes the engine's random draws repeat, whatever order
    // the tests run in.
    ProfileFilesTest() { Kestrix::SetRandomSeed(1235); }
    ~ProfileFilesTest() override { Kestrix::SetRandomSeed(1235); }

    std::wstring SaveFolder() const { return Kestrix::FromUtf8(engine.DataPath() + "/save"); }
    // Gives the narrow path for reading the disk directly, past the engine, to the same folder
    // that SaveFolder names for it.
    std::string Disk(const std::string& name) const { return engine.DataPath() + "/save/" + name; }
    std::string DiskProfile(const ProfileBase& profile) const {
        return Disk("profiles/" + Kestrix::ToNarrow(profile.GetFileName()));
    }

    TestSupport::HeadlessEngine engine;
};

// Header (size, tag, version, the three sums of the body: all bytes, those
// at odd file offsets, those at even ones), then the display name and the
// framework's zeroed fields.
TEST_F(ProfileFilesTest, ANewProfileWritesItsHeaderAndTheFrameworkFields) {
    TestProfile anna(SaveFolder(), ProfileBase::ModeNew, L"Anna");
    anna.Reset(ProfileBase::ModeNew);
    ASSERT_TRUE(anna.Save());

    ByteWriter body;
    // The name takes 11 bytes and the remaining fields 4 + 4 + 1 + 32 + 1 = 42, so the body is 53
    // bytes and the file 25 + 53 = 78.
    body.Raw(WideText(L"Anna")).I32(0).I32(0).U8(0).Zeros(32).U8(0);
    ByteWriter file;
    // The body starts at offset 25: its first byte (the length 5) is odd,
    // the letters even.
    file.U32(25 + static_cast<uint32_t>(body.Size())).Raw("RX2PF").U32(123);
    // The letters' low bytes fall on offsets 26, 28, 30 and 32, and their high bytes are zero. The
    // three sums are therefore 387 for all bytes, 5 for the odd offsets and 382 for the even ones.
    file.U32(5 + 0x41 + 0x6E + 0x6E + 0x61).U32(5).U32(0x41 + 0x6E + 0x6E + 0x61).Raw(body.data);
    EXPECT_EQ(TestSupport::ReadFile(DiskProfile(anna)), file.data);
    EXPECT_EQ(file.Size(), 78u);
}

TEST_F(ProfileFilesTest, AProfileReadsBackWhatItSaved) {
    // Letters outside ASCII show that the name survives as 16-bit characters and not merely as
    // single bytes.
    TestProfile saved(SaveFolder(), ProfileBase::ModeNew, L"Ørjan Ünal");
    auto& fields = saved.Fields();
    fields.value1 = -7;
    fields.value2 = 0x01020304;
    fields.flag1 = true;
    // The values run from 1 to 218 without a repeat, so a block that was shifted, shortened or
    // left zeroed would not compare equal.
    for (uint8_t i = 0; i < 32; ++i) fields.block[i] = static_cast<uint8_t>(i * 7 + 1);
    ASSERT_TRUE(saved.Save());

    // The third argument depends on the mode: a display name for a new profile, a file name for an
    // existing one. The display name stays empty until Load reads it.
    TestProfile loaded(SaveFolder(), ProfileBase::ModeExisting, saved.GetFileName());
    EXPECT_EQ(loaded.GetDisplayName(), L"");
    loaded.Load();
    const auto& read = loaded.GetFrameworkFields();
    EXPECT_EQ(read.displayName, L"Ørjan Ünal");
    EXPECT_EQ(read.value1, -7);
    EXPECT_EQ(read.value2, 0x01020304);
    EXPECT_TRUE(read.flag1);
    // Only flag1 was set, so a reader that swapped the two flags would be caught.
    EXPECT_FALSE(read.flag2);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(read.block), 32),
              std::string(reinterpret_cast<const char*>(fields.block), 32));
    EXPECT_EQ(loaded.GetProfileFolder(), saved.GetProfileFolder());
}

TEST_F(ProfileFilesTest, ADamagedProfileFileIsRefusedWhole) {
    TestProfile saved(SaveFolder(), ProfileBase::ModeNew, L"Anna");
    ASSERT_TRUE(saved.Save());
    const std::string good = TestSupport::ReadFile(DiskProfile(saved));

    Damaged cases(good);
    // The patches follow the header layout: size at offset 0, tag at 4, version at 9, the sum of
    // all bytes at 13, and the body from 25.
    cases.Patch("huge size", 0, 0xFFFFFFFF, 4);
    cases.Patch("tag", 4, 'X', 1);
    cases.Patch("version 124", 9, 124, 4);
    cases.Patch("checksum", 13, 1, 4);
    // Offset 27 holds the zero high byte of the "A". Changing it alters the sum of all bytes and
    // that of the odd offsets, while the header still holds the old ones.
    cases.Patch("a body byte", 27, 0x42, 1);
    // With the header fitted to the damage, the body's own checks must hold.
    for (size_t size = 25; size < good.size(); ++size)
        cases.Add("sealed cut to " + std::to_string(size), SealedWithChecksum(good.substr(0, size)));
    std::string longName = good;
    // The name now claims 255 characters where five are stored, so the reader has to check the
    // length against the bytes that remain.
    longName[25] = char(0xFF);
    cases.Add("huge name length", SealedWithChecksum(longName));
    // Appends a single zero as a char; a string literal would append nothing. The body must end
    // exactly where its last field does.
    cases.Add("a byte too many", SealedWithChecksum(good + '\0'));

    for (const auto& [name, bytes] : cases.list) {
        SCOPED_TRACE(name);
        TestSupport::WriteFile(DiskProfile(saved), bytes);
        TestProfile loaded(SaveFolder(), ProfileBase::ModeExisting, saved.GetFileName());
        // Marker values set before the load. If Load stored fields as it read them, a file damaged
        // near its end would already have replaced these.
        loaded.Fields().displayName = L"kept";
        loaded.Fields().value1 = 9;
        try {
            // Only an ordinary Kestrix::Error counts as a refusal; a normal return and a fatal
            // error both fail the case.
            loaded.Load();
            ADD_FAILURE() << "loaded";
        } catch (const Kestrix::FatalError&) {
            ADD_FAILURE() << "fatal";
        } catch (const Kestrix::Error& error) {
            // The reason, for the line that reports the profile corrupted.
            EXPECT_NE(error.GetMessage(), L"Unknown error");
            EXPECT_FALSE(error.GetMessage().empty());
        }
        EXPECT_EQ(loaded.GetDisplayName(), L"kept");
        EXPECT_EQ(loaded.GetFrameworkFields().value1, 9);
    }
}

TEST_F(ProfileFilesTest, TheProfileListHoldsTheCurrentName) {
    TestProfileManager manager(SaveFolder());
    manager.LoadProfiles();
    // Loading from a folder without a list already writes one that names nobody.
    EXPECT_EQ(TestSupport::ReadFile(Disk("profiles.pmf")), ListBytes(L""));
    EXPECT_EQ(ListBytes(L"").size(), 16u);

    manager.currentProfile = manager.CreateProfile(L"Anna");
    ASSERT_NE(manager.currentProfile, nullptr);
    ASSERT_TRUE(manager.SaveList());
    const std::string anna = TestSupport::ReadFile(Disk("profiles.pmf"));
    EXPECT_EQ(anna, ListBytes(L"Anna"));
    EXPECT_EQ(anna.size(), 24u);

    // Read back by another manager over the same folder.
    manager.CreateProfile(L"Bea");
    // The lower-case search must find "Bea". As Anna exists too, reading the list back has to go
    // by the name and cannot pass by taking the first profile.
    manager.currentProfile = manager.FindProfile(L"bea");
    manager.SaveList();
    TestProfileManager again(SaveFolder());
    again.LoadProfiles();
    ASSERT_NE(again.currentProfile, nullptr);
    EXPECT_EQ(again.currentProfile->GetDisplayName(), L"Bea");
}

TEST_F(ProfileFilesTest, ADamagedProfileListChangesNothing) {
    TestProfileManager manager(SaveFolder());
    manager.LoadProfiles();
    ProfileBase* anna = manager.CreateProfile(L"Anna");
    ProfileBase* bea = manager.CreateProfile(L"Bea");
    const std::string good = ListBytes(L"Bea");

    Damaged cases(good);
    cases.Patch("huge size", 0, 0xFFFFFFFF, 4);
    // Offset 8 is the last letter of the five-letter tag, so a comparison that stopped early would
    // miss this change.
    cases.Patch("tag", 8, 'G', 1);
    cases.Patch("version 100", 9, 100, 4);
    cases.Patch("huge name length", 13, 0xFF, 1);
    // The stored length for "Bea" is 4. With 2, the counted text ends in "e" instead of a zero,
    // and four bytes are left over.
    cases.Patch("short name length", 13, 2, 1);
    for (const auto& [name, bytes] : cases.list) {
        SCOPED_TRACE(name);
        TestSupport::WriteFile(Disk("profiles.pmf"), bytes);
        // Set again for each case because the list names Bea; anything taken in from a damaged
        // copy would move the current profile away from Anna.
        manager.currentProfile = anna;
        EXPECT_FALSE(manager.LoadList());
        EXPECT_EQ(manager.currentProfile, anna);
    }
    TestSupport::WriteFile(Disk("profiles.pmf"), good);
    // The same manager accepts the undamaged list and switches to Bea, which shows that the
    // refusals above came from the damage.
    EXPECT_TRUE(manager.LoadList());
    EXPECT_EQ(manager.currentProfile, bea);

    // A damaged list at start-up goes aside; nobody becomes current by a
    // guess, and the new list names nobody until the player chooses.
    engine.Files().Delete(SaveFolder() + L"\\profiles\\corrupted");
    // Fifteen of the 22 bytes end the file in the middle of the first letter, after a header that
    // still states the full size.
    TestSupport::WriteFile(Disk("profiles.pmf"), good.substr(0, 15));
    TestProfileManager again(SaveFolder());
    again.LoadProfiles();
    EXPECT_EQ(again.currentProfile, nullptr);
    EXPECT_TRUE(again.IsListRefused());
    EXPECT_EQ(again.GetProfiles().size(), 2u);
    EXPECT_EQ(TestSupport::ReadFile(Disk("profiles.pmf")), ListBytes(L""));
    std::vector<std::wstring> aside;
    Kestrix::ListFiles(SaveFolder() + L"\\profiles\\corrupted", L"profiles_", false, aside);
    ASSERT_EQ(aside.size(), 1u);
    // Takes the part after the last separator of either kind, so that the file can be opened again
    // through its plain disk path.
    const std::string name = Kestrix::ToNarrow(aside.back().substr(aside.back().find_last_of(L"\\/") + 1));
    // The file set aside must hold the damaged bytes exactly as they were found.
    EXPECT_EQ(TestSupport::ReadFile(Disk("profiles/corrupted/" + name)), good.substr(0, 15));
}

// A list that reads but names none of the profiles (two letters of the name
// changed, or a name near another's): nobody becomes current by a guess, the
// list and the profiles stay as they are, and the player chooses.
TEST_F(ProfileFilesTest, AListNamingNoneOfTheProfilesMakesNobodyCurrent) {
    std::string annaFile, beaFile;
    {
        // Lives in its own scope, so this manager is gone before the starts below; only the file
        // paths are kept.
        TestProfileManager manager(SaveFolder());
        manager.LoadProfiles();
        annaFile = DiskProfile(*manager.CreateProfile(L"Anna"));
        beaFile = DiskProfile(*manager.CreateProfile(L"Bea"));
    }
    const std::string annaBytes = TestSupport::ReadFile(annaFile), beaBytes = TestSupport::ReadFile(beaFile);
    const struct {
        const char* label;
        std::string list;
        const wchar_t* logged;
    } cases[] = {
        {"two letters changed", ListBytes(L"B\u00E9\u0101"), L"names 'B\u00E9\u0101', which is none of the profiles"},
        {"a name near another's", ListBytes(L"Anja"), L"names 'Anja', which is none of the profiles"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TestSupport::WriteFile(Disk("profiles.pmf"), c.list);
        // The log keeps counting across cases, so each case measures the increase from here.
        const size_t errors = engine.Count(Kestrix::MessageError);
        // The list is not rewritten between the two starts, so the second would behave differently
        // if the first had altered or replaced it.
        for (int start = 0; start < 2; ++start) {
            TestProfileManager manager(SaveFolder());
            manager.LoadProfiles();
            EXPECT_EQ(manager.currentProfile, nullptr);
            EXPECT_EQ(manager.GetProfiles().size(), 2u);
            // A list that reads properly but names an unknown profile is not a refused one; that
            // state belongs to damaged files.
            EXPECT_FALSE(manager.IsListRefused());
        }
        EXPECT_EQ(TestSupport::ReadFile(Disk("profiles.pmf")), c.list);
        EXPECT_EQ(TestSupport::ReadFile(annaFile), annaBytes);
        EXPECT_EQ(TestSupport::ReadFile(beaFile), beaBytes);
        // Each start says why.
        EXPECT_EQ(engine.Count(Kestrix::MessageError) - errors, 2u);
        EXPECT_TRUE(engine.Logged(Kestrix::MessageError, c.logged));
    }

    // The player's choice is remembered; a list naming nobody, or none, takes the first.
    TestProfileManager manager(SaveFolder());
    manager.LoadProfiles();
    // Bea is not the profile taken by default, so finding her again proves that the saved choice
    // was used.
    manager.currentProfile = manager.FindProfile(L"bea");
    ASSERT_TRUE(manager.SaveList());
    TestProfileManager chosen(SaveFolder());
    chosen.LoadProfiles();
    ASSERT_NE(chosen.currentProfile, nullptr);
    EXPECT_EQ(chosen.currentProfile->GetDisplayName(), L"Bea");
    // The first pass leaves a list that names Anna, and the second removes it, so both begin with
    // no current name on disk.
    for (const bool listed : {true, false}) {
        if (listed)
            TestSupport::WriteFile(Disk("profiles.pmf"), ListBytes(L""));
        else
            std::remove(Disk("profiles.pmf").c_str());
        TestProfileManager fresh(SaveFolder());
        fresh.LoadProfiles();
        ASSERT_NE(fresh.currentProfile, nullptr);
        EXPECT_EQ(fresh.currentProfile->GetDisplayName(), L"Anna");
        // The default choice is written back during loading, without a call to SaveList here.
        EXPECT_EQ(TestSupport::ReadFile(Disk("profiles.pmf")), ListBytes(L"Anna"));
    }
}

// The super-user writes through permissions, so the saves run as nobody in
// a child process; the parent then finds the old files as they were.
TEST_F(ProfileFilesTest, ASaveIntoAFolderThatCannotBeWrittenIsLoggedAndKeepsTheOldFile) {
    TestProfileManager manager(SaveFolder());
    manager.LoadProfiles();
    manager.currentProfile = manager.CreateProfile(L"Anna");
    manager.SaveList();
    auto* anna = static_cast<TestProfile*>(manager.currentProfile);
    const std::string oldProfile = TestSupport::ReadFile(DiskProfile(*anna));
    const std::string oldList = TestSupport::ReadFile(Disk("profiles.pmf"));

    // The child changes to another user, who needs search permission on this folder to reach the
    // save folder inside it.
    ASSERT_EQ(chmod(engine.DataPath().c_str(), 0755), 0);
    // Mode 0555 still allows reading and entering the folder but not creating, renaming or
    // removing entries in it.
    ASSERT_EQ(chmod(Disk("").c_str(), 0555), 0);
    ASSERT_EQ(chmod(Disk("profiles").c_str(), 0555), 0);
    // The child works on a copy of the memory, so its changes to the profile and the manager never
    // reach the parent; only the disk is shared.
    const pid_t child = fork();
    if (child == 0) {
        // The group has to change first, because a process that has given up the super-user's
        // identity may no longer change it. When not started as super-user, the child keeps its
        // identity.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
        // This value, and the empty current profile below, make the new contents differ from the
        // old, so a save that got through would show in the parent's comparison.
        anna->Fields().value1 = 5;
        if (anna->Save()) _exit(3);
        manager.currentProfile = nullptr;
        if (manager.SaveList()) _exit(4);
        const bool logged = engine.Logged(Kestrix::MessageError, L"Profile 'Anna' is not saved: ") &&
                            engine.Logged(Kestrix::MessageError, L"The profile list is not saved: ");
        // The exit code names the step that failed: 2 for the change of user, 3 for the profile
        // save, 4 for the list save, 5 for the log lines. Using _exit skips destructors and exit
        // handlers, which belong to the parent.
        _exit(logged ? 0 : 5);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // Write permission returns before the checks, so the folders can be removed afterwards even
    // when a check fails.
    chmod(Disk("profiles").c_str(), 0755);
    chmod(Disk("").c_str(), 0755);
    // The exit code on the next line means something only if the child ended normally and not by a
    // signal.
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(TestSupport::ReadFile(DiskProfile(*anna)), oldProfile);
    EXPECT_EQ(TestSupport::ReadFile(Disk("profiles.pmf")), oldList);
}

}  // namespace
