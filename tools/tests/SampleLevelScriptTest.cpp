// The sample level's scripts served by the level controller: dialogs, video
// and items asked for, the things that answer a click, the oil can and the
// collection of stars.

#include "SampleLevelController.h"
#include "SampleSceneWorld.h"

#include "engine/core/Error.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/graphics/ParticleSystemManager.h"
#include "engine/gui/GUIWindow.h"
#include "engine/gui/GUIWindowHandle.h"
#include "game/hud/CommentBox.h"
#include "game/hud/Dialog.h"
#include "game/hud/GroupsDisplayList.h"
#include "game/hud/RapidClickPenalty.h"
#include "game/hud/UI.h"
#include "engine/gui/GUITextLabel.h"
#include "game/inventory/GiveItemPopUpWindow.h"
#include "game/inventory/Inventory.h"
#include "game/logic/GameLogic.h"
#include "game/mahjong/MahjongGameplay.h"
#include "game/logic/GameLogicFactory.h"
#include "game/shell/GameData.h"
#include "game/shell/LevelManager.h"
#include "game/shell/MusicManager.h"
#include "game/shell/Profile.h"
#include "game/shell/ProfileManager.h"
#include "game/shell/VideoManager.h"
#include "game/shell/handlers/GameHandlerGameLogic.h"
#include "game/shell/handlers/GameHandlerGameLogicLoading.h"
#include "gametools/SoundLibrary.h"
#include "gametools/Sprite2D.h"
#include "questengine/inventory/InventorySlotBase.h"
#include "questengine/locations/Diary.h"
#include "questengine/locations/Subscreen.h"
#include "questengine/locations/SubscreenManager.h"
#include "questengine/locations/TravelMap.h"
#include "questengine/minigames/HoAlternativeMinigame.h"
#include "questengine/objects/Group.h"
#include "questengine/objects/GroupManager.h"
#include "questengine/objects/Item.h"
#include "questengine/progress/Achievement.h"
#include "questengine/progress/AchievementManager.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/layers/SceneLayerContainer.h"
#include "scenetools/managers/SceneVariableManager.h"
#include "tools/testsupport/level/LevelProbe.h"
#include "tools/testsupport/ScopedGlobal.h"
#include "tools/testsupport/TempDir.h"
#include "tools/testsupport/quest/ThisFrame.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace SampleSceneTests;


TEST_F(SampleLevelController, ScriptRequestsForDialogsVideoAndItemsAreServedAndCleared) {
    TheGame::GameLogic* level = EnterWelcomedPorch();
    ASSERT_NE(level, nullptr);
    SceneTools::SceneVariableManager& chapter = profile->GetCurrentVariables();
    const auto* dialog = &Probe(*level).Dialog();
    ASSERT_NE(dialog, nullptr);

    // Both start requests in one frame: the plain one wins.
    chapter.SetVar("_start_dialog", "orrin_greeting");
    chapter.SetVar("_start_dialog_modal", "orrin_letter");
    Frame();
    EXPECT_TRUE(dialog->IsActive());
    EXPECT_EQ(dialog->GetListName(), "orrin_greeting");
    EXPECT_FALSE(dialog->AreClicksDisabled());
    chapter.SetVar("_stop_dialog", "1");
    for (int frame = 0; frame < 40 && dialog->IsActive(); ++frame) Frame();
    Frame();
    EXPECT_FALSE(dialog->IsActive());
    for (const char* request : {"_stop_dialog", "_start_dialog", "_start_dialog_modal"})
        EXPECT_EQ(chapter.GetVar(request), "") << request;
    // A stop without a dialog waits for the next one.
    chapter.SetVar("_stop_dialog", "1");
    Frame();
    EXPECT_EQ(chapter.GetVar("_stop_dialog"), "1");
    chapter.SetVar("_start_dialog_modal", "orrin_letter");
    Frame();
    EXPECT_TRUE(dialog->AreClicksDisabled());
    Frame();
    EXPECT_EQ(chapter.GetVar("_stop_dialog"), "");

    // Video states without a video to play.
    const struct {
        const char* state;
        const char* file;
        const char* next;
    } videos[] = {
        {"stop", "", "stopped"},
        {"stop fade", "", "stopped"},
        {"stopped", "", "stopped"},
        {"foo", "", "stopped"},
        // A name leaving the data folder is refused: nothing plays.
        {"start", "..\\..\\secret.ogv", "stopped"},
        {"start fade loop", "/tmp/secret.ogv", "stopped"},
    };
    for (const auto& c : videos) {
        chapter.SetVar("_full_screen_video_file_name", c.file);
        chapter.SetVar("_fullscreen_video_state", c.state);
        world.BeginFrame(50);
        level->Update(QuestTests::ThisFrame());
        EXPECT_EQ(chapter.GetVar("_fullscreen_video_state"), c.next) << c.state << " " << c.file;
        EXPECT_EQ(Probe(*level).Videos().GetPlayer(), nullptr) << c.state;
    }
    size_t refused = 0;
    for (const std::wstring& message : world.Messages(Kestrix::MessageError))
        if (message.find(L"secret.ogv' or its sound") != std::wstring::npos) ++refused;
    EXPECT_EQ(refused, 2u);

    // An item the inventory description lacks ends the game.
    chapter.SetVar("_collect_item", "unicorn");
    world.BeginFrame(50);
    try {
        level->Update(QuestTests::ThisFrame());
        ADD_FAILURE() << "no abort";
    } catch (const Kestrix::Error& error) {
        EXPECT_NE(error.GetMessage().find(L"Cannot find item 'unicorn'"), std::wstring::npos);
    }
    chapter.SetVar("_collect_item", "");
    Leave();
}

