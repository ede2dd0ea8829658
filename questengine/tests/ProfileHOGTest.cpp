// The hidden-object profile over its chapter folders: a save writes both
// chapters, a failed save leaves every old file whole, a new game of the
// bonus chapter clears only its own folder, and an unchanged location
// saves nothing.

#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/core/PathUtils.h"
#include "engine/core/StringUtils.h"
#include "questengine/minigames/HoAlternativeMinigameState.h"
#include "questengine/progress/AchievementManager.h"
#include "questengine/progress/ProfileHOG.h"
#include "questengine/tests/QuestTestWorld.h"
#include "scenetools/managers/SceneVariableManager.h"
#include "tools/testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace QuestEngine;
using GameFramework::ProfileBase;

namespace {

// Saves a new hidden-object profile and compares its folders and its memory before and after each
// action. Files reads a folder into a map from relative path to bytes, so comparing two maps shows
// a file that was added, lost or changed. Both chapters sit in one ProfileHOG, and currentChapter
// chooses the one that SetCurrentLocation changes. A test that needs a baseline on the disk has to
// save once before it takes the listing.
class ProfileHOGTest : public ::testing::Test {
protected:
    ProfileHOGTest() {
        QuestTests::WriteChapterQuests(world.engine, "<a type='dialog'/>");
    }

    // The profile is only in memory when this returns, which the test of the unchanged location
    // relies on. The achievement is added so that the failed save has progress to change.
    std::unique_ptr<ProfileHOG> NewProfile() {
        auto profile = std::make_unique<ProfileHOG>(world.Path("save"), ProfileBase::ModeNew, L"Anna");
        profile->Reset(ProfileBase::ModeNew);
        profile->GetAchievements().AddAchievement("achievment_01", -1);
        return profile;
    }
    // The profile folder's files below the save folder, by name.
    std::string Folder(const ProfileHOG& profile) const {
        // The folder is named like the profile file without its last four characters, the
        // extension, so the name must be at least that long.
        std::string stem = Kestrix::ToNarrow(profile.GetFileName());
        return "save/profiles/" + stem.substr(0, stem.size() - 4);
    }
    std::map<std::string, std::string> Files(const std::string& folder) const {
        std::vector<std::wstring> found;
        Kestrix::ListFiles(world.Path(folder), L"", true, found);
        std::map<std::string, std::string> files;
        for (const std::wstring& path : found) {
            // Cutting off the folder's own path leaves keys that start with a slash, such as
            // /jx/_inventory.ffs.
            std::string name = Kestrix::ToUtf8(path.substr(world.Path(folder).size()));
            for (char& c : name)
                if (c == '\\') c = '/';
            files[name] = TestSupport::ReadFile(Kestrix::ToNativePath(path));
        }
        return files;
    }

