// The level controller from construction to teardown on small levels
// written by the tests: the number of loading calls for a budget never or
// always over, the conversion of an old completion flag, the first visit's
// scene record and profile save, the object list or the bar at load, the
// preparation of a scene from its layers' attributes, and which chapter
// files a level left early or after loading writes or keeps byte for byte.

#include "engine/core/MessageManager.h"
#include "engine/gui/GUIWindow.h"
#include "game/logic/tests/WrittenLevel.h"
#include "tools/testsupport/level/LevelWorld.h"
#include "tools/testsupport/level/LevelProbe.h"
#include "tools/testsupport/level/StandInParts.h"
#include "game/shell/ProfileScoreState.h"
#include "gametools/Sprite2D.h"
#include "questengine/locations/SubscreenManagerState.h"
#include "questengine/objects/DropZone.h"
#include "scenetools/animation/SceneCameraAnimation.h"
#include "questengine/minigames/MiniGameConfig.h"
#include "questengine/minigames/MiniGamesManager.h"
#include "questengine/objects/GroupManager.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/managers/SceneVariableManager.h"
#include "tools/testsupport/ReadOnlyFolder.h"
#include "tools/testsupport/engine/AbortText.h"

#include <gtest/gtest.h>

#include <map>

using GameLogicTests::WrittenLevel;
using GameLogicTests::LevelText;
using TheGame::GameLogic;

namespace {

// Backslashes become forward slashes, so the wide chapter paths can go to the test helpers, which
// take narrow strings.
std::string Native(const std::wstring& path) {
    std::string native = Kestrix::ToUtf8(path);
    for (char& c : native)
        if (c == '\\') c = '/';
    return native;
}

// Reads a file, "(none)" when missing.
std::string Bytes(const std::wstring& path) {
    return Kestrix::IsFile(path) ? TestSupport::ReadFile(Native(path)) : "(none)";
}

}  // namespace

namespace {

// Level data that loads without time slicing.
class UnslicedData : public TheGame::GameLogicData {
public:
    // Set in the constructor, so it already holds when the first LoadStep runs. One step then ends
    // a call even when the budget has time left.
    UnslicedData() { SetContinueSteps(false); }
};

}  // namespace

TEST(GameLogicLoadingTest, CallsNeededForEachBudgetAndNumberOfCloseUps) {
    // The first call does the seven building steps when time is left, the
    // close-ups one a call; three more calls follow the one that ran the last
    // step. With the budget always over, or without time slicing, every call
    // does one step.
    const struct {
        int32_t subscreens;
        // No load uses up 1.0e9, and any elapsed time is already past -1, so the counts do not
        // depend on the speed of the machine.
        float budget;
        bool sliced;
        int32_t calls;
    } cases[] = {{0, 1.0e9f, true, 4},  {1, 1.0e9f, true, 4},  {5, 1.0e9f, true, 8},
                 {0, -1.0f, true, 10},  {1, -1.0f, true, 10},  {5, -1.0f, true, 14},
                 {0, 1.0e9f, false, 10}, {5, 1.0e9f, false, 14}};
    // The first close-up costs no call of its own, which is why 0 and 1 give the same counts. Five
    // close-ups add four calls: 1 + 4 + 3 = 8 with time left, 7 + 4 + 3 = 14 at one step a call.
    for (const auto& c : cases) {
        WrittenLevel world;
        LevelSupport::LevelWorld levelWorld{LevelSupport::LevelWorld::Pieces::StandIns};
        LevelText text;
        text.subscreens = c.subscreens;
        world.WriteLevel(text);
        if (!c.sliced) {
            // The replacement starts out unread, so it is loaded to the end here, before Parts()
            // hands it to the level.
            world.levelData = std::make_unique<UnslicedData>();
            while (!world.levelData->IsLoaded()) world.levelData->LoadStep();
        }
        world.levelData->SetSliceBudget(c.budget);
        auto logic = levelWorld.MakeOwn(world.Parts());
        EXPECT_EQ(LevelSupport::LevelWorld::Load(*logic), c.calls)
            << c.subscreens << " close-ups, budget " << c.budget << (c.sliced ? "" : ", not sliced");
        EXPECT_TRUE(LevelSupport::LevelProbe(*logic).IsLoaded());
        EXPECT_EQ(LevelSupport::LevelProbe(*logic).LoadingCounter(), GameLogic::kLoadingDone);
        // A call after the end has to keep answering true, so a caller that asks once too often
        // does not start loading again.
        EXPECT_TRUE(logic->LoadStep());
    }
}

