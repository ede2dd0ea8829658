// The spiders' baskets played frame by frame on their scene: taking,
// putting and the refused moves, the rings' turns, one action a click, a
// solution played through the mini-games manager, the skip's fades, and
// the saved stream.

#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/graphics/AnimationControl.h"
#include "engine/graphics/Model.h"
#include "engine/graphics/ShaderManager.h"
#include "engine/gui/GUIWindow.h"
#include "game/minigames/spiders/Gameplay.h"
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
#include <vector>

namespace SpidersTesting {

using namespace TheGame::Spiders;

using MiniGameTests::CutShort;
using MiniGameTests::Int32Bytes;
using MiniGameTests::RestoreStream;
using MiniGameTests::SavedStream;
using MiniGameTests::WithTrailingByte;

// Indices into GetBaskets(), and offsets into the two basket groups of kZones, so their values
// must follow the order of both: kTongs + kLeft = 6 is the last zone.
constexpr int32_t kRight = 0, kBottom = 1, kLeft = 2;
// Click zones: 0 turns the spider, 1 + basket turns a basket, kTongs +
// basket takes or puts.
constexpr int32_t kTongs = 4;

// Where each click zone lies (x, y), 20 x 20 units.
struct At {
    const char* layer;
    int x, y;
};
// The entry's index is the zone number used by Point and Click, so the order is fixed. The squares
// do not touch one another, which lets a click in the middle of one reach that zone alone.
const At kZones[] = {{"selection_center", 110, 80},       {"selection_right", 210, 80},
                     {"selection_bottom", 110, 10},       {"selection_left", 10, 80},
                     {"active_zone_tong_right", 170, 80}, {"active_zone_tong_bottom", 110, 40},
                     {"active_zone_tong_left", 50, 80}};

// Slots and arms are models; the zones plain windows. `overlap` puts every
// zone on the centre's place.
std::string SpidersScene(const std::string& missing = "", bool overlap = false) {
    std::string layers;
    // Yields an empty string for the missing layer, so the scene simply lacks it. The inner
    // parameter `model` hides the lambda's own name.
    auto model = [&](const std::string& name, const std::string& model) {
        return name == missing ? std::string() : "<" + name + " model='" + model + "' position='0 100' scale='8 8'/>";
    };
    for (const char* basket : {"right", "bottom", "left"}) {
        std::string slots;
        for (int i = 1; i <= 5; ++i) {
            const std::string name = "rock_" + std::to_string(i);
            // Slot names repeat in every basket, so a missing slot is named with its basket, as in
            // left/rock_4. The bare-name test inside `model` could not tell the baskets apart.
            if (std::string(basket) + "/" + name != missing) slots += model(name, "slot");
        }
        layers += "<" + std::string(basket) + " position='0 0' size='4 4'>" + slots + "</" + basket + ">";
    }
    for (int k = 1; k <= 3; ++k) {
        layers += model("tongs_" + std::to_string(k), "arm");
        layers += model("rock_tongs_" + std::to_string(k), "arm");
    }
    for (const At& zone : kZones) {
        if (zone.layer == missing) continue;
        // With `overlap` all seven zones move to 110, 80, and one click point lies inside each of
        // them.
        const int x = overlap ? kZones[0].x : zone.x, y = overlap ? kZones[0].y : zone.y;
        layers += "<" + std::string(zone.layer) + " size='20 20' position='" + std::to_string(x) + " " +
                  std::to_string(y) + "'/>";
    }
    return "<place><layers>" + layers + "</layers><maps/></place>";
}

// The constructor puts models, shaders, scene and level into the world before NewGame builds a
// board from them. Frame is the single unit of time; Click and Settle make whole moves out of it,
// and Rocks and Carried read the outcome back in a form that compares with plain lists.
class SpidersTest : public ::testing::Test {
protected:
    SpidersTest() : world(Options()) {
        // Slots step five frames, arms ten, in 0.1 s and 0.2 s.
        AddModel("slot", 26);
        // Three arm steps of ten frames end on frame 30, so the model needs 31 frames; five slot
        // steps of five end on frame 25 and need 26.
        AddModel("arm", 31);
        for (const char* shader : RockShaderTable) {
            Kestrix::ShaderDescriptor descriptor;
            // One texture serves all the rocks, because the tests compare rock indices and not
            // pictures.
            descriptor.AddFrameSequenceLayer("t\\rock0", 2, 0.0f, false, true);
            Kestrix::Shader* material = world.scene.shaders->GetShader(descriptor, Kestrix::ShaderPrivate, true, true);
            world.scene.keeper->AddShader(shader, material);
        }
        world.AddPlace(SpidersScene());
        world.SetLevel("<level><mini_games><rocks type='doors_minigame'/></mini_games></level>");
    }

