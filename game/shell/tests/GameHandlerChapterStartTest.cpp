// A chapter started from the profile windows: at its start place, over a
// level still loaded, with the profile's score kept, and the developer
// start.

#include "game/shell/tests/GameHandlerProfilesFixture.h"

#include <gtest/gtest.h>

using namespace ProfileWindowTests;

namespace {

TEST_F(GameHandlerProfilesTest, TheDevelopersNameUnlocksTheBonusChapterAtOnce) {
    Create(L"Anna");
    profiles->currentProfile = profiles->FindProfile(L"Anna");
    Make();
    Open("_engine_track_new_profile");
    Frame([&] { NewName().SetText(L"quillomarsh"); });
    variables.SetVar("_engine_add_profile", "1");
    Frame();
    ASSERT_EQ(Current()->GetDisplayName(), L"quillomarsh");
    EXPECT_TRUE(Current()->bonusUnlocked);
    EXPECT_EQ(Var("_jx_gameplay_was_completed"), "1");
    // Only the exact name.
    Frame([&] { NewName().SetText(L"Quillomarsh2"); });
    variables.SetVar("_engine_add_profile", "1");
    Frame();
    EXPECT_FALSE(Current()->bonusUnlocked);
    EXPECT_EQ(Var("_jx_gameplay_was_completed"), "");
}

TEST_F(GameHandlerProfilesTest, AChapterStartsAtItsStartPlaceWhenRestarted) {
    Profile& anna = Create(L"Anna");
    profiles->currentProfile = &anna;
    anna.SetCurrentLocation(LevelLocation{0, 0});
    anna.bonusChapter.variables->SetVar("old", "1");
    Make();
    variables.SetVar("_engine_set_start_location_qk", "1");
    variables.SetVar("_gameplay_type", "qk");
    Frame();
    EXPECT_EQ(Var("_gameplay_type"), "");
    EXPECT_EQ(Var("_engine_set_start_location_qk"), "");
    EXPECT_EQ(anna.currentChapter, 1);
    EXPECT_EQ(anna.bonusChapter.location, (LevelLocation{1, 0}));
    EXPECT_FALSE(anna.bonusChapter.variables->HasVar("old"));

    // Continuing the main chapter keeps its place; a new game restarts it
    // at the stage's start place.
    variables.SetVar("_gameplay_type", "jx");
    Frame();
    EXPECT_EQ(anna.currentChapter, 0);
    EXPECT_EQ(anna.mainChapter.location, (LevelLocation{0, 0}));
    variables.SetVar("_engine_set_start_location_jx", "1");
    variables.SetVar("_gameplay_type", "jx");
    Frame();
    EXPECT_EQ(anna.mainChapter.location, (LevelLocation{0, 1}));

    Reload();
    auto& saved = *TheGame::CurrentGameProfile(profiles.get());
    EXPECT_EQ(saved.currentChapter, 0);
    EXPECT_EQ(saved.mainChapter.location, (LevelLocation{0, 1}));
    EXPECT_EQ(saved.bonusChapter.location, (LevelLocation{1, 0}));
}

// A chapter started over, the main one by a new game, keeps the profile's
// score: its total, the plates still to show and the ids already awarded,
// so the same awards score nothing the second time.
TEST_F(GameHandlerProfilesTest, AChapterStartedOverKeepsTheProfilesScore) {
    struct Case {
        const char* request;
        const char* chapter;
    };
    const Case cases[] = {{"_engine_set_start_location_jx", "jx"}, {"_engine_set_start_location_qk", "qk"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chapter);
        std::filesystem::remove_all(world.engine.DataPath() + "/save");
        Reload();
        Profile& anna = Create(L"Anna");
        profiles->currentProfile = &anna;
        anna.totalScore = 4321;
        anna.scoreState->pendingPopUps = {{"gameplay/ui/score/icon_puzzle", "puzzle_solved", 500, true}};
        anna.scoreState->awardedIds = {"jx_porch_mosaic"};
        anna.scoreState->bookkeepingNames = {"jx_porch_quick_eye"};
        Make();
        variables.SetVar(c.request, "1");
        variables.SetVar("_gameplay_type", c.chapter);
        Frame();
        ASSERT_EQ(anna.currentChapter, c.chapter == std::string("jx") ? 0 : 1);
        // As the game plays on, and as the next start reads the profile.
        for (int start = 0; start < 2; ++start) {
            SCOPED_TRACE(start == 0 ? "played on" : "read again");
            if (start == 1) Reload();
            const Profile& profile = *Current();
            EXPECT_EQ(profile.totalScore, 4321);
            ASSERT_EQ(profile.scoreState->pendingPopUps.size(), 1u);
            EXPECT_EQ(profile.scoreState->pendingPopUps[0].points, 500);
            EXPECT_EQ(profile.scoreState->awardedIds, std::set<std::string>{"jx_porch_mosaic"});
            EXPECT_EQ(profile.scoreState->bookkeepingNames, std::set<std::string>{"jx_porch_quick_eye"});
        }
    }
}

// A level's controller as far as the profile sees it: it borrows the
// chapter's variables while it lives and, as it ends, writes into them and
// saves the profile.
class BorrowingLevel : public GameFramework::GameLogicBase {
public:
    BorrowingLevel(Profile& profile, std::vector<std::string>& ended)
        : GameFramework::GameLogicBase(nullptr, nullptr),
          profile_(profile),
          variables_(profile.GetCurrentVariables()),
          ended_(ended) {}
    ~BorrowingLevel() override {
        variables_.SetVar("played", "yes");
        ended_.push_back(&profile_.GetCurrentVariables() == &variables_ ? "into its chapter" : "elsewhere");
        profile_.Save();
    }

private:
    Profile& profile_;
    SceneTools::SceneVariableManager& variables_;
    std::vector<std::string>& ended_;
};

// A new game while a level is still loaded: the level ends first, into the
// chapter it played, and the chapter then starts over with nothing of it;
// deleting the profile a level plays ends the level first too.
TEST_F(GameHandlerProfilesTest, ALevelStillLoadedEndsBeforeItsChapterRestartsOrItsProfileGoes) {
    Profile& anna = Create(L"Anna");
    profiles->currentProfile = &anna;
    Make();
    std::vector<std::string> ended;
    level.StartLevel(std::make_unique<BorrowingLevel>(anna, ended));
    variables.SetVar("_engine_set_start_location_jx", "1");
    variables.SetVar("_gameplay_type", "jx");
    Frame();
    EXPECT_FALSE(level.HasLevel());
    EXPECT_EQ(ended, std::vector<std::string>{"into its chapter"});
    EXPECT_FALSE(anna.mainChapter.variables->HasVar("played"));
    Reload();
    auto& saved = *TheGame::CurrentGameProfile(profiles.get());
    EXPECT_FALSE(saved.mainChapter.variables->HasVar("played"));

    Make();
    level.StartLevel(std::make_unique<BorrowingLevel>(saved, ended));
    Open("_engine_track_delete_profile");
    variables.SetVar("_engine_delete_profile", "1");
    Frame();
    EXPECT_FALSE(level.HasLevel());
    EXPECT_EQ(ended.size(), 2u);
    EXPECT_TRUE(profiles->GetProfiles().empty());
}

TEST_F(GameHandlerProfilesTest, AChapterStartNeedsAProfile) {
    Make();
    variables.SetVar("_gameplay_type", "jx");
    try {
        Frame();
        FAIL() << "the start was accepted";
    } catch (const Kestrix::FatalError& error) {
        EXPECT_EQ(error.GetMessage(), L"GameHandlerProfiles: Cannot get active profile");
    }
}

TEST_F(GameHandlerProfilesTest, TheDeveloperStartMakesAProfileAtBothStartPlaces) {
    variables.SetVar("_engine_skip_menus", "1");
    Make();
    ASSERT_NE(Current(), nullptr);
    EXPECT_EQ(Current()->GetDisplayName(), L"Player");
    EXPECT_EQ(Current()->currentChapter, 0);
    EXPECT_EQ(Current()->mainChapter.location, (LevelLocation{0, 1}));
    EXPECT_EQ(Current()->bonusChapter.location, (LevelLocation{1, 0}));
    EXPECT_EQ(Current()->difficulty.mode, "");
    EXPECT_TRUE(Current()->difficulty.sparklesInScenes);
    EXPECT_FALSE(Current()->difficulty.hiddenObjectPenalty);
    Reload();
    EXPECT_EQ(profiles->currentProfile->GetDisplayName(), L"Player");

    // With profiles the difficulty alone is set.
    auto& kept = *TheGame::CurrentGameProfile(profiles.get());
    kept.difficulty.mode = "1";
    kept.difficulty.hiddenObjectPenalty = true;
    Make();
    EXPECT_EQ(profiles->GetProfiles().size(), 1u);
    EXPECT_EQ(kept.difficulty.mode, "");
    EXPECT_FALSE(kept.difficulty.hiddenObjectPenalty);
}

}  // namespace
