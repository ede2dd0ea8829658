// The mahjong game played in place of a hidden-object search: it waits for
// an unpaused frame, is cleared by clicks on its hint targets, and each
// found report collects one whole group, or in single-group mode one
// object; cleared, it hands its state to the chapter and goes.

#include "engine/graphics/ShaderManager.h"
#include "game/logic/tests/WrittenLevel.h"
#include "tools/testsupport/level/LevelWorld.h"
#include "game/mahjong/MahjongGameplay.h"
#include "questengine/minigames/HoAlternativeMinigame.h"
#include "questengine/objects/GlintManager.h"
#include "questengine/objects/Group.h"
#include "questengine/objects/GroupManager.h"
#include "questengine/objects/Item.h"
#include "scenetools/managers/SceneVariableManager.h"
#include "tools/testsupport/Picture.h"
#include "tools/testsupport/gametools/MaskedPack.h"

#include <gtest/gtest.h>

using GameLogicTests::WrittenLevel;
using GameLogicTests::LevelText;
using TheGame::GameLogic;

namespace {

// Six rows of two separate pairs: 24 tiles, every tile free at the start.
std::string LayoutText() {
    std::string blocks;
    int32_t index = 0;
    for (int32_t row = 0; row < 6; ++row) {
        // The columns at 0 and 2 share one face and those at 6 and 8 the next, so row 3 holds
        // faces 6, 6, 7 and 7. Over six rows that makes faces 0 to 11, each on exactly two tiles.
        for (int32_t px : {0, 2, 6, 8}) {
            const int32_t face = 2 * row + (px >= 6 ? 1 : 0);
            blocks += "<block_" + std::to_string(index++) + " position='" + std::to_string(px) + ", " +
                      std::to_string(row * 2) + "' type='" + std::to_string(face) + "'/>";
        }
    }
    // The count of 24 is written by hand and has to change with the six rows and four columns
    // above.
    return "<layout layers='1'><layer_0 blocks='24'>" + blocks + "</layer_0></layout>";
}

// Builds a small mahjong set and a one-scene level with two objects, a cup and a key. The
// constructor only writes files and materials; a test then calls Load, sets the variable that asks
// for the game, and runs frames. Play drives the game to its end through its own hint targets.
class GameLogicAlternativeTest : public ::testing::Test {
protected:
    GameLogicAlternativeTest() {
        AddMaterial("mahjong/base", 255);
        for (const char* name : {"lock", "locked", "selection", "shadow", "bang"}) AddMaterial(std::string("mahjong/") + name, 0);
        // Twenty faces are made, more than the twelve the layout uses.
        for (int face = 0; face < 20; ++face) AddMaterial("mahjong/block" + std::to_string(face), 255);
        Kestrix::Shader* mask = AddMaterial("mahjong/mask", 0);
        world.gameData.AddTexturePack("mahjong/layers", GametoolsTests::MaskedPack(mask, 64, 128, 56, 68).release());
        world.world.Write("data/mahjong/mahjong_background.xml",
                          "<mahjong><layers><mahjong_base position='100 20'/>"
                          "<background><right_button><shuffle_button type='button' position='1000 700' size='10 10'/>"
                          "</right_button><close_button type='button' position='1000 740' size='10 10'/></background>"
                          "<tarquell position='980 10' size='30 30'/></layers><maps/></mahjong>");
        world.world.Write("data/mahjong/layouts/default.xml", LayoutText());
        LevelText text;
        text.hiddenObjects = true;
        text.layers = "<wall size='1024 768'><cup size='10 10'/><key size='10 10'/></wall>";
        text.animations = "<collect_item_ho_1><fade from='1' to='0'/></collect_item_ho_1>";
        world.WriteLevel(text);
    }
    // With `oneGroup` both objects are in the group "dishes".
    void Load(bool oneGroup = false) {
        // The item list is written before the level is made, because the groups come from it at
        // loading.
        if (oneGroup)
            world.world.Write("data/scenes/hall/items.xml", "<items><cup group='dishes' layer_full_name='wall/cup'/>"
                                                            "<key group='dishes' layer_full_name='wall/key'/></items>");
        logic = levelWorld.MakeLoaded(world.Parts());
        levelWorld.standIns.ui->groupList = true;
        levelWorld.standIns.ui->titleX = 500.0f;
        levelWorld.standIns.ui->titleY = 700.0f;
    }
    ~GameLogicAlternativeTest() override { logic.reset(); }

    // A picture of the name and a material of its own in the game's data.
    Kestrix::Shader* AddMaterial(const std::string& name, uint8_t alpha) {
        TestSupport::Picture picture(64, 128);
        picture.Fill(0, 0, 64, 128, {100, 100, 100});
        // The colour bytes stay as filled; only each fourth byte, the alpha, is set. With 255 the
        // picture is opaque, with 0 it is invisible.
        for (size_t i = 3; i < picture.rgba.size(); i += 4) picture.rgba[i] = alpha;
        std::string texture = world.world.WritePicture("data/mahjong/tiles/" + name.substr(7) + ".png", picture);
        // The layer takes the texture's name without its extension, so everything from the last
        // dot on is cut off.
        texture.erase(texture.rfind('.'));
        Kestrix::ShaderDescriptor descriptor;
        descriptor.AddLayer(texture, false, true);
        Kestrix::Shader* shader = world.world.shaders->GetShader(descriptor, Kestrix::ShaderPrivate, true, false);
        world.gameData.AddShader(name, shader);
        return shader;
    }