    static SceneTests::WorldOptions Options() { return MiniGameTests::WithSound(256, 192); }
    void AddModel(const std::string& name, uint32_t frames) {
        auto* model = new Kestrix::Model();
        model->flags = Kestrix::Model::MorphAnimated;
        model->animationControl = std::make_unique<Kestrix::AnimationControl>(frames);
        // Speed is in frames per second: 5 / 50 = 0.1 s is one default Frame for a slot's step, 10
        // / 50 = 0.2 s is two for an arm's.
        model->animationControl->speed = 50.0f;
        world.scene.keeper->AddModel(name, model);
    }

    std::unique_ptr<Gameplay> NewGame() { return std::make_unique<Gameplay>(world.Context("rocks", "right")); }

    // One frame; the renderer advances the layers' model animations as it
    // draws, so the test steps them with the clock.
    void Frame(Gameplay& game) {
        // The clock and the models move before Refresh, so the game judges this frame's animations
        // and not those of the frame before.
        world.Step(frameSeconds);
        StepModels(game, frameSeconds);
        game.Refresh(false, QuestTests::ThisFrame());
    }
    // Uses GetModelAnimation without a null check, so every slot and arm of the scene has to be an
    // animated model, as SpidersScene makes them.
    static void StepModels(Gameplay& game, float seconds) {
        for (const auto& arm : game.GetArms())
            for (GameTools::Sprite2D* sprite : {arm->arm, arm->rock}) sprite->GetModelAnimation()->Update(seconds);
        for (const auto& basket : game.GetBaskets())
            for (const auto& slot : basket->slots) slot->sprite->GetModelAnimation()->Update(seconds);
    }
    void Point(int32_t zone, bool press) {
        // Adding 10, half of a zone's 20 units, puts the cursor in the middle of the zone.
        world.scene.Cursor(float(kZones[zone].x + 10), float(kZones[zone].y + 10), press, press);
    }
    // A click on a zone: 0 centre, 1..3 a basket's turn, 4..6 its tongs.
    void Click(Gameplay& game, int32_t zone) {
        Point(zone, true);
        Frame(game);
        // Releases the button and parks the cursor outside every zone, so later frames cannot
        // count as further clicks. The click itself has already used up one Frame, which matters
        // where frames are counted.
        world.scene.Cursor(250.0f, 190.0f, false, false);
    }
    void Settle(Gameplay& game) {
        // The limit of 20 frames makes a board that never returns to waiting fail instead of
        // looping for ever. The ASSERT leaves only this helper; the calling test goes on.
        for (int frame = 0; frame < 20 && game.GetState() != GS_WAIT; ++frame) Frame(game);
        ASSERT_EQ(game.GetState(), GS_WAIT);
    }
    // Rocks shown in the baskets' slots in table order, -1 for an empty slot.
    std::vector<int32_t> Rocks(const Gameplay& game, int32_t basket) const {
        std::vector<int32_t> rocks;
        // Table order is not ring order: a turn changes a slot's position but not its index. Only
        // kEmpty gives -1, since an emptied slot still keeps the number of its last rock.
        for (const auto& slot : game.GetBaskets()[size_t(basket)]->slots)
            rocks.push_back(slot->state == RockSlot::kEmpty ? -1 : slot->rock);
        return rocks;
    }
    std::vector<int32_t> Carried(const Gameplay& game) const {
        std::vector<int32_t> carried;
        // Arms come in table order, not by the basket they face. After one spider turn the arm at
        // the right basket is the third entry.
        for (const auto& arm : game.GetArms())
            carried.push_back(arm->state == SpiderArm::kCarrying ? arm->carriedRock : -1);
        return carried;
    }

