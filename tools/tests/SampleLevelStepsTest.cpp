// The level's click, cursor, collecting and request steps over the sample
// data, a table each: clicks and the cursor's rules in the parlour and in a
// loft of the test's own (a copy of the sample data whose loft and parlour
// the test rewrote), the parlour searched by requests and its reward handed
// over on the porch with and without a hint, and the full-screen video's
// state texts over the porch's intro video; and the porch's oil can refused
// by the dome's telescope mount and used on the porch door's hinge.

#include "SampleLevelController.h"

#include "engine/graphics/AnimationControl.h"
#include "engine/gui/GUITextLabel.h"
#include "game/hud/CommentBox.h"
#include "game/inventory/InventorySlot.h"
#include "game/logic/GameLogicSteps.h"
#include "questengine/locations/Diary.h"
#include "questengine/locations/TravelMap.h"
#include "questengine/minigames/HoAlternativeMinigame.h"
#include "questengine/minigames/MiniGameBase.h"
#include "questengine/minigames/MiniGamesManager.h"
#include "scenetools/animation/SceneCameraAnimation.h"
#include "game/shell/VideoManager.h"
#include "gametools/VideoPlayer.h"
#include "questengine/inventory/InventoryItemManager.h"
#include "questengine/objects/Group.h"
#include "questengine/objects/GroupManager.h"
#include "questengine/objects/Item.h"
#include "questengine/progress/Achievement.h"
#include "questengine/progress/AchievementManager.h"
#include "tools/testsupport/level/LevelProbe.h"
#include "tools/testsupport/quest/ThisFrame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace SampleSceneTests;

namespace {

// The loft rewritten for the click cases. The hinge lies under the winch on
// its left and the telescope mount on its right, so that an item held there
// is over two zones at once; the lever and the stand take clicks with an
// item in hand, the stand keeping the item; the door lies inside the room,
// which has a cursor of its own; the hatch opens the chart's close-up while
// its click function asks for the floor's.
const char* const kLoft = R"(<?xml version="1.0" encoding="utf-8"?>
<jx_loft include="..\common\library.xml">
  <layers>
    <background shader="jx_loft/background" position="0 0" size="1024 1024" />
    <hinge shader="jx_loft/star_3" position="150 400" size="700 300" accepts_items="oil_can" />
    <winch shader="jx_loft/star_3" position="150 400" size="250 300" accepts_items="oil_can" />
    <telescope_mount shader="jx_loft/star_3" position="600 400" size="250 300" accepts_items="lens" />
    <lever shader="jx_loft/star_3" position="425 600" size="150 80" always_allow_clicks="1" />
    <stand shader="jx_loft/star_3" position="425 420" size="150 80" always_allow_clicks="1" do_not_discard_item="1" />
    <hatch shader="jx_loft/star_3" position="40 450" size="90 90" subscreen="jx_loft_sub_chart" />
    <room shader="jx_loft/star_3" position="300 200" size="200 100" cursor="hand">
      <door shader="jx_loft/star_3" position="0 0" size="100 100" />
    </room>
  </layers>
  <animations include="common" />
  <maps include="common" />
  <scripts>
    <jx_loft file_name="jx_loft.lua">
      <level file_name="..\common\lua\level.lua" />
    </jx_loft>
  </scripts>
</jx_loft>
)";

const char* const kLoftScript = R"(
function ON_CLICK_room___door(scene) scene:set_var("door_clicked", "1") end
function ON_CLICK_lever(scene) scene:set_var("lever_clicked", "1") end
function ON_CLICK_stand(scene) scene:set_var("stand_clicked", "1") end
function ON_CLICK_hatch(scene)
  scene:set_var("hatch_clicked", "1")
  scene:set_var("_open_subscreen", "jx_loft_sub_floor")
end
)";

