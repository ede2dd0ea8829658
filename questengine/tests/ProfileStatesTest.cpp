// The states a profile keeps in its chapter folders: a mini-game that closes
// is kept in memory and resumed from there, written into its folder with the
// profile and read from that folder by the next run (a game without a folder
// starts fresh); scene states are kept per chapter.

#include "engine/core/AtomicFile.h"
#include "engine/core/Error.h"
#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/core/PathUtils.h"
#include "engine/core/StringUtils.h"
#include "gametools/xml/XMLParser.h"
#include "questengine/minigames/MiniGameBase.h"
#include "questengine/minigames/MiniGameStateBase.h"
#include "questengine/progress/ProfileHOG.h"
#include "questengine/tests/QuestTestWorld.h"
#include "scenetools/managers/SceneVariableManager.h"
#include "tools/testsupport/scene/SceneTestWorld.h"
#include "tools/testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace QuestEngine;
using GameFramework::ProfileBase;

namespace {

class ProfileStatesTest : public ::testing::Test {
protected:
    ProfileStatesTest() {
        QuestTests::WriteChapterQuests(world.engine, "<a type='dialog'/>");
        GameTools::XMLNode<char>* root = nullptr;
        GameTools::XMLParser().ParseFile(world.Write("games.xml", "<g><gate/><well/></g>"), root);
        games.reset(root);
    }

    std::unique_ptr<ProfileHOG> Profile(int32_t mode, const std::wstring& name) {
        auto profile = std::make_unique<ProfileHOG>(Save(), mode, name);
        profile->Reset(mode);
        return profile;
    }
    std::wstring Save() const { return Kestrix::FromUtf8(world.engine.DataPath() + "/save"); }
    std::unique_ptr<MiniGameBase> Game(const char* name) {
        MiniGameContext context;
        context.variables = &variables;
        context.node = games->GetChild(name);
        return std::make_unique<MiniGameBase>(context);
    }

    SceneTests::SceneTestWorld world;
    SceneTools::SceneVariableManager variables;
    std::unique_ptr<GameTools::XMLNode<char>> games;
};

TEST_F(ProfileStatesTest, AClosedGameResumesFromMemoryThenFromItsFolder) {
    auto profile = Profile(ProfileBase::ModeNew, L"Anna");
    ASSERT_TRUE(profile->Save());
    const std::string folder = Kestrix::ToNativePath(profile->mainChapter.folder);
    // A folder on the disk that says otherwise is not read while the state is kept.
    Kestrix::WriteFileAtomically(profile->mainChapter.folder + L"\\gate\\base_info.mgs", std::string("\0\1\0", 3));
    {
        auto gate = Game("gate");
        gate->Complete(false);
        profile->StoreMiniGameState(*gate);
    }
    auto again = Game("gate");
    profile->RestoreMiniGameState(*again);
    EXPECT_TRUE(again->IsCompleted());
    EXPECT_FALSE(again->IsSkipAllowed());

    // A game never closed has no folder and starts fresh.
    auto well = Game("well");
    profile->RestoreMiniGameState(*well);
    EXPECT_FALSE(well->IsCompleted());
    EXPECT_EQ(profile->mainChapter.miniGameStates.count("well"), 0u);

    ASSERT_TRUE(profile->Save());
    EXPECT_EQ(TestSupport::ReadFile(folder + "/gate/base_info.mgs"), std::string("\1\0\0", 3));
    auto next = Profile(ProfileBase::ModeExisting, profile->GetFileName());
    next->Load();
    auto resumed = Game("gate");
    next->RestoreMiniGameState(*resumed);
    EXPECT_TRUE(resumed->IsCompleted());
    EXPECT_EQ(next->mainChapter.miniGameStates.count("gate"), 1u);
}

// A damaged state of a game is refused, and kept aside before the fresh one
// is written in its place: a byte too many, or flag bytes other than 0 and 1
// that would otherwise count the puzzle as done.
TEST_F(ProfileStatesTest, ADamagedGameStateIsKeptAsideBeforeTheFreshOneIsSaved) {
    const struct {
        const wchar_t* player;
        std::string bytes;
    } cases[] = {{L"Anna", std::string("\1\0\0\0", 4)}, {L"Bea", std::string("\xFF\xFF\0", 3)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(Kestrix::ToNarrow(c.player));
        auto profile = Profile(ProfileBase::ModeNew, c.player);
        ASSERT_TRUE(profile->Save());
        Kestrix::WriteFileAtomically(profile->mainChapter.folder + L"\\gate\\base_info.mgs", c.bytes);
        auto gate = Game("gate");
        profile->RestoreMiniGameState(*gate);
        EXPECT_FALSE(gate->IsCompleted());
        EXPECT_FALSE(gate->WasSkipped());
        ASSERT_TRUE(profile->Save());

        const std::string save = world.engine.DataPath() + "/save/profiles/";
        std::string stem = Kestrix::ToNarrow(profile->GetFileName());
        stem.resize(stem.size() - 4);
        std::vector<std::wstring> aside;
        Kestrix::ListFiles(Kestrix::FromUtf8(save + "corrupted/" + stem + "/jx/gate"), L"", false, aside);
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(TestSupport::ReadFile(Kestrix::ToNativePath(aside[0])), c.bytes);
        EXPECT_EQ(TestSupport::ReadFile(Kestrix::ToNativePath(profile->mainChapter.folder) + "/gate/base_info.mgs"),
                  std::string("\0\0\0", 3));
    }
}

// Scene states (the diary, the map, the interface) live in the current
// chapter's folder, and a chapter's diary state is asked for by chapter.
TEST_F(ProfileStatesTest, SceneStatesAreKeptPerChapter) {
    auto profile = Profile(ProfileBase::ModeNew, L"Anna");
    auto diary =
        world.MakeScene("<scene><layers><page position='0 0' size='8 8'/></layers><animations/><maps/></scene>");
    diary->SetVar("page", "7");
    profile->currentChapter = ProfileHOG::BonusChapter;
    profile->SaveSceneState(diary.get(), "diary");
    EXPECT_TRUE(Kestrix::IsFile(profile->bonusChapter.folder + L"\\diary.scf"));
    profile->currentChapter = ProfileHOG::MainChapter;
    EXPECT_TRUE(profile->SceneStateExists("diary", ProfileHOG::BonusChapter));
    EXPECT_THROW(profile->SceneStateExists("diary", ProfileHOG::MainChapter), Kestrix::FileError);
    EXPECT_EQ(profile->currentChapter, ProfileHOG::MainChapter);

    diary->SetVar("page", "1");
    profile->LoadSceneState(diary.get(), "diary");
    EXPECT_EQ(diary->GetVariableManager()->GetVar("page"), "1");
    profile->currentChapter = ProfileHOG::BonusChapter;
    profile->LoadSceneState(diary.get(), "diary");
    EXPECT_EQ(diary->GetVariableManager()->GetVar("page"), "7");

    profile->SaveSceneState(diary.get(), "../diary");
    EXPECT_FALSE(Kestrix::IsFile(profile->GetProfileFolder() + L"\\diary.scf"));
}

}  // namespace