    // The cursor goes to the corner with no button down, which also ends the press left by
    // ClickAt.
    void Frame(float seconds = 0.1f) {
        world.world.Cursor(0.0f, 0.0f, false, false);
        world.Frame(*logic, seconds);
    }
    // The click's frame lasts no time, so the two clicks of a pair do not move the game's clock;
    // the Frame call after them does.
    void ClickAt(float x, float y) {
        world.world.Cursor(x, y, true, true);
        world.Frame(*logic, 0.0f);
    }
    int32_t Found() const {
        int32_t found = 0;
        for (const auto& group : LevelSupport::LevelProbe(*logic).Groups()->GetGroups())
            for (const auto& object : group->GetItems()) found += object->found ? 1 : 0;
        return found;
    }
    // The first group with an object to find, for the list's random pick.
    QuestEngine::Group* OpenGroup() const { return LevelSupport::LevelProbe(*logic).Groups()->GetFirstOpenGroup(); }

    // Clicks hint targets until the game is gone; the found count after each report.
    std::vector<int32_t> Play() {
        std::vector<int32_t> reports;
        // The limit of 400 steps turns a game that gets stuck into a failed expectation instead of
        // an endless loop.
        for (int32_t step = 0; step < 400 && LevelSupport::RunningAlternative(*logic); ++step) {
            // The group is chosen again at each step, since the last report may have finished the
            // one chosen before.
            levelWorld.standIns.ui->randomGroup = OpenGroup();
            const int32_t before = Found();
            std::vector<QuestEngine::AlternativeHintTarget> targets;
            LevelSupport::RunningAlternative(*logic)->GetHintTargets(targets);
            // With no pair on offer there is nothing to click, and the step only lets a quarter of
            // a second pass.
            if (targets.size() == 2) {
                // The offsets 28 and 34 are half of the 56 and 68 given to the masked pack, so the
                // click lands inside the tile and not on its corner.
                ClickAt(targets[0].x + 28.0f, targets[0].y + 34.0f);
                ClickAt(targets[1].x + 28.0f, targets[1].y + 34.0f);
            }
            Frame(0.25f);
            // Only a change in the count is noted. Two objects found one after the other give 1
            // and 2; both found in one step would give a single 2.
            if (Found() != before) reports.push_back(Found());
        }
        return reports;
    }

    WrittenLevel world;
    LevelSupport::LevelWorld levelWorld{LevelSupport::LevelWorld::Pieces::StandIns};
    std::unique_ptr<GameLogic> logic;
};

TEST_F(GameLogicAlternativeTest, StartsInTheFirstUnpausedFrameAndTurnsGlintsOff) {
    // Sparkles are switched on in the profile, so that glints found disabled at the end are the
    // game's doing and not the setting's.
    world.profile->difficulty.sparklesInScenes = true;
    Load();
    Frame();
    logic->SetState(GameLogic::StatePauseRequested);
    // The request is made while the level is pausing. It must neither start the game now nor be
    // lost, for nothing sets it again after the pause.
    world.Variables().SetVar("_ho_alternative_minigame_active", "1");
    Frame();
    EXPECT_EQ(LevelSupport::RunningAlternative(*logic), nullptr);
    logic->SetState(GameLogic::StateRunning);
    Frame();
    ASSERT_NE(LevelSupport::RunningAlternative(*logic), nullptr);
    Frame();
    EXPECT_FALSE(LevelSupport::LevelProbe(*logic).Glints()->enabled);
}

TEST_F(GameLogicAlternativeTest, EachFoundReportCollectsAWholeGroupUntilTheSearchIsDone) {
    Load();
    world.Variables().SetVar("_ho_alternative_minigame_active", "1");
    Frame();
    ASSERT_NE(LevelSupport::RunningAlternative(*logic), nullptr);
    // This pointer is good only while the game runs, so it is used before Play, which ends with
    // the game gone.
    auto* game = LevelSupport::RunningAlternative(*logic);
    // Two groups on twelve pairs: three pairs an item, half the board removed.
    EXPECT_TRUE(game->IsThreePairMode());

    const std::vector<int32_t> reports = Play();
    // Each group holds one object here, so two whole groups collected read as 1 and then 2.
    EXPECT_EQ(reports, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(LevelSupport::RunningAlternative(*logic), nullptr);
    // The level clears the request itself when the game ends; left at "1" it would still ask for a
    // game.
    EXPECT_EQ(world.Variables().GetVar("_ho_alternative_minigame_active"), "");
    EXPECT_EQ(world.Variables().GetVar("_collected-hall-wall/cup"), "1");
    EXPECT_EQ(world.Variables().GetVar("_collected-hall-wall/key"), "1");
    EXPECT_EQ(levelWorld.standIns.ui->highlighted.size(), 2u);
}

TEST_F(GameLogicAlternativeTest, SingleGroupModeCollectsOneObjectPerReport) {
    Load(true);
    ASSERT_EQ(LevelSupport::LevelProbe(*logic).Groups()->GetGroups().size(), 1u);
    // The mode is set on the loaded groups before the frame that starts the game.
    LevelSupport::LevelProbe(*logic).Groups()->singleGroupMode = true;
    world.Variables().SetVar("_ho_alternative_minigame_active", "1");
    Frame();
    ASSERT_NE(LevelSupport::RunningAlternative(*logic), nullptr);
    const std::vector<int32_t> reports = Play();
    // Both objects share one group, so a report that collected the whole group would give a single
    // 2. The separate 1 and 2 prove one object per report.
    EXPECT_EQ(reports, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(LevelSupport::RunningAlternative(*logic), nullptr);
}

}  // namespace