// Layers added on top of the parlour's: a close button's selection, a
// dimming layer inside another layer, a plain layer beside them and one
// that does not count towards rapid clicks.
const char* const kParlourLayers = R"(
    <lid shader="jx_parlour/star_2" position="300 450" size="150 100">
      <close_button shader="jx_parlour/star_2" position="0 0" size="150 100">
        <selection shader="jx_parlour/star_2" position="0 0" size="150 100" />
      </close_button>
    </lid>
    <veil shader="jx_parlour/star_2" position="500 450" size="150 100">
      <tarquell shader="jx_parlour/star_2" position="0 0" size="150 100" />
    </veil>
    <plain shader="jx_parlour/star_2" position="700 450" size="150 100" />
    <hush shader="jx_parlour/star_2" position="700 600" size="150 100" no_rapid_clicks="1" />
  </layers>)";

// A copy of the sample data with the loft and the parlour rewritten.
class OwnPlacesData {
protected:
    OwnPlacesData() {
        const std::filesystem::path data = CopySampleData(copy.Path());
        TestSupport::WriteFile((data / "scenes/jx_loft/jx_loft.xml").string(), kLoft);
        TestSupport::WriteFile((data / "scenes/jx_loft/jx_loft.lua").string(), kLoftScript);
        const std::string parlourFile = (data / "scenes/jx_parlour/jx_parlour.xml").string();
        std::string parlour = TestSupport::ReadFile(parlourFile);
        const size_t end = parlour.find("\n  </layers>");
        if (end != std::string::npos) parlour.replace(end, std::string("\n  </layers>").size(), kParlourLayers);
        TestSupport::WriteFile(parlourFile, parlour);
    }
    TestSupport::TempDir copy;
};

class SampleLevelSteps : public SampleLevelController {};

class SampleLevelOwnPlaces : public OwnPlacesData, public SampleLevelController {
protected:
    SampleLevelOwnPlaces() : SampleLevelController(copy.Path()) {}
};

}  // namespace