    MiniGameTests::MiniGameWorld world;
    // Seconds per Frame; a test may change it midway to hit exact times.
    float frameSeconds = 0.1f;
};

// The fresh board's stream: the spider, then per basket its arm, its
// rotation and its slots' (state, rock).
std::vector<int32_t> FreshValues() {
    // The list has 1 + 3 * 13 = 40 values. The block of basket b begins at index 1 + 13 * b with
    // arm state, carried rock and rotation, followed by five pairs, so the bottom basket's
    // rotation is at 14 + 2 = 16. Tests that edit single values depend on this layout.
    std::vector<int32_t> values = {0};
    for (const RockBasketRow& basket : RockBasketTable) {
        values.insert(values.end(), {1, -1, 0});
        for (const RockSlotRow& slot : basket.slots) values.insert(values.end(), {0, slot.start});
    }
    return values;
}

// The solved board with one rock carried by the first arm instead of lying in its slot.
std::vector<int32_t> SolvedValues(bool rockInArm) {
    std::vector<int32_t> values = {0};
    for (size_t b = 0; b < RockBasketTable.size(); ++b) {
        // Arm state 3 is kCarrying and 1 is kEmpty; an arm that carries nothing is written with
        // rock -1.
        values.insert(values.end(), {rockInArm && b == 0 ? 3 : 1, rockInArm && b == 0 ? 0 : -1, 0});
        // Rock 0 is the one lifted out. Its slot becomes empty but still names rock 0, so the rock
        // counts once, in the arm. The test that puts it back with one click relies on this slot
        // being the right basket's front slot at rotation 0.
        for (const RockSlotRow& slot : RockBasketTable[b].slots)
            values.insert(values.end(), {rockInArm && slot.solution == 0 ? 1 : 0, slot.solution});
    }
    return values;
}

// Each case plays on a new board, where the right basket shows 9, 8, 7, 6, 5 with rock 9 in front.
// One turn of that basket gives rotation 1 and brings slot (5 - 1) % 5 = 4 to the front, which
// holds rock 5. That slot is full, so a carrying arm is refused there, while an empty arm takes
// rock 5 and leaves the -1 at the end of the list.
TEST_F(SpidersTest, TongsTakePutAndRefuseAsArmAndFrontSlotAllow) {
    const struct {
        const char* label;
        std::vector<int32_t> clicks;  // zones, each followed by settling
        std::vector<int32_t> right;
        std::vector<int32_t> carried;
        // A take and a put each ask for the get sound, so doing both counts 2; a refused move asks
        // for the other sound.
        size_t gets;
        size_t cantGets;
    } cases[] = {
        {"an empty arm takes the front rock", {kTongs + kRight}, {-1, 8, 7, 6, 5}, {9, -1, -1}, 1, 0},
        {"a carrying arm puts it into the empty front slot", {kTongs + kRight, kTongs + kRight}, {9, 8, 7, 6, 5},
         {-1, -1, -1}, 2, 0},
        {"a carrying arm cannot put into a full slot", {kTongs + kRight, 1, kTongs + kRight}, {-1, 8, 7, 6, 5},
         {9, -1, -1}, 1, 1},
        {"the arm facing a basket after a spider turn takes from it", {0, kTongs + kRight},
         {-1, 8, 7, 6, 5}, {-1, -1, 9}, 1, 0},
        {"a turned basket offers its next slot", {1, kTongs + kRight}, {9, 8, 7, 6, -1}, {5, -1, -1}, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto game = NewGame();
        // Clearing the log also restarts the sound counts, which would otherwise include earlier
        // cases.
        world.scene.ClearLog();
        for (int32_t zone : c.clicks) {
            Click(*game, zone);
            // A click during an animation is ignored, so each move must finish before the next.
            Settle(*game);
        }
        EXPECT_EQ(Rocks(*game, kRight), c.right);
        EXPECT_EQ(Carried(*game), c.carried);
        EXPECT_EQ(world.SoundsAsked(Gameplay::kGetSound), c.gets);
        EXPECT_EQ(world.SoundsAsked(Gameplay::kCantGetSound), c.cantGets);
        EXPECT_FALSE(game->IsCompleted());
    }
}

TEST_F(SpidersTest, AnEmptyGrabPlaysCantGetAndBlocksInputForHalfASecond) {
    auto game = NewGame();
    // Moves rock 9 into the first arm and leaves the right front slot empty.
    Click(*game, kTongs + kRight);
    Settle(*game);
    // The spider turns: an empty arm now faces the emptied slot.
    Click(*game, 0);
    Settle(*game);
    // Drops the sounds of the preparing moves, above all the spider turn's rotate sound, which the
    // last check expects to be absent.
    world.scene.ClearLog();
    // Frames of 1/8 s: each quarter second is two of them.
    frameSeconds = 0.125f;
    Click(*game, kTongs + kRight);
    EXPECT_EQ(world.SoundsAsked(Gameplay::kCantGetSound), 1u);
    EXPECT_EQ(game->GetState(), GS_EMPTY_ANIMATION_1);
    EXPECT_EQ(game->ArmFacing(kRight).state, SpiderArm::kEmptyGrab);
    // Clicks meanwhile do nothing.
    int frames = 1;
    // The grab's own click was frame 1. Four more frames of 1/8 s make the half second, so the
    // count ends at 5; the bound of 10 stops the loop if the game never waits again.
    for (; game->GetState() != GS_WAIT && frames < 10; ++frames) Click(*game, 1);
    EXPECT_EQ(frames, 5);
    // Every click in the loop aimed at this basket's turn zone. A rotation of 0 shows that none
    // acted, not even the one in the frame that returned to waiting.
    EXPECT_EQ(game->GetBaskets()[kRight]->rotation, 0);
    EXPECT_EQ(game->ArmFacing(kRight).state, SpiderArm::kEmpty);
    EXPECT_EQ(world.SoundsAsked(Gameplay::kRotateSound), 0u);
}

TEST_F(SpidersTest, ThreeSpiderTurnsAndFiveBasketTurnsComeBackToTheStart) {
    auto game = NewGame();
    for (int turn = 0; turn < 3; ++turn) {
        Click(*game, 0);
        EXPECT_EQ(game->GetState(), GS_SPIDERS_ROTATION);
        Settle(*game);
    }
    for (int turn = 0; turn < 5; ++turn) {
        Click(*game, 1 + kBottom);
        EXPECT_EQ(game->GetState(), GS_BASKET_ROTATION);
        Settle(*game);
    }
    EXPECT_EQ(game->GetSpiderRotation(), 0);
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(game->GetArms()[k]->position, SpiderArmTable[k].position);
        // A finished step rests on its sequence's last frame. An arm arriving at position 0 comes
        // from 2 and stops on frame 30, not 0, so the frames are compared modulo 30.
        EXPECT_EQ(game->GetArms()[k]->arm->GetModelAnimation()->currentFrame % 30,
                  uint32_t(10 * SpiderArmTable[k].position));
    }
    const RockBasket& bottom = *game->GetBaskets()[kBottom];
    EXPECT_EQ(bottom.rotation, 0);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(bottom.slots[i]->position, int32_t(i));
        // The same wrap as for the arms: a slot arriving at position 0 stops on frame 25.
        EXPECT_EQ(bottom.slots[i]->sprite->GetModelAnimation()->currentFrame % 25, uint32_t(5 * i));
    }
    // Rocks lists by slot index, so this shows that turning moves the slots and never the rocks
    // between them.
    EXPECT_EQ(Rocks(*game, kBottom), (std::vector<int32_t>{10, 11, 12, 13, 14}));
    // One sound for each turn: three of the spider and five of the basket.
    EXPECT_EQ(world.SoundsAsked(Gameplay::kRotateSound), 8u);
}