// The real steps drive the game's own HUD, bar, dialog and scores, which
// the factory knows only as the level hands them over: pieces of another
// kind stop the game before anything is made over them.
TEST(GameLogicLoadingTest, TheRealStepsRefusePiecesThatAreNotTheGames) {
    TheGame::StandInUI ui;
    TheGame::StandInInventory bar;
    TheGame::StandInDialog dialog;
    TheGame::StandInScore scores;
    TheGame::LevelPartsFactoryImpl factory;
    const std::wstring text = TestSupport::AbortText([&] {
        factory.CreateSteps(TheGame::LevelPartsInputs(), TheGame::LevelStepPieces{ui, bar, dialog, scores, scores});
    });
    EXPECT_NE(text.find(L"not the game's own"), std::wstring::npos) << text;
}

// A "1" moves to the empty collected flag and the old flag is cleared. With "x" already there both
// stay as they are, and an old value of "2" is not a completion, so nothing moves.
TEST(GameLogicLoadingTest, AnOldCompletionFlagBecomesTheCollectedFlagOnlyWhenThatIsEmpty) {
    const struct {
        const char* hidden;
        const char* collected;
        const char* hiddenAfter;
        const char* collectedAfter;
    } cases[] = {{"1", "", "", "1"}, {"1", "x", "1", "x"}, {"", "", "", ""}, {"2", "", "2", ""}};
    for (const auto& c : cases) {
        WrittenLevel world;
        LevelSupport::LevelWorld levelWorld{LevelSupport::LevelWorld::Pieces::StandIns};
        world.WriteLevel(LevelText());
        world.Variables().SetVar("_hidden_completed-hall", c.hidden);
        world.Variables().SetVar("_all_items_collected_on-hall", c.collected);
        // No LoadStep follows: the constructor alone converts the flag and sets the variables
        // checked below.
        auto logic = levelWorld.MakeOwn(world.Parts());
        EXPECT_EQ(world.Variables().GetVar("_hidden_completed-hall"), c.hiddenAfter) << c.hidden << c.collected;
        EXPECT_EQ(world.Variables().GetVar("_all_items_collected_on-hall"), c.collectedAfter) << c.hidden << c.collected;
        EXPECT_EQ(world.Variables().GetVar("_current_place"), "hall");
        EXPECT_EQ(world.Variables().GetVar("_is_varnel"), "1");
        EXPECT_EQ(world.Variables().GetVar("_gameplay_type"), "jx");
    }
}

// With the budget always over, the single LoadStep runs step 0 and no more, which ties the scene
// record and the profile save to that step.
TEST(GameLogicLoadingTest, AFirstVisitRecordsThePlaceWithItsTutorialGroupAndSavesTheProfileOnce) {
    WrittenLevel world;
    LevelSupport::LevelWorld levelWorld{LevelSupport::LevelWorld::Pieces::StandIns};
    LevelText text;
    text.hiddenObjects = true;
    text.attributes = " tutorial_item='key'";
    world.WriteLevel(text);
    const std::wstring profileFile = world.profile->GetFilePath(world.profile->GetFileName());
    // The file must be missing at first, or finding it after step 0 would prove nothing.
    ASSERT_FALSE(Kestrix::IsFile(profileFile));
    world.levelData->SetSliceBudget(-1.0f);
    {
        auto logic = levelWorld.MakeOwn(world.Parts());
        EXPECT_FALSE(logic->LoadStep());
        // Step 0 alone: the record exists and the profile is on the disk.
        EXPECT_TRUE(Kestrix::IsFile(profileFile));
        const QuestEngine::SceneInfo* info = world.profile->mainChapter.FindSceneInfo("hall");
        ASSERT_NE(info, nullptr);
        // A second GroupManager reads the same items file, moves the group of "key" and saves into
        // an empty record. Comparing with that checks the order of the groups without repeating
        // their names here.
        QuestEngine::GroupManager expected("data\\scenes\\hall\\items.xml", world.world.textTool.get(), "hall");
        expected.PlaceTutorialGroup("key");
        QuestEngine::SceneInfo tutorialFirst;
        expected.SaveToSceneInfo(tutorialFirst);
        EXPECT_EQ(info->groupNames, tutorialFirst.groupNames);
        LevelSupport::LevelWorld::Load(*logic);
        // The level is still alive here, so the file cannot come from its teardown.
        EXPECT_NE(Bytes(world.ChapterFile("hall.sif")), "(none)");
    }
    // The second visit finds the record and leaves the profile file alone.
    TestSupport::WriteFile(Native(profileFile), "old");
    // The same world still holds the scene record in memory, so this visit is not a first one. Its
    // one step would replace the marker "old" if it saved the profile.
    auto again = levelWorld.MakeOwn(world.Parts());
    again->LoadStep();
    EXPECT_EQ(Bytes(profileFile), "old");
}