    QuestTests::QuestWorld world;
};

TEST_F(ProfileHOGTest, ASaveWritesBothChapterFoldersAndTheAchievements) {
    auto profile = NewProfile();
    ASSERT_TRUE(profile->Save());
    const auto files = Files(Folder(*profile));
    for (const char* name : {"/_achievements.ffs", "/jx/_inventory.ffs", "/jx/_hint_system_state.ffs",
                             "/jx/_variables.ffs", "/qk/_inventory.ffs", "/qk/_hint_system_state.ffs",
                             "/qk/_variables.ffs"})
        EXPECT_EQ(files.count(name), 1u) << name;
    EXPECT_TRUE(Kestrix::IsFile(profile->GetFilePath(profile->GetFileName())));
}

TEST_F(ProfileHOGTest, AnUnchangedLocationSavesNothing) {
    auto profile = NewProfile();
    const std::wstring file = profile->GetFilePath(profile->GetFileName());
    profile->SetCurrentLocation({0, 0});
    // A new profile already stands at {0, 0}, so setting that place again must not reach the disk.
    EXPECT_FALSE(Kestrix::IsFile(file));
    profile->SetCurrentLocation({0, 2});
    EXPECT_TRUE(Kestrix::IsFile(file));
    EXPECT_EQ(profile->mainChapter.location, (GameFramework::LevelLocation{0, 2}));
    // The bonus chapter keeps its own place.
    profile->currentChapter = ProfileHOG::BonusChapter;
    profile->SetCurrentLocation({1, 1});
    EXPECT_EQ(profile->bonusChapter.location, (GameFramework::LevelLocation{1, 1}));
    EXPECT_EQ(profile->mainChapter.location, (GameFramework::LevelLocation{0, 2}));
}

TEST_F(ProfileHOGTest, RestartingTheBonusChapterClearsOnlyItsFolderAndItsGame) {
    auto profile = NewProfile();
    // Both chapters get the same scene, dialog and variable, so clearing the wrong one would show.
    // Only the location differs: {0, 2} and {1, 2}.
    for (EditionState* chapter : {&profile->mainChapter, &profile->bonusChapter}) {
        SceneInfo& hall = chapter->GetSceneInfo("hall");
        hall.items = {{"key", true}};
        chapter->WriteSceneInfo(hall);
        *chapter->dialog = {true, false, "butler", 3};
        chapter->variables->SetVar("door", "open");
        chapter->location = {chapter == &profile->mainChapter ? 0 : 1, 2};
    }
    ASSERT_TRUE(profile->Save());
    // A file in a subfolder shows that the clearing goes below the chapter folder itself. The
    // length is given because the bytes hold zeros, at which a plain literal would end.
    world.engine.Write(Folder(*profile) + "/qk/gate/base_info.mgs", std::string("\1\0\0", 3));
    // A board kept but not written yet must not reach the new game.
    profile->bonusChapter.pendingAlternative = std::make_unique<EditionState::PendingAlternativeState>();
    profile->bonusChapter.pendingAlternative->state = std::make_unique<HoAlternativeMinigameState>();
    profile->bonusChapter.pendingAlternative->sceneName = "hall";
    const auto mainBefore = Files(Folder(*profile) + "/jx");

    profile->RestartBonusChapter();
    EXPECT_EQ(Files(Folder(*profile) + "/jx"), mainBefore);
    const auto bonus = Files(Folder(*profile) + "/qk");
    EXPECT_EQ(bonus.count("/hall.sif"), 0u);
    EXPECT_EQ(bonus.count("/gate/base_info.mgs"), 0u);
    // The restart leaves an inventory file behind, not an empty folder; at() throws if it is
    // missing.
    EXPECT_EQ(bonus.at("/_inventory.ffs").size(), 9u);
    EXPECT_TRUE(profile->bonusChapter.sceneInfos.empty());
    EXPECT_EQ(profile->bonusChapter.location, GameFramework::LevelLocation());
    EXPECT_EQ(profile->bonusChapter.variables->GetVar("door"), "");
    EXPECT_FALSE(profile->bonusChapter.dialog->active);
    EXPECT_EQ(profile->bonusChapter.pendingAlternative, nullptr);
    EXPECT_EQ(profile->bonusChapter.dialog->name, "");
    EXPECT_EQ(profile->mainChapter.sceneInfos.size(), 1u);
    EXPECT_TRUE(profile->mainChapter.dialog->active);
    EXPECT_EQ(profile->mainChapter.variables->GetVar("door"), "open");
}

TEST_F(ProfileHOGTest, AFailedSaveIsLoggedAndLeavesEveryOldFileWhole) {
    auto profile = NewProfile();
    SceneInfo& hall = profile->mainChapter.GetSceneInfo("hall");
    profile->mainChapter.WriteSceneInfo(hall);
    ASSERT_TRUE(profile->Save());
    const auto before = Files("save");
    // Seven files in the profile folder, as in the first test, the profile file and hall.sif make
    // nine. This keeps the last comparison from passing on an empty listing.
    ASSERT_GE(before.size(), 9u);

    // From here on the memory differs from the files, so a save that got through in part would
    // change the listing.
    profile->mainChapter.location = {0, 4};
    profile->mainChapter.inventory->items = {{"rope", {}, 1}};
    hall.items = {{"key", true}};
    profile->GetAchievements().SetProgress("achievment_01", "step");
    // The result comes back as a number: 3 means that Save reported success, 4 that an expected
    // error was not logged, and 0 that both checks passed.
    const int status = QuestTests::RunAsNobodyWithReadOnlyFolder(world.engine.DataPath() + "/save", [&] {
        profile->mainChapter.WriteSceneInfo(hall);
        if (profile->Save()) return 3;
        // All five texts must be there, so a failure in one part must not keep the others from
        // being tried.
        for (const wchar_t* text : {L"Profile 'Anna' is not saved", L"_inventory.ffs' failed", L"hall.sif' failed",
                                    L"Saving the hint system state failed", L"Saving achievements failed"})
            if (!world.engine.Logged(Kestrix::MessageError, text)) return 4;
        return 0;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(Files("save"), before);
}

}  // namespace