TEST_F(SpidersTest, OneClickOverOverlappingZonesActsOnce) {
    auto scene = world.scene.MakeScene(SpidersScene("", true), "data/scenes/overlap/scene.xml");
    scene->Start();
    QuestEngine::MiniGameContext context = world.Context("rocks", "right");
    // The context is made for the fixture's place and then pointed at the overlapping scene.
    // `scene` is declared before `game`, so it is destroyed after it and the game's layers stay
    // valid.
    context.hostScene = scene.get();
    Gameplay game(context);
    Click(game, 0);
    EXPECT_EQ(game.GetState(), GS_SPIDERS_ROTATION);
    // The press lies in all seven zones, yet only the spider turns: its check comes before the
    // baskets and the tongs, and the first one to act ends the search.
    EXPECT_EQ(game.GetSpiderRotation(), 1);
    for (const auto& basket : game.GetBaskets()) EXPECT_EQ(basket->rotation, 0);
    EXPECT_EQ(Carried(game), (std::vector<int32_t>{-1, -1, -1}));
    EXPECT_EQ(world.SoundsAsked(Gameplay::kRotateSound), 1u);
}

// The shipped counterweights solved by its solver's clicks on the zones.
TEST(SpidersSampleTest, TheSolverSortsTheShippedRocksThroughTheManager) {
    MiniGameTests::SamplePuzzle<Gameplay> puzzle(KX_SAMPLE_DATA_ROOT, "jx_dome", "jx_dome_sub_weights",
                                                 "counterweights");
    Gameplay* game = puzzle.Open();
    ASSERT_NE(game, nullptr);
    // Starting unsolved matters, since a board that was already won could pass without a single
    // move.
    ASSERT_FALSE(game->IsWon());
    EXPECT_TRUE(puzzle.Solve("spiders_minigame"));
    EXPECT_EQ(game->GetState(), GS_COMPLETED);
    EXPECT_TRUE(game->IsWon());
    EXPECT_TRUE(game->IsCompleted());
    EXPECT_FALSE(game->WasSkipped());
    EXPECT_FALSE(game->IsSkipAllowed());
    EXPECT_EQ(puzzle.world.variables.GetVar(Gameplay::kStateVariable), "game_completed");
    // Gives the manager one more step to deal with the finished game before its completion
    // variables are read.
    puzzle.Step();
    EXPECT_EQ(puzzle.world.variables.GetVar("_complete_mini_game-counterweights"), "1");
    EXPECT_EQ(puzzle.world.variables.GetVar("counterweights_done"), "1");
}