// Each case one left click, in the parlour (a hidden-object place) or in the
// rewritten loft with or without the oil can in hand; a right click may come
// in the same frame.
TEST_F(SampleLevelOwnPlaces, ClicksOnLayersAndZones) {
    enum Hand { Empty, Holding };
    // What the held item does after the click's frame.
    enum After { Unchecked, InHand, FadesBack, FliesBack };
    const struct {
        const char* what;
        const char* place;
        const char* layer;  // clicked at its middle; else `at`
        Kestrix::Vector2 at;
        Hand hand;
        bool rightToo;
        const char* marked;  // "_missclicked_on-<place>" after the click; null: not checked
        size_t badClicks;
        std::vector<std::pair<const char*, const char*>> variables;
        const wchar_t* comment;  // null: not checked
        After after;
    } cases[] = {
        {"a close button's selection is never a wrong click", "jx_parlour", "lid/close_button/selection", {}, Empty,
         false, "", 0, {}, nullptr, Unchecked},
        {"nor is a dimming layer", "jx_parlour", "veil/tarquell", {}, Empty, false, "", 0, {}, nullptr, Unchecked},
        {"a plain layer is one", "jx_parlour", "plain", {}, Empty, false, "1", 1, {}, nullptr, Unchecked},
        {"a layer without rapid clicks is marked but silent", "jx_parlour", "hush", {}, Empty, false, "1", 0, {},
         nullptr, Unchecked},
        // Two pixels left of the window: the GUI rounds it to -1.
        {"left of the screen is heard, not marked", "jx_parlour", nullptr, {-2.0f, 5.0f}, Empty, false, "", 1,
         {{"_cursor_x", "-1"}}, nullptr, Unchecked},
        {"a nested layer fires its event with the slashes replaced", "jx_loft", "room/door", {}, Empty, false, nullptr,
         0, {{"door_clicked", "1"}}, nullptr, Unchecked},
        {"of two zones that take the item the last is used", "jx_loft", "winch", {}, Holding, false, nullptr, 0,
         {{"_use-oil_can-winch", "check_0"}, {"_use-oil_can-hinge", ""}}, nullptr, Unchecked},
        // Near the mount's left edge the held can reaches the hinge beside it too.
        {"a misuse with its own comment stops the walk", "jx_loft", nullptr, {615.0f, 550.0f}, Holding, false, nullptr,
         0, {{"_use-oil_can-hinge", ""}}, L"The mount turns freely; it needs a lens, not oil.", FadesBack},
        {"a layer taking clicks always skips the zones and sends the item back", "jx_loft", "lever", {}, Holding, false,
         nullptr, 0, {{"lever_clicked", "1"}, {"_use-oil_can-hinge", ""}}, nullptr, FadesBack},
        {"one that also keeps the item leaves it in hand", "jx_loft", "stand", {}, Holding, false, nullptr, 0,
         {{"stand_clicked", "1"}, {"_use-oil_can-hinge", ""}}, nullptr, InHand},
        {"a right click with the left sends the item straight back", "jx_loft", nullptr, {700.0f, 180.0f}, Holding,
         true, nullptr, 0, {}, nullptr, FliesBack},
    };

    // The can comes from the porch; the winch takes it once the seal is open.
    TheGame::GameLogic* level = EnterWelcomedPorch();
    ASSERT_NE(level, nullptr);
    ASSERT_NE(PickUpOilCan(*level), nullptr);
    Leave();
    SceneTools::SceneVariableManager& chapter = profile->GetCurrentVariables();
    chapter.SetVar("seal_open", "1");

    std::string place;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (place != c.place) {
            if (!place.empty()) Leave();
            place = c.place;
            level = Enter(place);
            ASSERT_NE(level, nullptr);
            for (int frame = 0; frame < 60; ++frame) Frame();
        }
        auto* bar = &Probe(*level).Bar();
        ASSERT_NE(bar, nullptr);
        if (c.hand == Holding && !Probe(*level).Bar().IsDraggingItem()) {
            ASSERT_TRUE(TakeFromBar(*level, *bar, "oil_can"));
        }
        Kestrix::Vector2 at = c.at;
        if (c.layer) {
            SceneTools::SceneLayer* layer = Probe(*level).Place()->GetLayer(c.layer);
            ASSERT_NE(layer, nullptr);
            at = Spot(*layer, {0.5f, 0.5f});
            world.Cursor(at.x, at.y);
            Frame();
            ASSERT_EQ(Probe(*level).Place()->GetLayerContainer()->GetFirstHovered(), layer);
        } else {
            world.Cursor(at.x, at.y);
            Frame();
        }
        // The click lands on the scene, not on the HUD or the bar.
        const auto* hud = &Probe(*level).Hud();
        ASSERT_FALSE(hud->GetScene()->GetLayerContainer()->IsAnyHovered());
        ASSERT_FALSE(bar->IsUnderCursor());

        const std::string missed = "_missclicked_on-" + place;
        chapter.SetVar(missed, "");
        const size_t heard = BadClicks();
        if (c.rightToo) world.Press("MOUSE2", true, true);
        ClickAt(at);
        if (c.rightToo) world.Press("MOUSE2", false, false);
        if (c.marked) {
            EXPECT_EQ(chapter.GetVar(missed), c.marked);
        }
        EXPECT_EQ(BadClicks(), heard + c.badClicks);
        for (const auto& [name, value] : c.variables) EXPECT_EQ(chapter.GetVar(name), value) << name;
        if (c.comment) {
            EXPECT_EQ(hud->GetCommentBox()->GetLabel()->GetText(), c.comment);
        }
        if (c.after != Unchecked) {
            // A released item leaves its slot's hand at once; its state tells how it goes home.
            const QuestEngine::InventoryItemManager* held = bar->FindSlot("oil_can")->GetItem();
            const int32_t expected[] = {0, QuestEngine::InventoryItemManager::Dragged,
                                        QuestEngine::InventoryItemManager::ReturningFaded,
                                        QuestEngine::InventoryItemManager::Returning};
            EXPECT_EQ(held->state, expected[c.after]);
        }
        // Settled and apart, so that no penalty starts and the item is home.
        world.Cursor(700.0f, 180.0f);
        for (int frame = 0; frame < 40; ++frame) Frame();
        if (c.after == InHand) {
            world.Press("MOUSE2", true, true);
            Frame();
            world.Press("MOUSE2", false, false);
            for (int frame = 0; frame < 40; ++frame) Frame();
        }
    }
    Leave();
}