// Two items handed over by the place's script: it passes the second on
// only once the first card has been closed and has faded from the screen,
// and the game shows it at once.
TEST_F(SampleLevelController, TheScriptsSecondGiftWaitsUntilTheFirstCardHasGone) {
    TheGame::GameLogic* level = EnterWelcomedPorch();
    ASSERT_NE(level, nullptr);
    SceneTools::SceneVariableManager& chapter = profile->GetCurrentVariables();
    auto* bar = &Probe(*level).Bar();
    chapter.SetVar("gifts_waiting", "letter|lens");
    for (int frame = 0; frame < 5 && !bar->IsGiveItemPopUpOpen(); ++frame) Frame();
    ASSERT_TRUE(bar->IsGiveItemPopUpOpen());
    EXPECT_NE(bar->FindSlot("letter"), nullptr);
    for (int frame = 0; frame < 10; ++frame) Frame();
    EXPECT_EQ(chapter.GetVar("gifts_waiting"), "lens");
    EXPECT_EQ(bar->FindSlot("lens"), nullptr);

    // The card's button lies over the mailbox, whose click opens its
    // close-up: the press that closes the card does nothing else.
    SceneTools::SceneLayer* close = bar->GetScene()->GetLayer("give_item_pop_up/window/background/close_button");
    const Kestrix::Vector2 ok = Spot(*close, {0.5f, 0.5f});
    const Kestrix::GUIWindow* mailbox = Probe(*level).Place()->GetLayer("open_mailbox")->GetWindow();
    const Kestrix::Vector2 corner = mailbox->GetAbsolutePosition();
    ASSERT_TRUE(ok.x > corner.x && ok.x < corner.x + mailbox->GetSize().x && ok.y > corner.y &&
                ok.y < corner.y + mailbox->GetSize().y);
    world.Cursor(ok.x, ok.y);
    Frame();
    ClickAt(ok);
    for (int frame = 0; frame < 5 && bar->IsGiveItemPopUpOpen(); ++frame) Frame();
    ASSERT_FALSE(bar->IsGiveItemPopUpOpen());
    const GameTools::Sprite2D& card =
        *bar->GetScene()->GetLayer(TheGame::GiveItemPopUpWindow::kPopUpLayer)->GetSprite();
    int fading = 0;
    float lastAlpha = 1.0f;
    for (; fading < 40 && !bar->FindSlot("lens"); ++fading) {
        lastAlpha = card.GetColor().a;
        Frame();
    }
    // The first card faded over some frames and had gone before the next came.
    EXPECT_GE(fading, 6);
    EXPECT_LE(lastAlpha, TheGame::GiveItemPopUpWindow::kGoneAlpha);
    EXPECT_TRUE(chapter.GetVar("gifts_waiting").empty());
    EXPECT_TRUE(bar->IsGiveItemPopUpOpen());
    EXPECT_NE(bar->FindSlot("lens"), nullptr);
    EXPECT_EQ(bar->GetPopUp()->GetLabel()->GetText(), L"You got: Comet lens");
    EXPECT_EQ(LevelSupport::LevelProbe(*level).Frame().currentSceneName, "jx_porch");
    Leave();
}

