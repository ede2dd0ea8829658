// The temple gate played frame by frame on its scene: selection, moves,
// repelled moves, the glows, a solution played through the mini-games
// manager, the win with any "r" totem on the top places, the skip's fades,
// and the saved stream.

#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/graphics/AnimationControl.h"
#include "engine/graphics/Model.h"
#include "engine/gui/GUIWindow.h"
#include "game/minigames/templegate/Gameplay.h"
#include "gametools/DataKeeper.h"
#include "gametools/Sprite2D.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/layers/SceneLayer.h"
#include "tools/testsupport/engine/AbortText.h"
#include "tools/testsupport/minigames/GameStreams.h"
#include "tools/testsupport/minigames/MiniGameWorld.h"
#include "tools/testsupport/minigames/SampleCloseUp.h"
#include "tools/testsupport/quest/ThisFrame.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace TempleGateTesting {

using namespace TheGame::TempleGate;

using MiniGameTests::CutShort;
using MiniGameTests::Int32Bytes;
using MiniGameTests::RestoreStream;
using MiniGameTests::SavedStream;
using MiniGameTests::WithTrailingByte;

constexpr int32_t kOutside = -1;
// Indexed by place, with totem numbers as values: 6 marks the empty places 3 to 9.
const std::vector<int32_t> kStart = {0, 1, 2, 6, 6, 6, 6, 6, 6, 6, 3, 4, 5};

// Spells the names out again instead of sharing the game's function, so a changed name there fails
// to find its layer here. Totem 4 with look 2 gives "totemr_2_02".
std::string TotemLayer(int32_t totem, int32_t look) {
    return std::string("totem") + (totem < 3 ? "l" : "r") + "_" + std::to_string(totem % 3 + 1) + "_0" +
           std::to_string(look);
}

// The places in a row, each a 16 x 16 zone with its glow; the totems are models.
std::string TempleScene(const std::string& missing = "") {
    std::string layers = "<gate size='8 8' position='240 100'/>";
    auto add = [&](const std::string& name, const std::string& attributes) {
        // Leaving out a single named layer lets one scene text serve both the ordinary tests and
        // the missing layer test.
        if (name != missing) layers += "<" + name + " " + attributes + "/>";
    };
    // Only look 0 starts visible; the other three have alpha 0 until the game applies a look.
    for (int32_t totem = 0; totem < 6; ++totem)
        for (int32_t look = 0; look < 4; ++look)
            add(TotemLayer(totem, look), std::string("model='totem' position='0 100'") + (look ? " alpha='0'" : ""));
    for (int32_t k = 0; k < Gameplay::kPlaces; ++k) {
        // Zones are 16 wide and start 19 apart, so neighbours leave a gap of 3 and never overlap.
        // Place 12 runs from 233 to 249.
        const std::string at = "size='16 16' position='" + std::to_string(5 + 19 * k) + " 10'";
        add(std::string("glow_") + TempleNodeTable[size_t(k)].name, at + " alpha='0'");
        add(std::string("active_zone_position_") + TempleNodeTable[size_t(k)].name, at);
    }
    return "<place><layers>" + layers + "</layers><maps/></place>";
}

class TempleGateTest : public ::testing::Test {
protected:
    TempleGateTest() : world(Options()) {
        // Five frames, one path, in 0.1 s.
        auto* model = new Kestrix::Model();
        model->flags = Kestrix::Model::MorphAnimated;
        // Frames 0 to 90, matching TempleTotem::kLastFrame.
        model->animationControl = std::make_unique<Kestrix::AnimationControl>(91);
        model->animationControl->speed = 50.0f;
        // The model is registered before the place is added, because the scene's totem layers
        // refer to it by name.
        world.scene.keeper->AddModel("totem", model);
        world.AddPlace(TempleScene());
        world.SetLevel("<level><mini_games><gate type='temple_gate'/></mini_games></level>");
    }