TEST_F(SpidersTest, NoWinWhileAnArmHoldsARock) {
    auto game = NewGame();
    RestoreStream(*game, Int32Bytes(SolvedValues(true)));
    // A refused stream would leave the fresh board, which is not won either, and the checks below
    // would pass for the wrong reason.
    ASSERT_FALSE(world.scene.Logged(Kestrix::MessageError, L"refused"));
    // Idle frames give a mistaken win the chance to show itself.
    Frame(*game);
    Frame(*game);
    EXPECT_FALSE(game->IsWon());
    EXPECT_FALSE(game->IsCompleted());
    // Put back, it wins in the frame of the click.
    Click(*game, kTongs + kRight);
    EXPECT_TRUE(game->IsCompleted());
    // Settle would fail here, because a won board stays in GS_COMPLETED and does not go back to
    // GS_WAIT.
    EXPECT_EQ(game->GetState(), GS_COMPLETED);
}

TEST_F(SpidersTest, ASkipFadesTheRocksOutAndBackInTheirSolutionSlots) {
    auto game = NewGame();
    game->Complete(true);
    // A skip counts as completed at once, before any fade has run.
    EXPECT_TRUE(game->IsCompleted());
    EXPECT_TRUE(game->WasSkipped());
    EXPECT_FALSE(game->IsSkipAllowed());
    EXPECT_EQ(game->GetState(), GS_SKIP_FADEOUT);
    const GameTools::Sprite2D* first = game->GetBaskets()[kBottom]->slots[0]->sprite;
    // In frames of 0.1 s the fade out is still running after 0.2 s and over by 0.3 s. The third
    // frame also puts the solution rocks into the slots and empties the arms.
    Frame(*game);
    Frame(*game);
    EXPECT_EQ(game->GetState(), GS_SKIP_FADEOUT);
    Frame(*game);
    EXPECT_EQ(game->GetState(), GS_SKIP_FADEIN);
    for (int32_t b : {kRight, kBottom, kLeft})
        for (size_t i = 0; i < 5; ++i) EXPECT_EQ(Rocks(*game, b)[i], RockBasketTable[size_t(b)].slots[i].solution);
    EXPECT_EQ(Carried(*game), (std::vector<int32_t>{-1, -1, -1}));
    // The state variable stays empty through the fades, although IsCompleted is already true; it
    // changes when the rocks are fully back.
    EXPECT_EQ(world.variables.GetVar(Gameplay::kStateVariable), "");
    Frame(*game);
    Frame(*game);
    Frame(*game);
    EXPECT_FLOAT_EQ(first->GetControl()->ownAlpha, 1.0f);
    EXPECT_EQ(game->GetState(), GS_SKIP_COMPLETE);
    EXPECT_EQ(world.variables.GetVar(Gameplay::kStateVariable), "skip_done");
}