// Things that take no part in the play, or wait for it, answer a bare click
// with a line: before the way up is open, the loft's ladder, the hatch it
// climbs to and the pile of books; the porch's flowerpot, the dome's chest,
// and its winch, which says whether the seal holds it and whether it is
// oiled; the search places' ways on before their search is done, and the
// parlour's basket.
TEST_F(SampleLevelController, ThingsThatTakeNoPartSaySomethingWhenClicked) {
    const std::wstring shut = L"The hatch above the ladder is bolted shut. The dome can wait until the tool cabinet "
                              L"is open and the star chart mended.";
    const struct {
        const char* place;
        const char* layer;
        // Where on the layer the click falls (GUI space runs up), and the
        // layer that takes it.
        Kestrix::Vector2 share;
        const char* hovered;
        const char* sealOpen;
        const char* oiled;
        const wchar_t* comment;
    } cases[] = {
        {"jx_loft", "ladder_up", {0.5f, 0.5f}, "hatch_shut", "", "", shut.c_str()},
        // The top of the area is the hatch in the ceiling.
        {"jx_loft", "hatch_shut", {0.5f, 0.95f}, "hatch_shut", "", "", shut.c_str()},
        {"jx_loft", "books", {0.5f, 0.5f}, "books", "", "",
         L"Old almanacs, their pages foxed with damp: nothing in them for tonight's sky."},
        {"jx_porch", "flowerpot", {0.5f, 0.5f}, "flowerpot", "", "", L"A fern in a cracked pot, long unwatered."},
        {"jx_dome", "chest", {0.5f, 0.5f}, "chest", "", "",
         L"Odile's instrument chest: its brass tools are all in their places."},
        {"jx_dome", "winch", {0.5f, 0.5f}, "winch", "", "",
         L"The winch is locked fast while the weather seal holds the dome shut: open the seal first."},
        {"jx_dome", "winch", {0.5f, 0.5f}, "winch", "1", "",
         L"The dome's winch is rusted stiff: a drop of oil would free it."},
        {"jx_dome", "winch", {0.5f, 0.5f}, "winch", "1", "1", L"The winch turns freely now, its cable wound tight."},
        // Before the search is done, the ways on from a search place say
        // what they wait for, and its furnishings what they are.
        {"jx_parlour", "stairs_up", {0.5f, 0.5f}, "stairs_shut", "", "",
         L"The stairs lead up to the loft: find everything on the list first."},
        {"jx_parlour", "basket", {0.5f, 0.5f}, "basket", "", "", L"A sewing basket: only wool and needles in it."},
        {"qk_glasshouse", "path_to_pond", {0.5f, 0.5f}, "path_shut", "", "",
         L"The path leads down to the pond: find everything on the list first."},
    };
    std::string entered;
    TheGame::GameLogic* level = nullptr;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.place) + " " + c.layer);
        if (entered != c.place) {
            if (level) Leave();
            // Past the porch's greeting, and the dome's camera pan.
            level = c.place == std::string("jx_porch") ? EnterWelcomedPorch() : Enter(c.place);
            ASSERT_NE(level, nullptr);
            for (int frame = 0; frame < 240; ++frame) Frame();
            entered = c.place;
        }
        profile->GetCurrentVariables().SetVar("seal_open", c.sealOpen);
        profile->GetCurrentVariables().SetVar("winch_oiled", c.oiled);
        SceneTools::ScenePlayer& place = *Probe(*level).Place();
        SceneTools::SceneLayer* layer = place.GetLayer(c.layer);
        ASSERT_NE(layer, nullptr);
        const auto* hud = &Probe(*level).Hud();
        hud->GetCommentBox()->GetLabel()->SetText(L"");
        const Kestrix::Vector2 at = Spot(*layer, c.share);
        world.Cursor(at.x, at.y);
        Frame();
        const SceneTools::SceneLayer* hovered = place.GetLayerContainer()->GetFirstHovered();
        EXPECT_EQ(hovered ? hovered->GetName() : std::string(), c.hovered);
        ClickAt(at);
        for (int frame = 0; frame < 3; ++frame) Frame();
        EXPECT_EQ(hud->GetCommentBox()->GetLabel()->GetText(), c.comment);
        // A click says something, and leads nowhere.
        EXPECT_EQ(LevelSupport::LevelProbe(*level).PlaceName(), c.place);
        for (int frame = 0; frame < 80; ++frame) Frame();
    }
    if (level) Leave();
}