// The cursor's ten rules in the rewritten loft, each case its condition
// switched on over the room (whose own cursor is "hand") and off again; the
// first rule that matches wins.
TEST_F(SampleLevelOwnPlaces, TheCursorsRules) {
    UseGameCursor();
    // The parlour's search as mahjong needs the board's pictures.
    gameData.LoadResources("data\\mahjong\\resources.xml", true);
    TheGame::GameLogic* level = Enter("jx_loft");
    ASSERT_NE(level, nullptr);
    for (int frame = 0; frame < 30; ++frame) Frame();
    SceneTools::SceneVariableManager& chapter = profile->GetCurrentVariables();
    TheGame::Inventory* bar = nullptr;
    const TheGame::UI* hud = nullptr;
    Probe(*level).Bar().PutItem("oil_can");
    const Kestrix::Vector2 room(450.0f, 250.0f);
    const auto flag = [&](const char* name) {
        return [&chapter, name](bool on) { chapter.SetVar(name, on ? "1" : ""); };
    };
    const auto none = [](bool) {};
    const struct {
        const char* what;
        const char* place;
        Kestrix::Vector2 at;
        std::function<void(bool)> set;
        std::function<std::string()> name;
        bool shown;
    } cases[] = {
        {"an item in hand", "jx_loft", room, none, [] { return std::string("default"); }, false},
        {"over the HUD", "jx_loft", {960.0f, 200.0f}, none, [&] { return hud->GetCursorName(); }, true},
        {"over the raised bar's slot", "jx_loft", {}, none, [&] { return bar->GetCursorName(); }, true},
        {"the diary open", "jx_loft", room,
         [&](bool on) { on ? Probe(*level).Diary().Open() : Probe(*level).Diary().Close(); },
         [&] { return Probe(*level).Diary().GetScene().GetCursorName(); }, true},
        {"the artefact book open", "jx_loft", room,
         [&](bool on) { on ? Probe(*level).ArtefactBook().Open() : Probe(*level).ArtefactBook().Close(); },
         [&] { return Probe(*level).ArtefactBook().GetCursorName(); }, true},
        {"the map open", "jx_loft", room,
         [&](bool on) { on ? Probe(*level).Map().Open() : Probe(*level).Map().Close(); },
         [&] { return Probe(*level).Map().GetScene().GetCursorName(); }, true},
        {"a puzzle with its own cursor", "jx_loft", room,
         [&](bool on) { chapter.SetVar(on ? "_open_subscreen" : "_close_subscreen", "jx_loft_sub_fusebox"); },
         [&] { return Probe(*level).MiniGames().GetOpenMiniGame()->GetCursorName(); }, true},
        {"the scene taking clicks", "jx_loft", room, none, [] { return std::string("hand"); }, true},
        {"the scene taking clicks, the cursor hidden", "jx_loft", room, flag("_hide_cursor"),
         [] { return std::string("hand"); }, false},
        {"the scene locked", "jx_loft", room, flag("_lock_scene"), [] { return std::string("default"); }, true},
        {"the scene locked, the cursor hidden", "jx_loft", room,
         [&](bool on) {
             chapter.SetVar("_lock_scene", on ? "1" : "");
             chapter.SetVar("_hide_cursor", on ? "1" : "");
         },
         [] { return std::string("default"); }, false},
        // A paused level is the handler's to resume: the place is left after it.
        {"paused, over the room and the cursor hidden", "jx_loft", room,
         [&](bool on) {
             level->SetState(on ? GameFramework::GameLogicBase::StatePauseRequested
                                : GameFramework::GameLogicBase::StateRunning);
             chapter.SetVar("_hide_cursor", on ? "1" : "");
         },
         [] { return std::string("default"); }, true},
        {"the parlour searched as mahjong", "jx_parlour", room, flag("_ho_alternative_minigame_active"),
         [&] { return LevelSupport::RunningAlternative(*level)->GetCursorName(); }, true},
    };
    std::string place = "jx_loft";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string what = c.what;
        if (place != c.place) {
            Leave();
            place = c.place;
            level = Enter(place);
            ASSERT_NE(level, nullptr);
            for (int frame = 0; frame < 30; ++frame) Frame();
        }
        bar = &Probe(*level).Bar();
        hud = &Probe(*level).Hud();
        ASSERT_NE(bar, nullptr);
        ASSERT_NE(hud, nullptr);
        if (what == "over the raised bar's slot") {
            world.Cursor(300.0f, 10.0f);
            for (int frame = 0; frame < 30; ++frame) Frame();
            const Kestrix::GUIWindow* slot = bar->FindSlot("oil_can")->GetWindow();
            const Kestrix::Vector2 middle = slot->GetAbsolutePosition() + slot->GetSize() * 0.5f;
            world.Cursor(middle.x, middle.y);
        } else if (what == "an item in hand") {
            ASSERT_TRUE(TakeFromBar(*level, *bar, "oil_can"));
            world.Cursor(c.at.x, c.at.y);
        } else {
            world.Cursor(c.at.x, c.at.y);
        }
        c.set(true);
        for (int frame = 0; frame < 3; ++frame) Frame();
        std::string expected = c.name();
        if (expected.empty()) expected = "default";
        EXPECT_EQ(LevelSupport::LevelProbe(*level).Frame().cursorName, expected);
        EXPECT_EQ(gameCursor->GetCursorName(), expected);
        EXPECT_EQ(gameCursor->IsShown(), c.shown);
        c.set(false);
        if (what == "an item in hand") {
            world.Press("MOUSE2", true, true);
            Frame();
            world.Press("MOUSE2", false, false);
        }
        world.Cursor(700.0f, 500.0f);
        for (int frame = 0; frame < 40; ++frame) Frame();
    }
    Leave();
}