TEST_F(SpidersTest, TheStreamHoldsRotationsArmsAndSlots) {
    auto game = NewGame();
    const std::vector<uint8_t> fresh = SavedStream(*game);
    // 40 values of four bytes each.
    EXPECT_EQ(fresh.size(), 160u);
    EXPECT_EQ(fresh, Int32Bytes(FreshValues()));
    // Mid-game, saved during the bottom basket's turn: the right arm holds rock 9.
    Click(*game, kTongs + kRight);
    Settle(*game);
    Click(*game, 1 + kBottom);
    ASSERT_EQ(game->GetState(), GS_BASKET_ROTATION);
    // Index 5 is left at 9 on purpose: the emptied slot keeps its rock number, and only the state
    // at index 4 says that the rock is gone.
    std::vector<int32_t> expected = FreshValues();
    expected[1] = 3;   // the first arm carries
    expected[2] = 9;   // rock 9
    expected[4] = 1;   // the right front slot is empty
    expected[16] = 1;  // the bottom basket turned once
    // Turn sets the rotation at once and lets the animation catch up, so a save in the middle of a
    // turn already holds the new rotation.
    const std::vector<uint8_t> mid = SavedStream(*game);
    EXPECT_EQ(mid, Int32Bytes(expected));

    auto restored = NewGame();
    RestoreStream(*restored, mid);
    // The stream has no game state in it, so the interrupted turn is not resumed: the restored
    // board waits, with the slots at rest in their new places.
    EXPECT_EQ(restored->GetState(), GS_WAIT);
    EXPECT_EQ(SavedStream(*restored), mid);
    EXPECT_EQ(Carried(*restored), (std::vector<int32_t>{9, -1, -1}));
    EXPECT_EQ(restored->GetBaskets()[kBottom]->slots[0]->position, 1);
    // Position 1 times five frames a step is frame 5, where Place puts the slot.
    EXPECT_EQ(restored->GetBaskets()[kBottom]->slots[0]->sprite->GetModelAnimation()->position, 5.0f);
    EXPECT_FALSE(world.scene.Logged(Kestrix::MessageError, L"refused"));
}

TEST_F(SpidersTest, DamagedStreamsAreRefusedAndTheBoardStaysFresh) {
    const std::vector<int32_t> good = FreshValues();
    // Changes a copy of the good values by index, so each case differs from a valid board only in
    // the entries it lists. Writing 8 at index 5 both doubles rock 8 and loses rock 9; a carried
    // rock takes two changes, arm state 3 and the rock's number.
    auto with = [&](std::vector<std::pair<size_t, int32_t>> changes) {
        std::vector<int32_t> values = good;
        for (const auto& [index, value] : changes) values[index] = value;
        return Int32Bytes(values);
    };
    const std::vector<MiniGameTests::DamagedStream> cases = MiniGameTests::FramingDamage(Int32Bytes(good), {
        {"spider rotation 3", with({{0, 3}}), L"rejects a value"},
        {"basket rotation 5", with({{3, 5}}), L"rejects a value"},
        {"basket rotation -1", with({{3, -1}}), L"rejects a value"},
        {"arm state 0", with({{1, 0}}), L"rejects a value"},
        {"carried rock 15", with({{2, 15}}), L"rejects a value"},
        {"slot state 3", with({{4, 3}}), L"rejects a value"},
        {"rock 15", with({{5, 15}}), L"rejects a value"},
        {"a rock in two slots", with({{5, 8}}), L"rejects a value"},
        {"an empty slot whose rock no arm holds", with({{4, 1}}), L"rejects a value"},
        {"a rock both carried and in its slot", with({{1, 3}, {2, 9}}), L"rejects a value"},
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto game = NewGame();
        world.scene.ClearLog();
        RestoreStream(*game, c.bytes);
        // Saving again proves that a refusal leaves no part of the damaged stream on the board.
        EXPECT_EQ(SavedStream(*game), Int32Bytes(good));
        EXPECT_TRUE(world.scene.Logged(Kestrix::MessageError, L"Saved state of mini game 'rocks' refused"));
        // The reason is checked too, so a case cannot pass by being refused on other grounds.
        EXPECT_TRUE(world.scene.Logged(Kestrix::MessageError, c.reason));
    }
}

TEST_F(SpidersTest, AMissingLayerEndsTheGameNamingIt) {
    // One example of each kind of layer: a slot, the centre, a tongs zone and an arm's rock.
    for (const char* missing : {"left/rock_4", "selection_center", "active_zone_tong_bottom", "rock_tongs_2"}) {
        SCOPED_TRACE(missing);
        // The name's length makes the path: 11, 16, 23 and 12 all differ, so each case has a scene
        // file of its own. A new case needs a name of another length.
        const std::string file = "data/scenes/m" + std::to_string(std::string(missing).size()) + "/scene.xml";
        EXPECT_EQ(MiniGameTests::AbortOverScene<Gameplay>(world, SpidersScene(missing), file, "rocks", "right"),
                  MiniGameTests::MissingLayerText("rocks", missing));
    }
}

}  // namespace SpidersTesting
