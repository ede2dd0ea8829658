// The game's profile file whole: a new profile's bytes with their checksums,
// everything read back by a new manager, damage that makes the profile
// corrupted and moved aside, the diary state a chapter relies on, the
// variables both chapters share, and what the menu reads and keeps of it.

#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/core/math/Random.h"
#include "game/shell/DifficultyRequest.h"
#include "game/shell/GameProfileAccess.h"
#include "game/shell/Profile.h"
#include "game/shell/ProfileManager.h"
#include "gameframework/SaveFailureNotice.h"
#include "questengine/progress/Achievement.h"
#include "questengine/progress/AchievementManager.h"
#include "questengine/hints/QuestGraph.h"
#include "questengine/hints/QuestItem.h"
#include "questengine/minigames/MiniGameCompletionListener.h"
#include "questengine/progress/ChapterHintSystem.h"
#include "questengine/progress/DifficultySettings.h"
#include "scenetools/SceneState.h"
#include "scenetools/managers/SceneVariableManager.h"
#include "tools/testsupport/ByteWriter.h"
#include "tools/testsupport/ReadOnlyFolder.h"
#include "tools/testsupport/TempDir.h"
#include "tools/testsupport/engine/HeadlessEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using GameFramework::ProfileBase;
using TestSupport::ByteWriter;
using TestSupport::SealedWithChecksum;
using TheGame::Profile;
using TheGame::ProfileManager;

// The header as the first test builds it: 4 bytes, the 5 letters "RX2PF", 4 bytes and 12 bytes, 25
// in all. The chapters follow directly after it.
constexpr size_t kHeaderSize = 25;

// One untouched chapter takes 37 bytes: five 4-byte values and a flag make 21, then come the
// 4-byte scene count, two empty texts of 2 bytes, two flags, one more empty text and a last 4-byte
// value. The damage test finds the scene count by that 21.
const std::string kFreshChapter = ByteWriter()
                                      .I32(0).I32(0).F32(1.0f).I32(0).F32(0.0f).U8(0)
                                      .U32(0).Short("").Short("")
                                      .U8(0).U8(0).Short("").I32(0)
                                      .data;

// Each test works in the save folder of its own headless engine. A call of Manager() stands for a
// start of the game: it reads whatever is on disk at that moment, so tests let one manager go, or
// change the files, and then make another to see what a later start finds.
class ProfileTest : public ::testing::Test {
protected:
    ProfileTest() {
        // A fixed seed makes every run draw the same random numbers.
        Kestrix::SetRandomSeed(1235);
        // Both chapters, "jx" and "qk", get a hint system with one scene and one quest, "a", which
        // is also the final quest. A test that needs other quests overwrites the file before it
        // makes its manager.
        for (const char* chapter : {"jx", "qk"}) {
            engine.Write(std::string("data/hint_system/quest_") + chapter + ".xml",
                         "<c final_quest='a'><s><a type='dialog'/></s></c>");
            engine.Write(std::string("data/hint_system/navigation_") + chapter + ".xml", "<n start_location='s'><s/></n>");
        }
    }

    std::wstring SaveFolder() const { return Kestrix::FromUtf8(engine.DataPath() + "/save"); }
    // The profiles are loaded before the manager is handed out, so that callers see the state
    // after a start, including any damage found.
    std::unique_ptr<ProfileManager> Manager() const {
        auto manager = std::make_unique<ProfileManager>(SaveFolder());
        manager->LoadProfiles();
        return manager;
    }
    // The reference is to be used only while the manager lives, and the result of GameProfile is
    // taken without a check, so creating the profile must succeed.
    Profile& Create(ProfileManager& manager, const wchar_t* name) const {
        return *TheGame::GameProfile(manager.CreateProfile(name));
    }
    // Every file below the folder by its path inside it ("/" between the
    // parts), with its bytes.
    std::map<std::string, std::string> SaveFiles(const std::string& folder) const {
        std::vector<std::wstring> found;
        Kestrix::ListFiles(Kestrix::FromUtf8(folder), L"", true, found);
        std::map<std::string, std::string> files;
        for (const std::wstring& path : found) {
            // Cutting off as many characters as the folder has leaves the path inside it. The
            // folder must therefore be passed with its closing slash for names such as
            // "profiles.pmf" to come out without a leading one.
            std::string name = Kestrix::ToNarrow(path).substr(folder.size());
            std::replace(name.begin(), name.end(), '\\', '/');
            files[name] = TestSupport::ReadFile(folder + name);
        }
        return files;
    }
    std::string Disk(const ProfileBase& profile) const {
        return engine.DataPath() + "/save/profiles/" + Kestrix::ToNarrow(profile.GetFileName());
    }