// The rows are a place without hidden objects, one with objects still to find, and one with all of
// them found. Only the middle one shows the list; the last still has its groups but starts as
// completed and shows the bar.
TEST(GameLogicLoadingTest, TheObjectListOrTheBarIsShownAfterLoading) {
    const struct {
        bool hiddenObjects;
        bool allFound;
        bool list;
        bool groups;
        bool completedAtLoad;
    } cases[] = {{false, false, false, false, false}, {true, false, true, true, false}, {true, true, false, true, true}};
    for (const auto& c : cases) {
        WrittenLevel world;
        LevelSupport::LevelWorld levelWorld{LevelSupport::LevelWorld::Pieces::StandIns};
        LevelText text;
        text.hiddenObjects = c.hiddenObjects;
        world.WriteLevel(text);
        if (c.allFound) {
            // GetSceneInfo creates the record, so the level finds it and takes the found items
            // from it instead of writing a first visit's record.
            QuestEngine::SceneInfo& info = world.profile->mainChapter.GetSceneInfo("hall");
            info.groupNames = {"dishes", "metal"};
            info.items = {{"cup", true}, {"key", true}};
        }
        auto logic = levelWorld.MakeLoaded(world.Parts());
        EXPECT_EQ(levelWorld.standIns.ui->objectListShown, c.list) << c.hiddenObjects << c.allFound;
        // The list and the bar exclude each other: exactly one of them is shown after loading.
        EXPECT_EQ(levelWorld.standIns.inventory->shown, !c.list) << c.hiddenObjects << c.allFound;
        EXPECT_EQ(LevelSupport::LevelProbe(*logic).Groups() != nullptr, c.groups);
        EXPECT_EQ(LevelSupport::LevelProbe(*logic).Frame().groupsCompleted, c.completedAtLoad);
        EXPECT_FLOAT_EQ(levelWorld.standIns.ui->skipRechargeTime, LevelSupport::LevelProbe(*logic).Difficulty().skipRechargeTime);
    }
}

// The place name becomes part of file names such as "hall.scf", so a parent folder, a backslash, a
// drive colon and an empty name all have to stop the level.
TEST(GameLogicLoadingTest, NamesThatWouldLeaveTheChapterFolderEndTheLevel) {
    for (const char* place : {"../x", "a\\b", "c:d", ""}) {
        WrittenLevel world;
        LevelSupport::LevelWorld levelWorld{LevelSupport::LevelWorld::Pieces::StandIns};
        LevelText text;
        world.WriteLevel(text);
        // The name is changed only after the files were written under the good one, so the level
        // can fail on nothing but the name itself.
        world.levelRecord.node->SetAttribute("place", place, true);
        EXPECT_EQ(TestSupport::AbortText([&] { levelWorld.MakeOwn(world.Parts()); }),
                  L"Level 1-1: the place name '" + Kestrix::FromUtf8(place) + L"' is not a plain file name!");
    }
}