// The winch oiled once its cables are untangled (in their close-up, just
// shut) is followed by the finale's next step, not by silence, and a click
// on the winch then says that it turns freely.
TEST_F(SampleLevelController, TheWinchOiledAfterItsCablesSaysTheNextStep) {
    TheGame::GameLogic* level = nullptr;
    // The hinge oiled first, as the story goes: the winch takes the last oil.
    SceneTools::SceneLayer* hinge = HingeWithOilInBar(level);
    ASSERT_NE(hinge, nullptr);
    SceneTools::SceneVariableManager& chapter = profile->GetCurrentVariables();
    ASSERT_TRUE(TakeFromBar(*level, Probe(*level).Bar(), "oil_can"));
    PersonClick(Spot(*hinge, {0.5f, 0.5f}), 60);
    ASSERT_EQ(chapter.GetVar("hinge_oiled"), "1");
    Leave();
    for (const char* done : {"tokens_inserted", "seal_open", "dome_pan_started"})
        chapter.SetVar(done, "1");
    level = Enter("jx_dome");
    ASSERT_NE(level, nullptr);
    for (int frame = 0; frame < 120; ++frame) Frame();
    // The cables untangled in their close-up, which then shuts.
    chapter.SetVar("_open_subscreen", "jx_dome_sub_cables");
    for (int frame = 0; frame < 20; ++frame) Frame();
    ASSERT_EQ(chapter.GetVar("_current_scene"), "jx_dome_sub_cables");
    chapter.SetVar("cable_knots_done", "1");
    for (int frame = 0; frame < 5; ++frame) Frame();
    chapter.SetVar("_close_subscreen", "jx_dome_sub_cables");
    for (int frame = 0; frame < 5; ++frame) Frame();
    const auto* hud = &Probe(*level).Hud();
    const std::wstring free = L"The winch turns freely now, its cable wound tight.";
    ASSERT_TRUE(TakeFromBar(*level, Probe(*level).Bar(), "oil_can"));
    SceneTools::SceneLayer* winch = Probe(*level).Place()->GetLayer("winch");
    ASSERT_NE(winch, nullptr);
    const Kestrix::Vector2 at = Spot(*winch, {0.5f, 0.5f});
    for (int frame = 0; frame < 8; ++frame) {
        world.Cursor(at.x, at.y);
        Frame();
    }
    PersonClick(at, 3);
    EXPECT_EQ(chapter.GetVar("winch_oiled"), "1");
    std::vector<std::wstring> said{hud->GetCommentBox()->GetLabel()->GetText()};
    for (int frame = 0; frame < 150; ++frame) {
        Frame();
        if (said.back() != hud->GetCommentBox()->GetLabel()->GetText())
            said.push_back(hud->GetCommentBox()->GetLabel()->GetText());
    }
    // The oil's answer is the finale's next step, the winch's last.
    ASSERT_EQ(said.size(), 2u);
    EXPECT_NE(said[0], free);
    EXPECT_NE(said[0], L"");
    EXPECT_EQ(said[1], L"");
    PersonClick(at, 3);
    EXPECT_EQ(hud->GetCommentBox()->GetLabel()->GetText(), free);
    Leave();
}