    TestSupport::HeadlessEngine engine;
};

TEST_F(ProfileTest, ANewProfileWritesTheWholeBodyUnderItsChecksums) {
    auto manager = Manager();
    Profile& anna = Create(*manager, L"Anna");
    ByteWriter file;
    // The 12 zeros keep the place of bytes that SealedWithChecksum fills in once the body is
    // complete.
    file.U32(0).Raw("RX2PF").U32(123).Zeros(12);
    file.Raw(kFreshChapter).Raw(kFreshChapter);
    // The 5 counts the four letters of the name and the closing zero. With five 16-bit characters
    // that makes the 11 bytes in the sum below.
    file.U8(5).U16('A').U16('n').U16('n').U16('a').U16(0).I32(0).I32(0).U8(0).Zeros(32).U8(0);
    // Difficulty not chosen: hints and skips quick, no penalty, sparkles in
    // scenes and on objects.
    file.Short("-1").I32(0).I32(0).U8(0).U8(1).U8(1);
    // No score, no pop-ups, no ids or names, the empty text, a first start,
    // no bonus, no mahjong game.
    file.I32(0).U32(0).U32(0).U32(0).Short("").U8(1).U8(0).I32(0);
    // Sealing comes last because the checksums depend on the finished body; a field added after
    // this line would not be covered.
    const std::string expected = SealedWithChecksum(file.data);
    // The terms follow the order of the body: header, two chapters, name, the framework's other
    // fields, difficulty text, modes, flags, score, three counts, empty text, two flags and the
    // mahjong value, 191 bytes together. When a field is added, the same terms in the damage test
    // need the change too.
    EXPECT_EQ(expected.size(), 25u + 2 * 37 + 11 + 42 + 4 + 8 + 3 + 4 + 12 + 2 + 2 + 4);
    EXPECT_EQ(TestSupport::ReadFile(Disk(anna)), expected);

    const auto& achievements = anna.GetAchievements().GetAchievements();
    ASSERT_EQ(achievements.size(), 10u);
    EXPECT_EQ(achievements[0]->name, "achievment_01");
    EXPECT_EQ(achievements[9]->name, "achievment_10");
    EXPECT_EQ(achievements[1]->requiredCount, 34);
    // No Save() was called in this test: creating the profile writes its achievements file as
    // well.
    EXPECT_TRUE(Kestrix::IsFile(anna.GetProfileFolder() + L"\\_achievements.ffs"));
}