// A layer's close-up opens when it is clicked, also when the layer's click
// function asks for another close-up in the same frame; that request is
// dropped.
TEST_F(SampleLevelOwnPlaces, AClickedCloseUpOpensBeforeOneItsClickFunctionAsksFor) {
    TheGame::GameLogic* level = Enter("jx_loft");
    ASSERT_NE(level, nullptr);
    for (int frame = 0; frame < 30; ++frame) Frame();
    SceneTools::SceneLayer* hatch = Probe(*level).Place()->GetLayer("hatch");
    ASSERT_NE(hatch, nullptr);
    Kestrix::Vector2 at;
    ASSERT_TRUE(FreeSpot(*level, *hatch, at));
    ClickAt(at);
    SceneTools::SceneVariableManager& chapter = profile->GetCurrentVariables();
    QuestEngine::SubscreenManager& closeUps = Probe(*level).CloseUps();
    EXPECT_EQ(chapter.GetVar("hatch_clicked"), "1");
    EXPECT_TRUE(closeUps.FindSubscreen("jx_loft_sub_chart")->IsOpen());
    EXPECT_FALSE(closeUps.FindSubscreen("jx_loft_sub_floor")->IsOpen());
    EXPECT_EQ(chapter.GetVar("_open_subscreen"), "");
    Frame();
    EXPECT_EQ(chapter.GetVar("_current_scene"), "jx_loft_sub_chart");
    EXPECT_FALSE(closeUps.FindSubscreen("jx_loft_sub_floor")->IsOpen());
    Leave();
}