// The oil can taken from the bar and let go on the door's hinge at once, as
// a quick player does: pressed on its slot, carried across in a few frames
// and pressed again on the hinge as the pointer arrives, with no rest, it
// oils the hinge as surely as after a pause. (The bar reads a press on a
// slot in the frame after it, so two frames is the quickest carry.)
TEST_F(SampleLevelController, AnItemTakenAndLetGoOnItsPlaceAtOnceIsUsed) {
    for (const int carried : {2, 3, 40}) {
        SCOPED_TRACE("carried over " + std::to_string(carried) + " frames");
        profile = TheGame::GameProfile(profiles.CreateProfile(L"quick" + std::to_wstring(carried)));
        ASSERT_NE(profile, nullptr);
        profiles.currentProfile = profile;
        TheGame::GameLogic* level = nullptr;
        SceneTools::SceneLayer* hinge = HingeWithOilInBar(level);
        ASSERT_NE(hinge, nullptr);
        // The bar risen under the mouse.
        world.Cursor(300.0f, 10.0f);
        for (int frame = 0; frame < 30; ++frame) Frame();
        const Kestrix::GUIWindow* slot = Probe(*level).Bar().FindSlot("oil_can")->GetWindow();
        const Kestrix::Vector2 from = slot->GetAbsolutePosition() + slot->GetSize() * 0.5f;
        const Kestrix::Vector2 to = Spot(*hinge, {0.5f, 0.5f});
        world.Cursor(from.x, from.y);
        Frame();
        ClickAt(from);
        for (int frame = 1; frame < carried; ++frame) {
            const float share = float(frame) / float(carried);
            world.Cursor(from.x + (to.x - from.x) * share, from.y + (to.y - from.y) * share);
            Frame();
        }
        PersonClick(to, 60, false);
        EXPECT_EQ(profile->GetCurrentVariables().GetVar("hinge_oiled"), "1");
        Leave();
    }
}

// The HUD's star button opens the star collection on its page, the stars
// found lit in their slots and the others dark; its close button shuts it.
TEST_F(SampleLevelController, TheStarButtonOpensTheCollectionWithTheStarsFoundLit) {
    profile->GetCurrentVariables().SetVar("star_2_found", "1");
    profile->GetCurrentVariables().SetVar("stars_found", "1");
    TheGame::GameLogic* level = EnterWelcomedPorch();
    ASSERT_NE(level, nullptr);
    SceneTools::SceneLayer* button = Probe(*level).Hud().GetScene()->GetLayer("right_part_parent/artefact_parrent/artefact");
    ASSERT_NE(button, nullptr);
    PersonClick(Spot(*button, {0.5f, 0.5f}));
    QuestEngine::Diary& book = Probe(*level).ArtefactBook();
    ASSERT_TRUE(book.IsOpen());
    SceneTools::ScenePlayer& page = book.GetScene();
    const auto alpha = [&](const std::string& layer) {
        SceneTools::SceneLayer* found = page.GetLayer(layer);
        return found && found->GetWindow() ? found->GetWindow()->GetEffectiveAlpha() : -1.0f;
    };
    EXPECT_NEAR(alpha("page"), 1.0f, 0.01f);
    for (int star = 1; star <= 5; ++star)
        EXPECT_NEAR(alpha("page/slot_" + std::to_string(star) + "/star"), star == 2 ? 1.0f : 0.0f, 0.01f) << star;
    PersonClick(Spot(*page.GetLayer("page/close"), {0.5f, 0.5f}));
    EXPECT_FALSE(book.IsOpen());
    Leave();
}

// A dialog lowers the music and the sounds; its end brings them back, the
// music only to the book's level while the map is open.
TEST_F(SampleLevelController, ADialogLowersTheGroupVolumesAndItsEndRestoresThem) {
    TheGame::GameLogic* level = EnterWelcomedPorch();
    ASSERT_NE(level, nullptr);
    SceneTools::SceneVariableManager& chapter = profile->GetCurrentVariables();
    const auto* dialog = &Probe(*level).Dialog();
    ASSERT_NE(dialog, nullptr);
    const auto target = [&](const std::string& name) {
        for (const GameTools::SoundLibraryGroup* group : world.soundLibrary->GetGroups())
            if (group->name == name) return group->fadeTarget;
        ADD_FAILURE() << "no group " << name;
        return -1.0f;
    };
    // The open map holds the music at the book's level, a dialog or not.
    const struct {
        bool mapOpen;
        float musicDuring;
        float musicAfter;
    } cases[] = {{false, 0.75f, 1.0f}, {true, TheGame::GameLogic::kLoweredVolume, TheGame::GameLogic::kLoweredVolume}};
    for (const auto& c : cases) {
        if (c.mapOpen) Probe(*level).Map().Open();
        chapter.SetVar("_start_dialog", "orrin_greeting");
        Frame();
        ASSERT_TRUE(dialog->IsActive());
        EXPECT_FLOAT_EQ(target("music"), c.musicDuring) << c.mapOpen;
        EXPECT_FLOAT_EQ(target("sounds"), 0.75f) << c.mapOpen;
        chapter.SetVar("_stop_dialog", "1");
        for (int frame = 0; frame < 40 && dialog->IsActive(); ++frame) Frame();
        Frame();
        ASSERT_FALSE(dialog->IsActive());
        EXPECT_FLOAT_EQ(target("music"), c.musicAfter) << c.mapOpen;
        EXPECT_FLOAT_EQ(target("sounds"), 1.0f) << c.mapOpen;
    }
    Leave();
}