    static SceneTests::WorldOptions Options() { return MiniGameTests::WithSound(256, 192); }

    // Games made in one test share the world's scene layers. The constructor places every starting
    // totem again, which clears the walks of an earlier game.
    std::unique_ptr<Gameplay> NewGame() { return std::make_unique<Gameplay>(world.Context("gate", "gate")); }
    // The renderer advances the totems' walks as it draws; the test steps them with the clock.
    static void StepModels(Gameplay& game, float seconds) {
        // All four layers are stepped, hidden ones too, since a totem counts as walking while any
        // of them still plays.
        for (const auto& totem : game.GetTotems())
            if (totem->IsReal())
                for (SceneTools::SceneLayer* layer : totem->layers)
                    layer->GetSprite()->GetModelAnimation()->Update(seconds);
    }
    // Models advance before Refresh, so a walk started in one frame has ended by the time the next
    // frame's Refresh looks at it. With the order reversed, each move would take a frame longer.
    void Frame(Gameplay& game) {
        world.Step();
        StepModels(game, 0.1f);
        game.Refresh(false, QuestTests::ThisFrame());
    }
    // Aims at the middle of a zone: place 3 starts at 62 and is hit at 70. The outside point lies
    // right of the last zone, which ends at 249, and below the row, which ends at 26.
    void Point(int32_t place, bool press) {
        if (place == kOutside)
            world.scene.Cursor(250.0f, 150.0f, press, press);
        else
            world.scene.Cursor(float(13 + 19 * place), 18.0f, press, press);
    }
    // The press lasts for one frame. Moving the cursor away afterwards keeps later frames from
    // hovering or pressing again.
    void Click(Gameplay& game, int32_t place) {
        Point(place, true);
        Frame(game);
        Point(kOutside, false);
    }
    // A plain move needs one more frame after its click and a repelled one two, so ten is ample
    // and only stops a hang. A failed assertion leaves this helper, not the calling test.
    void Settle(Gameplay& game) {
        for (int frame = 0; frame < 10 && game.GetState() != Gameplay::Play; ++frame) Frame(game);
        ASSERT_EQ(game.GetState(), Gameplay::Play);
    }
    std::vector<int32_t> Totems(const Gameplay& game) const {
        std::vector<int32_t> out;
        for (int32_t k = 0; k < Gameplay::kPlaces; ++k) out.push_back(game.TotemAt(k));
        return out;
    }
    // Every real totem's four layers stand at the rest frame of its place.
    void ExpectAtRest(const Gameplay& game) {
        for (int32_t k = 0; k < Gameplay::kPlaces; ++k) {
            const TempleTotem& totem = *game.GetPlaces()[size_t(k)]->totem;
            if (!totem.IsReal()) continue;
            for (SceneTools::SceneLayer* layer : totem.layers) {
                const Kestrix::AnimationControl* animation = layer->GetSprite()->GetModelAnimation();
                EXPECT_FALSE(animation->playing) << "place " << k;
                EXPECT_EQ(animation->currentFrame, uint32_t(Gameplay::RestFrame(k))) << "place " << k;
            }
        }
    }

    MiniGameTests::MiniGameWorld world;
};