// The parlour searched by script requests, one object asked for twice; its
// completion is written once, its bar stays hidden and its reward waits for
// the next ordinary place, the porch here, with the no-hint achievement only
// when no hint was used in the parlour.
TEST_F(SampleLevelSteps, TheParlourCompletedOnceAndItsRewardHandedOverWithAndWithoutAHint) {
    const struct {
        const wchar_t* player;
        bool hintUsed;
        const char* noHint;
        size_t achievementSteps;
    } cases[] = {{L"no hint", false, "1", 1}, {L"a hint", true, "0", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hintUsed);
        profile = TheGame::GameProfile(profiles.CreateProfile(c.player));
        profiles.currentProfile = profile;
        SceneTools::SceneVariableManager& chapter = profile->GetCurrentVariables();
        chapter.SetVar("_hint_used_on-jx_parlour", c.hintUsed ? "1" : "");
        TheGame::GameLogic* level = Enter("jx_parlour");
        ASSERT_NE(level, nullptr);
        for (int frame = 0; frame < 60; ++frame) Frame();

        std::vector<std::string> objects;
        for (const auto& group : LevelSupport::LevelProbe(*level).Groups()->GetGroups())
            for (const auto& item : group->GetItems()) objects.push_back(item->name);
        ASSERT_FALSE(objects.empty());
        // The first object asked for twice flies once.
        const auto* steps = &Probe(*level).Steps();
        ASSERT_NE(steps, nullptr);
        for (int request = 0; request < 2; ++request) {
            chapter.SetVar("_collect_ho_item", objects.front());
            Frame();
            EXPECT_EQ(steps->GetFlights().size(), 1u);
        }
        EXPECT_EQ(chapter.GetVar("_collected-jx_parlour-" + objects.front()), "1");
        for (const std::string& name : objects) {
            chapter.SetVar("_collect_ho_item", name);
            Frame();
        }
        EXPECT_EQ(LevelSupport::LevelProbe(*level).Groups()->CountOpenGroups(), 0);
        // Short of the time after which the parlour sends the player on.
        for (int frame = 0; frame < 30; ++frame) Frame();
        const std::string reward = Probe(*level).RewardItemName();
        EXPECT_EQ(chapter.GetVar("_hidden_completed-jx_parlour"), "1");
        EXPECT_EQ(chapter.GetVar("_item_name_after_hidden_completed"), reward);
        EXPECT_EQ(Probe(*level).Bar().FindSlot(reward), nullptr);
        EXPECT_FALSE(Probe(*level).Bar().IsGiveItemPopUpOpen());
        EXPECT_FALSE(Probe(*level).Bar().enabled);
        chapter.SetVar("_hidden_completed-jx_parlour", "");
        for (int frame = 0; frame < 10; ++frame) Frame();
        EXPECT_EQ(chapter.GetVar("_hidden_completed-jx_parlour"), "");
        Leave();

        level = EnterWelcomedPorch();
        ASSERT_NE(level, nullptr);
        const auto* bar = &Probe(*level).Bar();
        EXPECT_NE(bar->FindSlot(reward), nullptr);
        EXPECT_TRUE(bar->IsGiveItemPopUpOpen());
        EXPECT_EQ(chapter.GetVar("_item_name_after_hidden_completed"), "");
        EXPECT_EQ(chapter.GetVar("_no_hint_on_ho-jx_parlour"), c.noHint);
        const QuestEngine::Achievement* noHint = profile->GetAchievements().Find("achievment_02");
        ASSERT_NE(noHint, nullptr);
        EXPECT_EQ(noHint->steps.size(), c.achievementSteps);
        Leave();
    }
}

// The porch's intro video driven by the state texts a script writes: what
// each text plays, how a stop hides it, and the state it leaves. (The texts
// that play nothing are tried without a video beside the other requests.)
TEST_F(SampleLevelSteps, FullScreenVideoStateTexts) {
    // Fades run at 2 a second; a frame is 50 ms.
    const struct {
        const char* state;
        bool startedBefore;
        bool loop;
        float alphaNow;    // the window's alpha after the frame
        float alphaLater;  // and a quarter of a second later
        const char* next;
    } cases[] = {
        {"start", false, false, 1.0f, 1.0f, "playing"},
        {"start fade loop", false, true, 0.1f, 0.6f, "playing"},
        {"stop", true, false, 0.0f, 0.0f, "stopped"},
        {"stop fade", true, false, 0.9f, 0.4f, "stopped"},
    };
    TheGame::GameLogic* level = EnterWelcomedPorch();
    ASSERT_NE(level, nullptr);
    SceneTools::SceneVariableManager& chapter = profile->GetCurrentVariables();
    chapter.SetVar("_full_screen_video_file_name", "data\\scenes\\jx_porch\\intro.ogv");
    TheGame::VideoManager& videos = Probe(*level).Videos();
    const auto step = [&] {
        world.BeginFrame(50);
        level->Update(QuestTests::ThisFrame());
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        if (c.startedBefore) {
            chapter.SetVar("_fullscreen_video_state", "start");
            step();
            ASSERT_NE(videos.GetPlayer(), nullptr);
        }
        chapter.SetVar("_fullscreen_video_state", c.state);
        step();
        EXPECT_EQ(chapter.GetVar("_fullscreen_video_state"), c.next);
        GameTools::VideoPlayer* player = videos.GetPlayer();
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(player->loop, c.loop);
        EXPECT_NEAR(player->GetWindow()->ownAlpha, c.alphaNow, 0.01f);
        for (int frame = 0; frame < 5; ++frame) step();
        EXPECT_NEAR(player->GetWindow()->ownAlpha, c.alphaLater, 0.01f);
    }
    Leave();
}