TEST_F(SampleLevelController, TheOilCanOnThePorchIsPickedUpByAClickAndStaysTaken) {
    SkipPorchWelcome();
    TheGame::GameLogic* level = Enter("jx_porch");
    ASSERT_NE(level, nullptr);
    for (int frame = 0; frame < 30; ++frame) Frame();
    SceneTools::SceneLayer* can = Probe(*level).Place()->GetLayer("oil_can");
    ASSERT_NE(can, nullptr);
    Kestrix::Vector2 at;
    ASSERT_TRUE(FreeSpot(*level, *can, at));
    ClickAt(at);
    const auto* bar = &Probe(*level).Bar();
    ASSERT_NE(bar, nullptr);
    EXPECT_NE(bar->FindSlot("oil_can"), nullptr);
    EXPECT_TRUE(Probe(*level).Bar().IsGiveItemPopUpOpen());
    EXPECT_FALSE(can->GetWindow()->visible);
    EXPECT_EQ(profile->GetCurrentVariables().GetVar("_collected-jx_porch-oil_can"), "1");
    Leave();

    // Entered again, the can is not there to be taken twice.
    level = Enter("jx_porch");
    ASSERT_NE(level, nullptr);
    can = Probe(*level).Place()->GetLayer("oil_can");
    EXPECT_FALSE(can->GetWindow()->visible);
    Leave();
}

TEST_F(SampleLevelController, TheOilCanTakenFromTheBarGoesBackOnARightClick) {
    SkipPorchWelcome();
    TheGame::GameLogic* level = Enter("jx_porch");
    ASSERT_NE(level, nullptr);
    for (int frame = 0; frame < 30; ++frame) Frame();
    TheGame::Inventory* bar = PickUpOilCan(*level);
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(TakeFromBar(*level, *bar, "oil_can"));
    EXPECT_EQ(Probe(*level).Bar().GetActiveItemName(), "oil_can");

    // Held over the place it stays in hand; a right click alone sends it back.
    world.Cursor(500.0f, 400.0f);
    for (int frame = 0; frame < 20; ++frame) Frame();
    EXPECT_TRUE(Probe(*level).Bar().IsDraggingItem());
    world.Press("MOUSE2", true, true);
    Frame();
    world.Press("MOUSE2", false, false);
    world.Cursor(500.0f, 400.0f);
    for (int frame = 0; frame < 60 && Probe(*level).Bar().IsDraggingItem(); ++frame) Frame();
    EXPECT_FALSE(Probe(*level).Bar().IsDraggingItem());
    EXPECT_NE(bar->FindSlot("oil_can"), nullptr);
    Leave();
}