TEST_F(TempleGateTest, ClicksSelectMoveOrDropTheSelection) {
    // The last two columns count sound requests. They tell apart clicks that leave the same
    // selection: choosing place 1 twice asks for one select sound, not two.
    const struct {
        const char* label;
        std::vector<int32_t> clicks;
        int32_t selected;
        std::vector<int32_t> totems;
        size_t selects;
        size_t moves;
    } cases[] = {
        {"a totem is selected", {1}, 1, kStart, 1, 0},
        {"either side, and another totem moves the selection", {1, 11}, 11, kStart, 2, 0},
        {"the selected totem again does nothing", {1, 1}, 1, kStart, 1, 0},
        {"an empty place not joined does nothing", {1, 5}, 1, kStart, 1, 0},
        {"outside every place drops the selection", {1, kOutside}, -1, kStart, 1, 0},
        {"a joined empty place takes the totem, still selected", {0, 3}, 3, {6, 1, 2, 0, 6, 6, 6, 6, 6, 6, 3, 4, 5},
         1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto game = NewGame();
        // Clears earlier requests so that the counts cover this case alone.
        world.scene.ClearLog();
        for (int32_t place : c.clicks) {
            Click(*game, place);
            Settle(*game);
        }
        EXPECT_EQ(game->GetSelected(), c.selected);
        EXPECT_EQ(Totems(*game), c.totems);
        EXPECT_EQ(world.SoundsAsked(Gameplay::kSelectSound), c.selects);
        EXPECT_EQ(world.SoundsAsked(Gameplay::kMoveSound), c.moves);
        ExpectAtRest(*game);
        // The selected place and the empty places joined to it glow.
        for (int32_t frame = 0; frame < 5; ++frame) Frame(*game);
        for (int32_t k = 0; k < Gameplay::kPlaces; ++k) {
            // The expected glow is worked out from the case's own columns, not from the game's
            // highlighted flags.
            const bool glows = c.selected >= 0 && (k == c.selected || (c.totems[size_t(k)] == Gameplay::kEmpty &&
                                                                      IsPath(c.selected, k)));
            EXPECT_FLOAT_EQ(game->GetPlaces()[size_t(k)]->glow->GetControl()->ownAlpha, glows ? 1.0f : 0.0f)
                << "place " << k;
        }
    }
}

TEST_F(TempleGateTest, TheCursorAndTheLooksFollowThePointer) {
    auto game = NewGame();
    // Place 11 holds totem 4, an "r" totem; hovering needs no selection and works for either side.
    Point(11, false);
    Frame(*game);
    EXPECT_TRUE(game->HasOwnCursor());
    EXPECT_TRUE(game->IsSkipAllowed());
    EXPECT_EQ(game->GetCursorName(), "finger");
    EXPECT_EQ(game->GetHovered(), 11);
    const TempleTotem& totem = *game->GetPlaces()[11]->totem;
    EXPECT_EQ(totem.look, 1);
    EXPECT_FLOAT_EQ(totem.layers[1]->GetSprite()->GetControl()->ownAlpha, 1.0f);
    EXPECT_FLOAT_EQ(totem.layers[0]->GetSprite()->GetControl()->ownAlpha, 0.0f);
    // An empty place not joined to a selection offers nothing.
    Point(5, false);
    Frame(*game);
    EXPECT_EQ(game->GetCursorName(), "default");
    EXPECT_EQ(totem.look, 0);
    Point(kOutside, false);
    Frame(*game);
    EXPECT_EQ(game->GetHovered(), -1);
}

TEST_F(TempleGateTest, AMoveBesideAnEnemyIsRepelledToItsOldPlaceStillSelected) {
    auto game = NewGame();
    // An "r" totem waits on place 5, beside place 3.
    const std::vector<int32_t> before = {0, 1, 2, 6, 6, 3, 6, 6, 6, 6, 6, 4, 5};
    // Restoring puts the enemy in position directly, without playing the moves that would bring it
    // there.
    RestoreStream(*game, Int32Bytes(before));
    Click(*game, 0);
    world.scene.ClearLog();
    // The click's own frame only starts the walk, so the state is still Moving when it returns.
    Click(*game, 3);
    EXPECT_EQ(game->GetState(), Gameplay::Moving);
    EXPECT_EQ(world.SoundsAsked(Gameplay::kMoveSound), 1u);
    // The "r" totem walks towards place 3 as well.
    EXPECT_TRUE(game->GetPlaces()[5]->totem->IsWalking());
    // The walk out has ended by now, so this frame finds the enemy and starts the walk back.
    // Settle then needs one more frame to return the totem to place 0.
    Frame(*game);
    EXPECT_EQ(game->GetState(), Gameplay::Repelled);
    EXPECT_EQ(world.SoundsAsked(Gameplay::kAttackSound), 1u);
    Settle(*game);
    // Both totems are back where they stood, though the game had moved the pointer to place 3 for
    // the length of the return walk.
    EXPECT_EQ(Totems(*game), before);
    EXPECT_EQ(game->GetSelected(), 0);
    EXPECT_EQ(game->GetTarget(), -1);
    ExpectAtRest(*game);
}

// The shipped stone totems solved by its solver's clicks on the places.
TEST(TempleGateSampleTest, TheSolverOpensTheShippedGateThroughTheManager) {
    MiniGameTests::SamplePuzzle<Gameplay> puzzle(KX_SAMPLE_DATA_ROOT, "qk_pond", "qk_pond_sub_totems", "stone_totems");
    Gameplay* game = puzzle.Open();
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(puzzle.Solve("temple_gate"));
    EXPECT_EQ(game->GetState(), Gameplay::Won);
    EXPECT_TRUE(game->IsCompleted());
    EXPECT_FALSE(game->WasSkipped());
    EXPECT_FALSE(game->HasOwnCursor());
    // A win switches off every zone, so the solved board no longer answers the pointer.
    for (const auto& place : game->GetPlaces()) EXPECT_FALSE(place->zone->GetSprite()->GetControl()->enabled);
    puzzle.Step();
    EXPECT_EQ(puzzle.world.variables.GetVar("_complete_mini_game-stone_totems"), "1");
    EXPECT_EQ(puzzle.world.variables.GetVar("stone_totems_done"), "1");
}

TEST_F(TempleGateTest, AnyRTotemOnTheTopPlacesWins) {
    auto game = NewGame();
    // Totems 3, 4 and 5 stand on places 1, 2 and 3. Moving the last to place 0 gives the order 5,
    // 3, 4, which differs from the skip's 3, 4, 5 and must win all the same.
    RestoreStream(*game, Int32Bytes({6, 3, 4, 5, 6, 6, 6, 6, 6, 6, 0, 1, 2}));
    Click(*game, 3);
    Click(*game, 0);
    Settle(*game);
    // Arrival only returns the game to Play. The sides are compared in the following frame, hence
    // the extra step before the win is expected.
    EXPECT_FALSE(game->IsCompleted());
    Frame(*game);
    EXPECT_TRUE(game->IsCompleted());
    EXPECT_EQ(game->GetState(), Gameplay::Won);
    EXPECT_EQ(game->GetSelected(), -1);
}

TEST_F(TempleGateTest, ASkipShowsTheSolutionAndSetsItsVariableAfterOneSecond) {
    auto game = NewGame();
    // One frame of play first turns the cursor and the skip on, so finding them off after the skip
    // proves that Complete did it.
    Frame(*game);
    Click(*game, 0);
    game->Complete(true);
    EXPECT_TRUE(game->WasSkipped());
    EXPECT_FALSE(game->IsSkipAllowed());
    EXPECT_FALSE(game->HasOwnCursor());
    EXPECT_EQ(game->GetSelected(), -1);
    // Each fade takes five frames at 0.2 a frame. Nine frames therefore end one short of the full
    // fade in, with the variable still unset, and the tenth finishes it.
    for (int frame = 0; frame < 9; ++frame) Frame(*game);
    EXPECT_EQ(game->GetState(), Gameplay::SkipFadeIn);
    EXPECT_EQ(world.variables.GetVar(Gameplay::kSkipVariable), "");
    Frame(*game);
    EXPECT_EQ(game->GetState(), Gameplay::SkipDone);
    EXPECT_EQ(world.variables.GetVar(Gameplay::kSkipVariable), "1");
    // The board now holds the solution column's totems, with the "r" side on places 0 to 2 and the
    // "l" side on 10 to 12.
    EXPECT_EQ(Totems(*game), (std::vector<int32_t>{3, 4, 5, 6, 6, 6, 6, 6, 6, 6, 0, 1, 2}));
    ExpectAtRest(*game);
    for (const auto& place : game->GetPlaces()) {
        EXPECT_FALSE(place->zone->GetSprite()->GetControl()->enabled);
        if (!place->totem->IsReal()) continue;
        EXPECT_FLOAT_EQ(place->totem->layers[3]->GetSprite()->GetControl()->ownAlpha, 1.0f);
        EXPECT_FALSE(place->totem->layers[0]->GetSprite()->GetControl()->enabled);
    }
}

TEST_F(TempleGateTest, TheStreamHoldsTheTotemOfEachPlace) {
    auto game = NewGame();
    const std::vector<uint8_t> fresh = SavedStream(*game);
    // Thirteen places at four bytes each make 52, so the stream carries nothing besides the
    // totems.
    EXPECT_EQ(fresh.size(), 52u);
    EXPECT_EQ(fresh, Int32Bytes(kStart));
    Click(*game, 1);
    Click(*game, 4);
    Settle(*game);
    // Totem 1 has gone from place 1 to place 4, which leaves 6 behind it.
    const std::vector<int32_t> mid = {0, 6, 2, 6, 1, 6, 6, 6, 6, 6, 3, 4, 5};
    EXPECT_EQ(SavedStream(*game), Int32Bytes(mid));
    auto restored = NewGame();
    RestoreStream(*restored, Int32Bytes(mid));
    EXPECT_EQ(Totems(*restored), mid);
    EXPECT_EQ(SavedStream(*restored), Int32Bytes(mid));
    // The selection is not part of the record, so a restored game starts without one even though
    // the saved game had place 4 selected.
    EXPECT_EQ(restored->GetSelected(), -1);
    Frame(*restored);
    ExpectAtRest(*restored);
    EXPECT_FALSE(world.scene.Logged(Kestrix::MessageError, L"refused"));
}

TEST_F(TempleGateTest, DamagedStreamsAreRefusedAndTheBoardStaysFresh) {
    // Changes one value of the starting board and leaves the length right, so the refusal has to
    // come from the check of the values.
    auto with = [](size_t index, int32_t value) {
        std::vector<int32_t> values = kStart;
        values[index] = value;
        return Int32Bytes(values);
    };
    // A 7 or -1 is out of range. A 2 on place 3 repeats the totem of place 2, and a 6 on place 12
    // removes totem 5; in both the range is fine and only the count of each totem catches it.
    const std::vector<MiniGameTests::DamagedStream> cases = MiniGameTests::FramingDamage(Int32Bytes(kStart), {
        {"totem 7", with(3, 7), L"rejects a value"},
        {"totem -1", with(3, -1), L"rejects a value"},
        {"a totem twice", with(3, 2), L"rejects a value"},
        {"a totem lost", with(12, 6), L"rejects a value"},
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto game = NewGame();
        world.scene.ClearLog();
        RestoreStream(*game, c.bytes);
        // Accept checks every value before it moves a totem, so no part of a refused board may
        // show here.
        EXPECT_EQ(Totems(*game), kStart);
        EXPECT_TRUE(world.scene.Logged(Kestrix::MessageError, L"Saved state of mini game 'gate' refused"));
        EXPECT_TRUE(world.scene.Logged(Kestrix::MessageError, c.reason));
    }
}

TEST_F(TempleGateTest, AMissingLayerEndsTheGameNamingIt) {
    // One name of each kind the constructor looks up: a totem's look, a place's zone and a place's
    // glow.
    for (const char* missing : {"totemr_2_03", "active_zone_position_4_2", "glow_5_3"}) {
        SCOPED_TRACE(missing);
        const std::string file = std::string("data/scenes/") + missing + "/scene.xml";
        EXPECT_EQ(MiniGameTests::AbortOverScene<Gameplay>(world, TempleScene(missing), file, "gate", "gate"),
                  MiniGameTests::MissingLayerText("gate", missing));
    }
}

}  // namespace TempleGateTesting