// The can taken on the porch is refused by the dome's telescope mount with
// the mount's own misuse comment and comes back to the bar; held over the
// hinge of the porch door's close-up it is applied: the use recorded and the
// porch's script told. Drop zones under the raised bar (Orrin, the winch)
// cannot be reached with an item in hand.
TEST_F(SampleLevelSteps, TheOilCanIsRefusedByTheTelescopeMountAndOilsTheHingeOfTheDoor) {
    TheGame::GameLogic* level = EnterWelcomedPorch();
    ASSERT_NE(level, nullptr);
    SceneTools::SceneVariableManager& chapter = profile->GetCurrentVariables();
    ASSERT_NE(PickUpOilCan(*level), nullptr);
    Leave();

    level = Enter("jx_dome");
    ASSERT_NE(level, nullptr);
    // The dome's first visit opens with the camera's pan, which holds the
    // player's clicks until it ends.
    for (int frame = 0; frame < 30; ++frame) Frame();
    const Kestrix::AnimationControl* pan = LevelSupport::LevelProbe(*level).CameraAnimation().GetAnimationControl();
    ASSERT_NE(pan, nullptr);
    for (int frame = 0; frame < 600 && pan->playing; ++frame) Frame();
    EXPECT_FALSE(pan->playing);
    auto* bar = &Probe(*level).Bar();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(TakeFromBar(*level, *bar, "oil_can"));
    SceneTools::SceneLayer* mount = Probe(*level).Place()->GetLayer("telescope_mount");
    ASSERT_NE(mount, nullptr);
    Kestrix::Vector2 at;
    ASSERT_TRUE(FreeSpot(*level, *mount, at));
    ClickAt(at);
    const auto* hud = &Probe(*level).Hud();
    EXPECT_EQ(hud->GetCommentBox()->GetLabel()->GetText(), L"The mount turns freely; it needs a lens, not oil.");
    EXPECT_EQ(chapter.GetVar("_use-oil_can-telescope_mount"), "");
    for (int frame = 0; frame < 60 && Probe(*level).Bar().IsDraggingItem(); ++frame) Frame();
    EXPECT_FALSE(Probe(*level).Bar().IsDraggingItem());
    EXPECT_NE(bar->FindSlot("oil_can"), nullptr);
    Leave();

    level = EnterWelcomedPorch();
    ASSERT_NE(level, nullptr);
    bar = &Probe(*level).Bar();
    chapter.SetVar("_open_subscreen", "jx_porch_sub_door");
    for (int frame = 0; frame < 20; ++frame) Frame();
    ASSERT_EQ(chapter.GetVar("_current_scene"), "jx_porch_sub_door");
    ASSERT_TRUE(TakeFromBar(*level, *bar, "oil_can"));
    SceneTools::SceneLayer* hinge =
        Probe(*level).CloseUps().FindSubscreen("jx_porch_sub_door")->GetScene()->GetLayer("hinge");
    ASSERT_NE(hinge, nullptr);
    at = Spot(*hinge, {0.5f, 0.5f});
    world.Cursor(at.x, at.y);
    for (int frame = 0; frame < 5; ++frame) Frame();
    ClickAt(at);
    EXPECT_EQ(chapter.GetVar("_use-oil_can-hinge"), "check_0");
    EXPECT_EQ(chapter.GetVar("hinge_oiled"), "1");
    Leave();
}