// An item offered where it is not taken, or not yet, is answered with a
// word, opens nothing and stays with the player: the seeds on their bed
// before the pond runs, the lens on the telescope's low end, the chart pieces on
// the wall's sky chart and on the writing desk, the wheel on the sluice gate,
// the can on the bare bed and on the pump, the star chart on the dome's bare
// floor and the lens on the lens path's board before the telescope holds
// it. A thing with no words of its own for the item leaves them to the
// floor under it, which says what the item is for.
TEST_F(SampleLevelController, AnItemOfferedBeforeItsTimeIsAnsweredAndKept) {
    const struct {
        const char* place;
        const char* item;
        const char* layer;
        const wchar_t* comment;
        // A close-up the layer is in, opened first, and where on the layer
        // the item is let go.
        const char* closeUp = nullptr;
        Kestrix::Vector2 share{0.5f, 0.5f};
    } cases[] = {
        {"qk_pond", "moon_seeds", "flower_bed",
         L"Not yet: seeds will not take in this dry bed until the pond is full, and it fills once the pond's puzzles "
         L"are done."},
        {"qk_pond", "watering_can", "flower_bed", L"Seeds first: the bare bed has nothing to water yet."},
        {"qk_pond", "sluice_wheel", "open_sluice",
         L"The wheel goes on the axle behind the sluice gate: look closer at the gate to fit it there."},
        // The lens brought to the telescope's low end, out of its own ring's
        // reach, is told of the wide ring at the raised end by the body, not
        // sent off by the eyepiece's socket it is near.
        {"jx_dome", "lens", "telescope", L"the wide brass ring at the telescope's raised end", nullptr, {0.2f, 0.26f}},
        {"jx_loft", "chart_pieces", "open_chart",
         L"These pieces are of another chart: they go in the frame on the writing desk."},
        {"jx_dome", "lens", "chest", L"The lens fits the wide brass ring at the raised end of the dome's telescope."},
        // The can on the pump: its words, and the pump's close-up shut.
        {"qk_pond", "watering_can", "open_pipes", L"The can is filled already"},
        {"jx_loft", "chart_pieces", "open_desk", L"click the desk to look closer"},
        // The floor by the dome's left wall, clear of every thing.
        {"jx_dome", "star_chart", "background", L"chart table beside the dome's telescope", nullptr, {0.04f, 0.44f}},
        {"jx_dome", "lens", "lens_path_board", L"the lens fits the telescope's wide brass ring", "jx_dome_sub_lenses",
         {0.3f, 0.2f}},
    };
    profile = TheGame::GameProfile(profiles.CreateProfile(L"offers"));
    ASSERT_NE(profile, nullptr);
    profiles.currentProfile = profile;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.place) + ": " + c.item + " on " + c.layer);
        // Past the dome's camera pan.
        profile->GetCurrentVariables().SetVar("dome_pan_started", "1");
        SkipPorchWelcome();
        TheGame::GameLogic* level = Enter(c.place);
        ASSERT_NE(level, nullptr);
        for (int frame = 0; frame < 30; ++frame) Frame();
        TheGame::Inventory& bar = Probe(*level).Bar();
        if (!bar.FindSlot(c.item)) {
            profile->GetCurrentVariables().SetVar("_collect_item", c.item);
            Frame();
            ASSERT_TRUE(CloseGiveItemPopUp(*level));
        }
        SceneTools::ScenePlayer* scene = Probe(*level).Place();
        if (c.closeUp) {
            profile->GetCurrentVariables().SetVar("_open_subscreen", c.closeUp);
            for (int frame = 0; frame < 20; ++frame) Frame();
            scene = Probe(*level).CloseUps().FindSubscreen(c.closeUp)->GetScene();
        }
        ASSERT_TRUE(TakeFromBar(*level, bar, c.item));
        SceneTools::SceneLayer* layer = scene->GetLayer(c.layer);
        ASSERT_NE(layer, nullptr);
        const auto* hud = &Probe(*level).Hud();
        hud->GetCommentBox()->GetLabel()->SetText(L"");
        const Kestrix::Vector2 at = Spot(*layer, c.share);
        for (int frame = 0; frame < 8; ++frame) {
            world.Cursor(at.x, at.y);
            Frame();
        }
        // Let go as a person clicks: pressed, held a few frames, released.
        PersonClick(at, 3);
        const std::wstring said = hud->GetCommentBox()->GetLabel()->GetText();
        EXPECT_NE(said.find(c.comment), std::wstring::npos) << Kestrix::ToNarrow(said);
        EXPECT_EQ(profile->GetCurrentVariables().GetVar(std::string("_use-") + c.item + "-" + c.layer), "");
        for (int frame = 0; frame < 60 && Probe(*level).Bar().IsDraggingItem(); ++frame) Frame();
        // One answer: the words, nothing opened behind them.
        for (const auto& subscreen : Probe(*level).CloseUps().GetSubscreens())
            EXPECT_EQ(subscreen->IsOpen(), c.closeUp && subscreen->GetName() == c.closeUp) << subscreen->GetName();
        EXPECT_NE(Probe(*level).Bar().FindSlot(c.item), nullptr);
        Leave();
    }
}