namespace {

// The layers come in contrasting pairs. "calm" carries no_rapid_clicks with the value 0 and must
// not count, while "busy" must. "box" names a click area that does not exist and "lid" names one
// that does.
const char* const kPreparedLayers =
    "<wall size='1024 768'/>"
    "<calm size='10 10' no_rapid_clicks='0'/>"
    "<busy size='10 10' no_rapid_clicks='2' always_allow_clicks='1' do_not_discard_item='1'/>"
    "<shelf size='10 10' accepts_items='rope'/>"
    "<box size='20 20' mini_game_name='latch' mini_game_click_area_layer='missing'/>"
    "<lid size='20 20' mini_game_name='hinge' mini_game_click_area_layer='wall'/>"
    "<active_zone_go_back size='30 30'/>"
    "<coin size='8 8' position='100 100'/>";

}  // namespace

TEST(GameLogicLoadingTest, EachLayerIsPreparedByItsAttributes) {
    WrittenLevel world;
    LevelSupport::LevelWorld levelWorld{LevelSupport::LevelWorld::Pieces::StandIns};
    LevelText text;
    text.layers = kPreparedLayers;
    text.miniGames = "<latch type='script_stub' complete_mini_game_variable='latch_open'/>"
                     "<hinge type='script_stub' complete_mini_game_variable='hinge_open'/>";
    world.WriteLevel(text);
    // The coin is both a known inventory item and already collected: the first gives its layer a
    // highlight sprite, the second hides the layer.
    levelWorld.standIns.inventoryItems = {"coin"};
    world.Variables().SetVar("_collected-hall-coin", "1");
    // The level of the first visit is torn down at the end of the loop body and writes its chapter
    // files. The second visit loads over them and has to prepare the layers in the same way.
    for (int visit = 0; visit < 2; ++visit) {
        auto logic = levelWorld.MakeLoaded(world.Parts());
        SceneTools::ScenePlayer& scene = *LevelSupport::LevelProbe(*logic).Place();
        const auto names = [](const std::vector<SceneTools::SceneLayer*>& layers) {
            std::vector<std::string> out;
            for (const auto* layer : layers) out.push_back(layer->GetName());
            return out;
        };
        EXPECT_EQ(names(LevelSupport::LevelProbe(*logic).NoRapidClicksLayers()), std::vector<std::string>{"busy"});
        EXPECT_EQ(names(LevelSupport::LevelProbe(*logic).AlwaysAllowClicksLayers()), std::vector<std::string>{"busy"});
        EXPECT_EQ(names(LevelSupport::LevelProbe(*logic).DoNotDiscardLayers()), std::vector<std::string>{"busy"});
        ASSERT_EQ(LevelSupport::LevelProbe(*logic).DropZones().size(), 1u);
        EXPECT_EQ(LevelSupport::LevelProbe(*logic).DropZones()[0]->GetLayerName(), "shelf");

        // Keyed by name, so the order of the configurations does not matter, and a missing click
        // area shows up as "(none)" instead of crashing the test.
        std::map<std::string, std::string> clickAreas;
        for (const auto& config : LevelSupport::LevelProbe(*logic).MiniGames().GetConfigs())
            clickAreas[config->name] = config->clickAreaLayer ? config->clickAreaLayer->GetName() : "(none)";
        // "latch" asked for the layer "missing" and falls back to its own layer "box"; "hinge"
        // gets the "wall" it asked for.
        EXPECT_EQ(clickAreas, (std::map<std::string, std::string>{{"latch", "box"}, {"hinge", "wall"}}));

        // The zone and the inventory item get a hidden half-white sprite; a plain layer none.
        std::vector<const Kestrix::GUIWindow*> highlighted;
        for (const auto& sprite : LevelSupport::LevelProbe(*logic).HighlightSprites()) {
            // A sprite is recognised by the window it hangs in, which is that of its layer. The
            // comparison below also fixes the order, the zone before the coin.
            highlighted.push_back(sprite->GetControl()->GetParent());
            EXPECT_FALSE(sprite->GetControl()->visible);
            EXPECT_FLOAT_EQ(sprite->GetColor().a, 0.5f);
        }
        EXPECT_EQ(highlighted, (std::vector<const Kestrix::GUIWindow*>{
                                   scene.GetLayer("active_zone_go_back")->GetWindow(),
                                   scene.GetLayer("coin")->GetWindow()}));

        // The coin collected on an earlier visit stays out of sight and out of reach.
        const Kestrix::GUIWindow* coin = scene.GetLayer("coin")->GetWindow();
        EXPECT_FALSE(coin->visible) << "visit " << visit;
        EXPECT_FALSE(coin->enabled) << "visit " << visit;
        // Hidden, disabled and fully transparent are checked one by one, because a saved scene
        // state could bring back one of them without the others.
        EXPECT_FLOAT_EQ(coin->ownAlpha, 0.0f) << "visit " << visit;
        EXPECT_EQ(scene.GetPlayState(), SceneTools::ScenePlayer::Playing);
        // The scene is played for two frames before teardown, so the next visit starts from the
        // state of a scene that has run.
        world.Frame(*logic);
        world.Frame(*logic);
    }
}