TEST_F(ProfileTest, ANewManagerReadsBackEveryField) {
    {
        // The inner block destroys the first manager before the second is made, so everything
        // checked below has come from disk.
        auto manager = Manager();
        Profile& saved = Create(*manager, L"Anna");
        saved.currentChapter = Profile::BonusChapter;
        saved.bonusChapter.location = {1, 3};
        saved.bonusChapter.dialog->name = "gardener";
        saved.mainChapter.playTime = 61.5f;
        // The first of the three flags, the only false one, is sparklesOnHiddenObjects, as the
        // checks below show. The file keeps another order and writes the penalty first.
        saved.difficulty = {"2", 1, 2, false, true, true};
        saved.totalScore = -40;
        saved.scoreState->pendingPopUps = {{"found", "+10", 10, true}, {"bonus", "", -5, false}};
        saved.scoreState->awardedIds = {"b", "a"};
        saved.scoreState->bookkeepingNames = {"cup"};
        saved.reservedText = "kept";
        saved.firstStart = false;
        saved.bonusUnlocked = true;
        saved.extrasMahjongProgress = 7;
        // One step is enough for this achievement, which the last check of the test finds
        // received.
        saved.GetAchievements().SetProgress("achievment_01", "step");
        ASSERT_TRUE(saved.Save());
    }
    auto manager = Manager();
    EXPECT_FALSE(manager->IsCorrupted());
    // The profile was created as "Anna": the search ignores case, while the display name keeps its
    // capital.
    auto* read = TheGame::GameProfile(manager->FindProfile(L"anna"));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetDisplayName(), L"Anna");
    // The current chapter is the game's to choose each time.
    EXPECT_EQ(read->currentChapter, Profile::MainChapter);
    EXPECT_EQ(read->bonusChapter.location, (GameFramework::LevelLocation{1, 3}));
    EXPECT_EQ(read->bonusChapter.dialog->name, "gardener");
    EXPECT_FLOAT_EQ(read->mainChapter.playTime, 61.5f);
    EXPECT_EQ(read->difficulty.mode, "2");
    EXPECT_EQ(read->difficulty.hintMode, 1);
    EXPECT_EQ(read->difficulty.skipMode, 2);
    EXPECT_FALSE(read->difficulty.sparklesOnHiddenObjects);
    EXPECT_TRUE(read->difficulty.sparklesInScenes);
    EXPECT_TRUE(read->difficulty.hiddenObjectPenalty);
    EXPECT_EQ(read->totalScore, -40);
    ASSERT_EQ(read->scoreState->pendingPopUps.size(), 2u);
    EXPECT_EQ(read->scoreState->pendingPopUps[0].textA, "found");
    EXPECT_EQ(read->scoreState->pendingPopUps[0].textB, "+10");
    EXPECT_EQ(read->scoreState->pendingPopUps[1].points, -5);
    EXPECT_FALSE(read->scoreState->pendingPopUps[1].countsTowardTotal);
    EXPECT_EQ(read->scoreState->awardedIds, (std::set<std::string>{"a", "b"}));
    EXPECT_EQ(read->scoreState->bookkeepingNames, std::set<std::string>{"cup"});
    EXPECT_EQ(read->reservedText, "kept");
    EXPECT_FALSE(read->firstStart);
    EXPECT_TRUE(read->bonusUnlocked);
    EXPECT_EQ(read->extrasMahjongProgress, 7);
    EXPECT_TRUE(read->GetAchievements().Find("achievment_01")->received);
}