namespace {

// Files a level may write, with the bytes planted before it runs.
const char* const kPlanted[] = {"hall_animation.caf", "full_screen_video_state_hall.fvs", "_variables.ffs",
                                "hall.scf", "hall.sif", "_inventory.ffs"};

// Each file gets its own bytes, "old hall.scf" for hall.scf, so a file written over or mixed up
// with another is noticed. The bytes are no valid state either, which the test of damaged states
// relies on.
std::map<std::string, std::string> Plant(WrittenLevel& world) {
    std::map<std::string, std::string> planted;
    for (const char* name : kPlanted) {
        const std::string bytes = std::string("old ") + name;
        TestSupport::WriteFile(Native(world.ChapterFile(name)), bytes);
        planted[name] = bytes;
    }
    return planted;
}

}  // namespace

TEST(GameLogicLoadingTest, ALevelLeftEarlyKeepsWhatItNeverRead) {
    const struct {
        const char* left;
        // With the budget always over each call runs one step, so 2 calls end after step 1,
        // counted from 0. The 100 is only an upper limit: two close-ups need 7 + 1 + 3 = 11 calls,
        // and the loop stops when LoadStep answers true.
        int32_t calls;
        std::vector<std::string> written;
    } cases[] = {
        {"after step 1", 2, {"_variables.ffs"}},
        {"after step 3", 4, {"_variables.ffs"}},
        {"after loading", 100,
         {"_variables.ffs", "hall_animation.caf", "full_screen_video_state_hall.fvs", "hall.scf", "hall.sif",
          "_inventory.ffs"}},
    };
    for (const auto& c : cases) {
        WrittenLevel world;
        LevelSupport::LevelWorld levelWorld{LevelSupport::LevelWorld::Pieces::StandIns};
        LevelText text;
        text.subscreens = 2;
        world.WriteLevel(text);
        world.levelData->SetSliceBudget(-1.0f);
        // Neither loading nor teardown may lose the close-up the profile had as current, even when
        // the level is left before it gets that far.
        world.profile->mainChapter.subscreens->current = "hall_sub_1";
        // Not a first visit, which would save the profile with its chapter files.
        world.profile->mainChapter.GetSceneInfo("hall");
        const auto planted = Plant(world);
        {
            auto logic = levelWorld.MakeOwn(world.Parts());
            for (int32_t call = 0; call < c.calls && !logic->LoadStep(); ++call) {
            }
        }
        for (const char* name : kPlanted) {
            const bool written = std::find(c.written.begin(), c.written.end(), name) != c.written.end();
            // Read after the block above has destroyed the level, so what teardown writes is
            // included. A level left early must not replace a saved state it has not read with an
            // empty one.
            const std::string now = Bytes(world.ChapterFile(name));
            if (written)
                EXPECT_NE(now, planted.at(name)) << name << " " << c.left;
            else
                EXPECT_EQ(now, planted.at(name)) << name << " " << c.left;
        }
        EXPECT_EQ(world.profile->mainChapter.subscreens->current, "hall_sub_1") << c.left;
    }
}

TEST(GameLogicLoadingTest, DamagedCameraAndVideoStatesAreRefusedAndTheLevelPlays) {
    WrittenLevel world;
    LevelSupport::LevelWorld levelWorld{LevelSupport::LevelWorld::Pieces::StandIns};
    LevelText text;
    text.subscreens = 1;
    world.WriteLevel(text);
    // Planted after the level was written and before it loads, so loading meets these bytes as its
    // saved states.
    Plant(world);
    auto logic = levelWorld.MakeLoaded(world.Parts());
    EXPECT_TRUE(LevelSupport::LevelProbe(*logic).IsLoaded());
    EXPECT_TRUE(world.world.Logged(Kestrix::MessageError, L"Loading camera animation state failed"));
    EXPECT_TRUE(world.world.Logged(Kestrix::MessageError, L"Loading full-screen video state failed"));
    // A refused state leaves the camera animation empty rather than half read, and the frame below
    // shows that the level runs on without it.
    EXPECT_EQ(LevelSupport::LevelProbe(*logic).CameraAnimation().GetModelName(), "");
    world.Frame(*logic);
    EXPECT_EQ(logic->GetState(), GameLogic::StateRunning);
}

TEST(GameLogicLoadingTest, AReadOnlyChapterFolderIsLoggedAndTheOldFilesStayWhole) {
    WrittenLevel world;
    LevelSupport::LevelWorld levelWorld{LevelSupport::LevelWorld::Pieces::StandIns};
    world.WriteLevel(LevelText());
    auto logic = levelWorld.MakeLoaded(world.Parts());
    // This first teardown leaves a whole set of files from a real level; their bytes are what the
    // failed save must not touch.
    logic.reset();
    std::map<std::string, std::string> before;
    for (const char* name : {"hall_animation.caf", "full_screen_video_state_hall.fvs", "_variables.ffs", "hall.scf"})
        before[name] = Bytes(world.ChapterFile(name));
    logic = levelWorld.MakeLoaded(world.Parts());
    // The log is emptied after the second load, so the messages looked for can only come from the
    // teardown in the read-only folder.
    world.world.ClearLog();
    const int status = TestSupport::RunAsNobodyWithReadOnlyFolder(Native(world.profile->GetChapterFolder()), [&] {
        logic.reset();
        const bool logged = world.world.Logged(Kestrix::MessageError, L"Saving camera animation state failed") &&
                            world.world.Logged(Kestrix::MessageError, L"Saving full-screen video state failed");
        // The result comes back as a status, 0 when both failures were logged, and is checked
        // outside the call.
        return logged ? 0 : 1;
    });
    EXPECT_EQ(status, 0);
    for (const auto& [name, bytes] : before) {
        // Without this check a file missing both before and after would compare equal and pass.
        EXPECT_NE(bytes, "(none)") << name;
        EXPECT_EQ(Bytes(world.ChapterFile(name)), bytes) << name;
    }
}

// A plate belongs to the level that raised it: what waits when the level
// goes (or what a profile from before kept waiting) counts towards the total
// and is dropped, and the plate handed to the HUD is not the next one's.
TEST(GameLogicLoadingTest, PlatesOfALevelAreNotSavedForTheNext) {
    WrittenLevel world;
    LevelSupport::LevelWorld levelWorld{LevelSupport::LevelWorld::Pieces::StandIns};
    LevelText text;
    world.WriteLevel(text);
    TheGame::ProfileScoreState& score = *world.profile->scoreState;
    // A plate left waiting in the profile is counted while the next level loads: 100 + 250 = 350.
    score.pendingPopUps = {{"icon_star", "star_found", 250, true}};
    world.profile->totalScore = 100;
    {
        auto logic = levelWorld.MakeLoaded(world.Parts());
        EXPECT_EQ(world.profile->totalScore, 350);
        EXPECT_TRUE(score.pendingPopUps.empty());
        // Only the plate marked true still adds its points at teardown: 350 + 500 = 850. The 7 of
        // the other one are dropped with it.
        score.pendingPopUps = {{"icon_star", "puzzle_solved", 500, true}, {"icon_star", "late", 7, false}};
        world.Variables().SetVar("_bonus_plate_name", "star_found");
    }
    EXPECT_EQ(world.profile->totalScore, 850);
    EXPECT_TRUE(score.pendingPopUps.empty());
    EXPECT_EQ(world.Variables().GetVar("_bonus_plate_name"), "");
}