TEST_F(ProfileTest, ADamagedProfileIsCorruptedAndMovedAside) {
    std::string good;
    std::string fileName;
    {
        // One pop-up and one awarded id are added so that the cuts below also fall inside list
        // entries and not just between plain fields.
        auto manager = Manager();
        Profile& saved = Create(*manager, L"Anna");
        saved.scoreState->pendingPopUps = {{"found", "+10", 10, true}};
        saved.scoreState->awardedIds = {"a"};
        saved.Save();
        good = TestSupport::ReadFile(Disk(saved));
        fileName = Kestrix::ToNarrow(saved.GetFileName());
    }
    const std::string folder = engine.DataPath() + "/save/profiles/";
    // Dropping the four characters of ".upf" gives the name of the folder that holds the profile's
    // other files.
    const std::string stem = fileName.substr(0, fileName.size() - 4);
    const std::string achievementsFile = "save/profiles/" + stem + "/_achievements.ffs";
    const std::string achievements = TestSupport::ReadFile(folder + stem + "/_achievements.ffs");
    std::vector<std::pair<std::string, std::string>> cases;
    // Every length from the bare header up to one byte short of the whole is tried. Each piece
    // gets checksums that fit it, so the refusal has to come from reading the body and not from
    // comparing checksums.
    for (size_t size = kHeaderSize; size < good.size(); ++size)
        cases.emplace_back("sealed cut to " + std::to_string(size), SealedWithChecksum(good.substr(0, size)));
    // The pop-up count follows the chapters, the framework's fields, the
    // difficulty and the score.
    const size_t popUps = kHeaderSize + 2 * 37 + 11 + 42 + 4 + 8 + 3 + 4;
    std::string huge = good;
    // The count stands at 25 + 74 + 11 + 42 + 4 + 8 + 3 + 4 = 171. That holds for a name of four
    // letters and the mode text "-1"; a longer one of either would move it.
    TestSupport::PatchLittleEndian(huge, popUps, 0x7FFFFFFF);
    cases.emplace_back("huge pop-up count", SealedWithChecksum(huge));
    std::string scenes = good;
    // The scene count of the first chapter comes after the 21 bytes of its plain fields, at offset
    // 46. The file is far too short for the number written there.
    TestSupport::PatchLittleEndian(scenes, kHeaderSize + 21, 0x10000000);
    cases.emplace_back("huge scene count", SealedWithChecksum(scenes));

    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        // The copy set aside in the previous case has to go first, or it could satisfy the last
        // check of this one.
        engine.Files().Delete(Kestrix::FromUtf8(folder + "corrupted"));
        TestSupport::WriteFile(folder + fileName, bytes);
        // The achievements are put back as well, because a corrupted profile takes its other files
        // along when it is moved aside.
        engine.Write(achievementsFile, achievements);
        auto manager = Manager();
        EXPECT_TRUE(manager->IsCorrupted());
        EXPECT_TRUE(manager->GetProfiles().empty());
        // The bytes are compared with the damaged ones, so nothing may be repaired or shortened on
        // the way.
        EXPECT_EQ(TestSupport::ReadFile(folder + "corrupted/" + fileName), bytes);
    }
}

// A saved game of two players, Anna current, whose files are damaged one at
// a time: cut short, or a checksum byte flipped where the file has one. The
// damaged file alone is refused and kept aside whole; only Anna's own
// profile file costs her the profile, and then nobody else becomes current
// in her place: the menu asks. Every other file stays as it was, byte for
// byte.
TEST_F(ProfileTest, EachDamagedFileOfASavedGameIsRefusedAloneAndKeptAside) {
    std::string anna;
    {
        auto manager = Manager();
        Profile& saved = Create(*manager, L"Anna");
        Create(*manager, L"Bea");
        // The current profile is set before SaveList(), so that the list on disk names Anna; the
        // cases below read that choice back.
        manager->currentProfile = &saved;
        manager->SaveList();
        saved.mainChapter.inventory->items.push_back({"key", {"door"}, 1});
        saved.mainChapter.variables->SetVar("_diary_saved_", "1");
        saved.mainChapter.variables->SetVar("lamp", "lit");
        QuestEngine::SceneInfo& porch = saved.mainChapter.GetSceneInfo("jx_porch");
        porch.groupNames = {"cups"};
        porch.items = {{"cup", true}};
        saved.GetAchievements().SetProgress("achievment_02", "first");
        ASSERT_TRUE(saved.Save());
        // The scene record is written by a call of its own, as is the diary on the next line. Both
        // are needed for the cases that damage jx_porch.sif and diary.scf.
        saved.mainChapter.WriteSceneInfo(porch);
        ASSERT_TRUE(SceneTools::SceneState().Save(saved.mainChapter.FilePath(L"diary.scf")));
        anna = Kestrix::ToNarrow(saved.GetFileName());
        anna.resize(anna.size() - 4);
    }
    const std::string save = engine.DataPath() + "/save/";
    const std::map<std::string, std::string> good = SaveFiles(save);
    // Two profile files with their achievements and chapter files, Anna's
    // diary and scene record, and the list.
    ASSERT_EQ(good.size(), 19u);

    // A missing file is refused as a damaged one is, with nothing to keep aside.
    enum Damage { Cut, FlipChecksum, Missing };
    // Each case names one file and its damage, followed by what the next start must show. `aside`
    // is only the beginning of the new name, since for most files an ending that is not fixed here
    // is added; an empty `current` means that no profile is current.
    const struct {
        std::string file;
        Damage damage;
        // Where the damaged bytes go, inside "profiles/corrupted/".
        std::string aside;
        std::wstring current;
        bool corrupted;
    } cases[] = {
        {"profiles/" + anna + ".upf", Cut, anna + ".upf", L"", true},
        {"profiles/" + anna + ".upf", FlipChecksum, anna + ".upf", L"", true},
        {"profiles/" + anna + "/_achievements.ffs", Cut, anna + "/_achievements_", L"Anna", false},
        {"profiles/" + anna + "/_achievements.ffs", FlipChecksum, anna + "/_achievements_", L"Anna", false},
        {"profiles/" + anna + "/_achievements.ffs", Missing, "", L"Anna", false},
        {"profiles/" + anna + "/jx/_inventory.ffs", Cut, anna + "/jx/_inventory_", L"Anna", false},
        {"profiles/" + anna + "/jx/_hint_system_state.ffs", Cut, anna + "/jx/_hint_system_state_", L"Anna", false},
        {"profiles/" + anna + "/jx/_variables.ffs", Cut, anna + "/jx/_variables_", L"Anna", false},
        {"profiles/" + anna + "/jx/jx_porch.sif", Cut, anna + "/jx/jx_porch_", L"Anna", false},
        {"profiles/" + anna + "/jx/diary.scf", Cut, anna + "/jx/diary_", L"Anna", false},
        {"profiles.pmf", Cut, "profiles_", L"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file + (c.damage == Cut       ? " cut"
                               : c.damage == Missing ? " missing"
                                                     : " with a flipped checksum byte"));
        // Deleting the whole folder also removes what the previous case set aside. The list lies
        // outside it and is simply overwritten by the loop below.
        engine.Files().Delete(Kestrix::FromUtf8(save + "profiles"));
        for (const auto& [name, bytes] : good) engine.Write("save/" + name, bytes);
        // A copy is damaged and kept, as the file set aside is later recognised by exactly these
        // bytes.
        std::string damaged = good.at(c.file);
        if (c.damage == Cut) {
            // Half of the file is kept, without sealing it again.
            damaged.resize(damaged.size() / 2);
        } else if (c.damage == FlipChecksum) {
            // In the profile file 4 + 5 + 4 bytes come first, so offset 13 is the first of the 12
            // bytes after them. Turning one bit over with ^ is certain to change the byte,
            // whatever it held.
            damaged[13] = static_cast<char>(damaged[13] ^ 0x40);
        }
        if (c.damage == Missing)
            engine.Files().Delete(Kestrix::FromUtf8(save + c.file));
        else
            TestSupport::WriteFile(save + c.file, damaged);
        // Without this, a message logged in an earlier case could satisfy the checks on the log
        // below.
        engine.Log().ClearHistory();

        auto manager = Manager();
        const GameFramework::ProfileBase* current = manager->currentProfile;
        // A null current profile counts as the empty name, to fit the table.
        EXPECT_EQ(current ? current->GetDisplayName() : L"", c.current);
        EXPECT_EQ(manager->IsCorrupted(), c.corrupted);
        // With Anna's profile refused only Bea is left; in the other cases both players are still
        // there.
        EXPECT_EQ(manager->GetProfiles().size(), c.corrupted ? 1u : 2u);
        EXPECT_NE(manager->FindProfile(L"Bea"), nullptr);
        // The refusal names the profile (its file before its name is read)
        // and the reason.
        if (c.corrupted) {
            EXPECT_TRUE(engine.Logged(Kestrix::MessageError, L"Profile '" + Kestrix::FromUtf8(anna) +
                                                                  L".upf' is corrupted: Incorrect"));
        }
        if (c.file.find("_achievements") != std::string::npos) {
            EXPECT_TRUE(engine.Logged(Kestrix::MessageError, L"Profile 'Anna': the achievements file"));
        }

        // The folder is read again after the load, so that the loops below can account for both
        // the files set aside and the files left in place.
        std::map<std::string, std::string> now = SaveFiles(save);
        int damagedAside = 0;
        for (const auto& [name, bytes] : now) {
            const std::string corrupted = "profiles/corrupted/";
            // Searching backwards from position 0 can match only at the start, so this passes over
            // the files that are not under "profiles/corrupted/".
            if (name.rfind(corrupted, 0) != 0) continue;
            const std::string inside = name.substr(corrupted.size());
            // Both the bytes and the beginning of the name must fit, so a whole file moved along
            // with a corrupted profile is not counted as the damaged one.
            if (bytes == damaged && inside.rfind(c.aside, 0) == 0) {
                ++damagedAside;
                continue;
            }
            // Only a corrupted profile takes its other files along, whole.
            EXPECT_TRUE(c.corrupted) << name;
            // A file moved along keeps its path below the folder:
            // "profiles/corrupted/x/jx/_variables.ffs" is compared with the good
            // "profiles/x/jx/_variables.ffs".
            const std::string from = "profiles/" + inside;
            EXPECT_EQ(good.count(from) ? good.at(from) : "(none)", bytes) << name;
        }
        EXPECT_EQ(damagedAside, c.damage == Missing ? 0 : 1);
        // The damaged file has left its old place and is not written anew by the load. The list is
        // the exception: a profiles.pmf is there again after the start.
        EXPECT_EQ(now.count(c.file), c.file == "profiles.pmf" ? 1u : 0u);
        for (const auto& [name, bytes] : good) {
            // Left out are the damaged file itself, checked above, and everything of Anna's when
            // her profile was refused, since those files have moved.
            if (name == c.file || (c.corrupted && name.find(anna) != std::string::npos)) continue;
            EXPECT_EQ(now.count(name) ? now.at(name) : "(gone)", bytes) << name;
        }
    }
}

// A save folder the game cannot write: every failed save is logged, the
// player is told once, naming the folder and the system's reason; the next
// start, with the folder writable again, has the last save that went through.
TEST_F(ProfileTest, SavesIntoAReadOnlyFolderTellThePlayerOnceAndTheLastGoodSaveStays) {
    {
        // The save with a score of 10 is the one that must outlast the three failing ones.
        auto manager = Manager();
        Profile& saved = Create(*manager, L"Anna");
        saved.totalScore = 10;
        ASSERT_TRUE(saved.Save());
    }
    const std::string profiles = engine.DataPath() + "/save/profiles";
    auto manager = Manager();
    auto& anna = *TheGame::GameProfile(manager->FindProfile(L"Anna"));
    const std::string lastGood = TestSupport::ReadFile(Disk(anna));
    // The checks inside give back a number in place of using EXPECT, so that the result reaches
    // the test through `status`. Zero means that all went well, and each other value tells which
    // check stopped it.
    const int status = TestSupport::RunAsNobodyWithReadOnlyFolder(profiles, [&] {
        std::vector<std::pair<std::wstring, std::wstring>> shown;
        const GameFramework::NoticeBox box = [&shown](const std::wstring& text, const std::wstring& caption) {
            shown.emplace_back(text, caption);
        };
        // Before any save has failed there must be nothing to tell.
        if (GameFramework::TellFirstSaveFailure(box)) return 2;
        // The notice is asked for after each failed save, but only the first may open the box, so
        // `shown` must end with one entry.
        for (int32_t score : {20, 30, 40}) {
            anna.totalScore = score;
            if (anna.Save()) return 3;
            GameFramework::TellFirstSaveFailure(box);
        }
        if (shown.size() != 1) return 4;
        if (shown[0].second != L"Progress not saved") return 5;
        // The reason comes before the folder, which a box may shorten.
        const std::wstring& text = shown[0].first;
        if (text.rfind(L"Your progress cannot be saved (", 0) != 0 ||
            text.find(L") in the folder '" + Kestrix::FromUtf8(profiles)) == std::wstring::npos)
            return 6;
        // The reason is the system's own.
        if (text.find(Kestrix::FromUtf8(std::strerror(EACCES)) + L")") == std::wstring::npos) return 7;
        size_t failures = 0;
        for (const auto& message : engine.Log().GetHistory())
            if (message->text.find(L"Profile 'Anna' is not saved: ") != std::wstring::npos) ++failures;
        // All three failures must be in the log, although the player heard of one. Any other count
        // is returned with 10 added, so 1 gives 11 and cannot be taken for one of the codes above.
        return failures == 3 ? 0 : 10 + static_cast<int>(failures);
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(TestSupport::ReadFile(Disk(anna)), lastGood);
    // The score in memory was raised up to 40 without reaching the disk, so a new start must find
    // 10.
    auto next = Manager();
    const auto* read = TheGame::GameProfile(next->FindProfile(L"Anna"));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->totalScore, 10);
    EXPECT_FALSE(next->IsCorrupted());
}

TEST_F(ProfileTest, SharedVariablesGoFromTheChapterPlayedToTheOther) {
    // Only the names listed here are shared. "private" is left out on purpose, to show that other
    // variables stay in their chapter.
    engine.Write("data/levels/cross_gameplay_vars.xml",
                 "<vars><v name='stars_found'/><v name='telescope_fixed'/></vars>");
    auto manager = Manager();
    Profile& anna = Create(*manager, L"Anna");
    anna.mainChapter.variables->SetVar("stars_found", "3");
    anna.mainChapter.variables->SetVar("private", "main");
    anna.bonusChapter.variables->SetVar("telescope_fixed", "1");

    // The first save in the bonus chapter takes the main chapter's values.
    anna.currentChapter = Profile::BonusChapter;
    // Changing currentChapter copies nothing by itself; the values move during Save().
    anna.Save();
    EXPECT_EQ(anna.bonusChapter.variables->GetVar("stars_found"), "3");
    // The main chapter has no "telescope_fixed", and that counts as its value: the bonus chapter's
    // own "1" gives way to the empty text.
    EXPECT_EQ(anna.bonusChapter.variables->GetVar("telescope_fixed"), "");
    EXPECT_FALSE(anna.bonusChapter.variables->HasVar("private"));
    // This variable marks that the first exchange has taken place. It is what separates a first
    // save in the bonus chapter, which takes values, from the later ones, which give them.
    EXPECT_EQ(anna.bonusChapter.variables->GetVar(Profile::kCrossGameplayInitVariable), "1");

    // Later saves give the bonus chapter's values to the main one.
    anna.bonusChapter.variables->SetVar("stars_found", "5");
    anna.Save();
    EXPECT_EQ(anna.mainChapter.variables->GetVar("stars_found"), "5");
    EXPECT_EQ(anna.mainChapter.variables->GetVar("private"), "main");
}

// The game's chapters find hints and hear of finished puzzles: a completed
// mini-game marks its quest done, which the chapter then saves.
TEST_F(ProfileTest, AChapterFindsHintsAndAFinishedPuzzleMarksItsQuestDone) {
    // This replaces the quest file from the fixture, and has to be done before Manager() for the
    // chapter to be built with the quest "m".
    engine.Write("data/hint_system/quest_jx.xml",
                 "<c final_quest='m'><s><m type='complete_mini_game' mini_game_name='box' highlight_layer='box'/></s></c>");
    auto manager = Manager();
    Profile& anna = Create(*manager, L"Anna");
    QuestEngine::ChapterHintSystem& chapter = *anna.mainChapter.hintSystem;
    ASSERT_NE(chapter.GetHintSystem(), nullptr);
    ASSERT_NE(chapter.GetCompletionListener(), nullptr);
    EXPECT_FALSE(chapter.GetQuestGraph().FindQuest("m")->IsDone());
    // The listener is told the name of the mini-game, "box", and has to find the quest "m" through
    // the quest's mini_game_name.
    chapter.GetCompletionListener()->OnMiniGameCompleted("box");
    EXPECT_TRUE(chapter.GetQuestGraph().FindQuest("m")->IsDone());
}

TEST_F(ProfileTest, TheMenuSeesEachChapterAndItsDifficultyChoiceIsSaved) {
    TheGame::GameProfileAccess access;
    {
        auto manager = Manager();
        Profile& anna = Create(*manager, L"Anna");
        anna.mainChapter.playTime = 3725.9f;
        // The fixture names "a" as the final quest, so marking it done is what makes
        // finalQuestDone true. The bonus chapter has a quest "a" of its own, which stays open.
        anna.mainChapter.hintSystem->GetQuestGraph().FindQuest("a")->SetDone(true);
        anna.totalScore = 1234;
        const TheGame::ChapterSummary main = access.GetChapter(anna, Profile::MainChapter);
        EXPECT_TRUE(main.finalQuestDone);
        EXPECT_FLOAT_EQ(main.playTime, 3725.9f);
        const TheGame::ChapterSummary bonus = access.GetChapter(anna, Profile::BonusChapter);
        EXPECT_FALSE(bonus.finalQuestDone);
        EXPECT_EQ(bonus.progress, 0u);
        EXPECT_EQ(access.GetTotalScore(anna), 1234u);
        anna.totalScore = -40;
        // The menu gets an unsigned score, so a negative total is shown as 0 and does not wrap
        // round to a huge number.
        EXPECT_EQ(access.GetTotalScore(anna), 0u);

        // The menu's record starts as the profile's: no choice yet.
        QuestEngine::DifficultySettings* choice = access.GetDifficulty(anna);
        ASSERT_NE(choice, nullptr);
        EXPECT_EQ(choice->mode, "-1");
        EXPECT_TRUE(choice->sparklesInScenes);
        SceneTools::SceneVariableManager variables;
        variables.SetVar("_difficulty_level_mode", "2");
        variables.SetVar("_difficulty_level_hint", "normal");
        variables.SetVar("_difficulty_level_skip", "inactive");
        variables.SetVar("_difficulty_level_hos_penatly", "on");
        // The variable for sparkles on hidden objects is not set, so that flag must keep its
        // starting value, true, through to the last check.
        variables.SetVar("_difficulty_level_sparkles_scenes", "0");
        variables.SetVar("_difficulty_level_save_state_pls", "1");
        ASSERT_TRUE(TheGame::ProcessDifficultyRequest(variables, *choice));
        // No Save() follows, so StoreDifficulty has to bring the choice to disk itself for the
        // next manager to find it.
        access.StoreDifficulty(anna);
    }
    auto manager = Manager();
    auto* read = TheGame::GameProfile(manager->FindProfile(L"anna"));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->difficulty.mode, "2");
    EXPECT_EQ(read->difficulty.hintMode, 1);
    EXPECT_EQ(read->difficulty.skipMode, 2);
    EXPECT_TRUE(read->difficulty.hiddenObjectPenalty);
    EXPECT_FALSE(read->difficulty.sparklesInScenes);
    EXPECT_TRUE(read->difficulty.sparklesOnHiddenObjects);
}

}  // namespace
