// The weapon cabinet played frame by frame in its own scene: one-groove and
// two-groove moves, the win at rest, the lock parts, skip and reset, and the
// stream that a save takes without disturbing a move.

#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/gui/GUIWindow.h"
#include "game/minigames/common/MiniGameState.h"
#include "game/minigames/weaponcabinet/Gameplay.h"
#include "gametools/Sprite2D.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/layers/SceneLayerContainer.h"
#include "tools/testsupport/OpenGLRequired.h"
#include "tools/testsupport/Picture.h"
#include "tools/testsupport/engine/AbortText.h"
#include "tools/testsupport/minigames/GameStreams.h"
#include "tools/testsupport/minigames/MiniGameWorld.h"
#include "tools/testsupport/minigames/SampleCloseUp.h"
#include "tools/testsupport/quest/ThisFrame.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace WeaponCabinetTesting {

using Chip = TheGame::WeaponCabinet::Chip;
using Gameplay = TheGame::WeaponCabinet::Gameplay;

// An eighth of a second is exact in binary, so summed frames carry no rounding. A slide gains
// 0.125 * 1.5 = 0.1875 a frame and needs six frames, the clicked one included.
constexpr float kFrame = 0.125f;
const char* const kPuzzleFile = "data/scenes/cargo_hold_sub_weapon_cabinet/weapon_cabinet_minigame.xml";

// Slot n (1..7) at (100 n, 100); its click zone over it.
Kestrix::Vector2 SlotAt(int slot) { return Kestrix::Vector2(100.0f * float(slot), 100.0f); }

std::string At(const Kestrix::Vector2& v) {
    return std::to_string(int(v.x)) + " " + std::to_string(int(v.y));
}

// With `pictures` the sockets and the chips show the materials "slot" and "chip_<n>".
std::string PuzzleScene(const std::string& missing = "", bool pictures = false) {
    // Builds the puzzle's scene as text. A layer whose path equals `missing` is left out, which is
    // how a test provokes the constructor's abort. Every chip sits in a container at 0 0, so its
    // parts are placed in the same coordinates as the slots.
    std::string layers;
    auto add = [&](const std::string& path, const std::string& tag, const std::string& attributes) {
        if (path != missing) layers += "<" + tag + " " + attributes + "/>";
    };
    for (int n = 1; n <= 7; ++n) {
        const std::string at = "position='" + At(SlotAt(n)) + "' size='60 60'";
        add("slot_parent_" + std::to_string(n), "slot_parent_" + std::to_string(n),
            at + (pictures ? " shader='slot'" : ""));
        // The click zone on top: the topmost layer under the cursor takes the hover.
        add("slot_glow_" + std::to_string(n), "slot_glow_" + std::to_string(n), at + " alpha='0'");
        add("slot_selection_" + std::to_string(n), "slot_selection_" + std::to_string(n), at);
    }
    for (int n = 1; n <= 5; ++n) {
        const std::string chip = "chip_" + std::to_string(n);
        // Chips 1 and 2 are hidden until the lock parts are used.
        layers += "<" + chip + " position='0 0' size='1 1'" + (n <= 2 ? " alpha='0'" : "") + ">";
        add(chip + "/chip_image", "chip_image",
            "position='0 0' size='60 60'" + (pictures ? " shader='chip_" + std::to_string(n) + "'" : std::string()));
        add(chip + "/glow_image", "glow_image", "position='-5 -5' size='70 70' alpha='0'");
        add(chip + "/light_image", "light_image", "position='-2 -2' size='64 64' alpha='0'");
        // PlaceChip moves this zone to 83, 78 from the chip's corner. It then covers y 178 to 218,
        // below the slot row at 100 to 160, so a click on a chip never falls on a slot.
        add(chip + "/selection", "selection", "position='0 0' size='40 40'");
        layers += "</" + chip + ">";
    }
    return "<weapon_cabinet><layers>" + layers + "</layers><maps/></weapon_cabinet>";
}

const char* const kScript =
    "function ON_MINI_GAME_COMPLETE_tool_cabinet(scene)\n"
    "  local calls = scene:get_var('completions')\n"
    "  scene:set_var('completions', tostring((tonumber(calls) or 0) + 1))\n"
    "end\n";
// The level calls the game tool_cabinet while its type is weapon_cabinet_minigame, so a message
// shows which of the two names was used.
const char* const kLevel =
    "<level><mini_games><tool_cabinet type='weapon_cabinet_minigame'/></mini_games></level>";

// The host layer starts at 0 0 and fills 1024 by 768, so positions in the puzzle are also cursor
// positions on the screen.
std::string HostScene(bool withHost = true) {
    return std::string("<place><layers><cabinet size='8 8'/>") +
           (withHost ? "<weapon_cabinet_minigame position='0 0' size='1024 768'/>" : "") +
           "</layers><maps/><scripts><script file_name='place.lua'/></scripts></place>";
}

SceneTests::WorldOptions CabinetOptions() { return SceneTests::GameScreen(); }

// The saved record byte by byte: count, slots, lighting time, each as four bytes, lowest first.
// Writing it by hand instead of through Sync lets a test hold the format fixed and build records
// that Capture would not make.
std::vector<uint8_t> Stream(int32_t count, const std::vector<int32_t>& slots, float lighting) {
    std::vector<uint8_t> bytes;
    auto put = [&](uint32_t v) {
        for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(v >> shift));
    };
    put(uint32_t(count));
    for (int32_t slot : slots) put(uint32_t(slot));
    uint32_t bits = 0;
    std::memcpy(&bits, &lighting, 4);
    put(bits);
    return bytes;
}

class WeaponCabinetTest : public ::testing::Test {
protected:
    // The puzzle's scene has to be written before NewGame, because the Gameplay constructor loads
    // it and binds its layers.
    WeaponCabinetTest() : world(CabinetOptions()) {
        world.scene.Write(kPuzzleFile, PuzzleScene());
        world.AddPlace(HostScene(), kScript);
        world.SetLevel(kLevel);
    }

    std::unique_ptr<Gameplay> NewGame() { return std::make_unique<Gameplay>(world.Context("tool_cabinet", "cabinet")); }
    // A started game with both lock parts used, every chip shown and at rest, waiting for input.
    std::unique_ptr<Gameplay> Started() {
        auto game = NewGame();
        world.variables.SetVar(Gameplay::kLockPartVariable, "1");
        world.variables.SetVar(Gameplay::kLockPart2Variable, "1");
        world.variables.SetVar(Gameplay::kCanStartVariable, "1");
        // The first frame sees the start variable and enters Animating; the second finds every
        // chip idle and goes on to WaitingForInput.
        Frame(*game);
        Frame(*game);
        EXPECT_EQ(game->GetState(), Gameplay::WaitingForInput);
        return game;
    }
    void Frame(Gameplay& game) {
        world.Step(kFrame);
        game.Refresh(false, QuestTests::ThisFrame());
    }
    // The press lasts a single frame. Afterwards the cursor is parked away from every zone, so the
    // following frames neither click again nor light a slot.
    void ClickAt(Gameplay& game, const Kestrix::Vector2& at) {
        world.scene.Cursor(at.x, at.y, true, true);
        Frame(game);
        world.scene.Cursor(5.0f, 700.0f, false, false);
    }
    // Chip n (1..5) by its click zone, slot n (1..7) by its own.
    void ClickChip(Gameplay& game, int n) {
        // The zone is asked for its place since it travels with the chip; 20 is half its width of
        // 40.
        const Kestrix::GUIWindow* zone = game.GetChips()[n - 1].selection->GetControl();
        ClickAt(game, zone->GetAbsolutePosition() + Kestrix::Vector2(20.0f, 20.0f));
    }
    void ClickSlot(Gameplay& game, int n) { ClickAt(game, SlotAt(n) + Kestrix::Vector2(30.0f, 30.0f)); }
    // Until the game waits for input again (at most three seconds).
    void Settle(Gameplay& game) {
        // Returns at once if the game already waits. A click on a chip takes one frame to settle,
        // a slide six after the clicked one. A pending second groove does not count: the game
        // waits for input between the two.
        for (int frame = 0; frame < 24 && game.GetState() != Gameplay::WaitingForInput; ++frame) Frame(game);
    }
    std::vector<int32_t> Slots(const Gameplay& game) const {
        std::vector<int32_t> out;
        for (const Chip& chip : game.GetChips()) out.push_back(chip.slot->index);
        return out;
    }
    // skipAllowed stands for a game that had started: Accept turns it into Animating, or without
    // it into WaitingForStart.
    void Restore(Gameplay& game, const std::vector<uint8_t>& bytes, bool skipAllowed = true) {
        TheGame::MiniGameCommon::MiniGameState state;
        state.bytes = bytes;
        state.holdsState = true;
        state.skipAllowed = skipAllowed;
        game.LoadState(state);
    }
    std::vector<uint8_t> Saved(const Gameplay& game) const { return MiniGameTests::SavedStream(game); }
    // Looks the layer up by path, because GetChips holds only the parts inside a chip's container
    // and not the container that the lock parts reveal.
    GameTools::Sprite2D* PuzzleLayer(const Gameplay& game, const std::string& path) const {
        return game.GetPuzzleScene()->GetLayerContainer()->FindLayer("", path)->GetSprite();
    }

    MiniGameTests::MiniGameWorld world;
};

TEST_F(WeaponCabinetTest, TheChipsStartArrangedAndTheGameWaitsForItsVariable) {
    auto game = NewGame();
    // Zero-based: chip 2 starts in slot 3, chip 5 in slot 2, and only chip 1 is at home.
    EXPECT_EQ(Slots(*game), (std::vector<int32_t>{0, 2, 3, 4, 1}));
    EXPECT_FALSE(game->IsSkipAllowed());
    EXPECT_TRUE(game->IsSoftReset());
    // Chip 2 in slot 3 stands at x 300; its click zone is 83 to the right and its glow 5 to the
    // left.
    EXPECT_FLOAT_EQ(game->GetChips()[1].chip->GetPosition().x, 300.0f);
    EXPECT_FLOAT_EQ(game->GetChips()[1].selection->GetPosition().x, 383.0f);
    EXPECT_FLOAT_EQ(game->GetChips()[1].glow->GetPosition().x, 295.0f);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(game->GetSlots()[i].free, i >= 5) << i;
    Frame(*game);
    EXPECT_EQ(game->GetState(), Gameplay::WaitingForStart);
    EXPECT_FALSE(game->HasOwnCursor());
    // The lock parts show chips 2 and 1.
    world.variables.SetVar(Gameplay::kLockPartVariable, "1");
    Frame(*game);
    EXPECT_FLOAT_EQ(PuzzleLayer(*game, "chip_2")->GetControl()->ownAlpha, 1.0f);
    EXPECT_FLOAT_EQ(PuzzleLayer(*game, "chip_1")->GetControl()->ownAlpha, 0.0f);
    world.variables.SetVar(Gameplay::kLockPart2Variable, "1");
    world.variables.SetVar(Gameplay::kCanStartVariable, "1");
    Frame(*game);
    EXPECT_FLOAT_EQ(PuzzleLayer(*game, "chip_1")->GetControl()->ownAlpha, 1.0f);
    EXPECT_EQ(game->GetState(), Gameplay::Animating);
    EXPECT_TRUE(game->HasOwnCursor());
    EXPECT_TRUE(game->IsSkipAllowed());
    Frame(*game);
    EXPECT_EQ(game->GetState(), Gameplay::WaitingForInput);
}

TEST_F(WeaponCabinetTest, ChipsMoveAlongOneGrooveOrTwo) {
    const struct {
        const char* label;
        std::vector<std::pair<int, int>> moves;  // chip, then slot, clicked (1-based)
        std::vector<int32_t> slots;
    } cases[] = {
        {"chip 1 from slot 1 to its neighbour 6", {{1, 6}}, {5, 2, 3, 4, 1}},
        {"slot 4 shares no free neighbour with slot 1", {{1, 4}}, {0, 2, 3, 4, 1}},
        {"an occupied slot takes nothing", {{1, 2}}, {0, 2, 3, 4, 1}},
        {"chip 5 from slot 2 through 1 to 6", {{1, 7}, {5, 6}}, {6, 2, 3, 4, 5}},
    };
    // Clicks use numbers from 1 and results indices from 0, so slot 6 is expected as 5. In the
    // last case chip 1 first leaves slot 1 for 7, which frees the way for chip 5 from 2 through 1
    // to 6.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto game = Started();
        for (const auto& move : c.moves) {
            ClickChip(*game, move.first);
            Settle(*game);
            ClickSlot(*game, move.second);
            Settle(*game);
            // The second groove starts once the first has ended.
            Settle(*game);
            // Settle stops between the two grooves, since the game waits for input there with the
            // target still pending. This frame lets UpdateInput start the second slide, and the
            // next Settle runs it out.
            Frame(*game);
            Settle(*game);
        }
        EXPECT_EQ(Slots(*game), c.slots);
        for (const Chip& chip : game->GetChips()) {
            EXPECT_FALSE(chip.moving);
            EXPECT_FLOAT_EQ(chip.chip->GetPosition().x, SlotAt(chip.slot->index + 1).x) << chip.index;
        }
        EXPECT_EQ(game->GetPending(), nullptr);
    }
}

TEST_F(WeaponCabinetTest, AMoveTakesTwoThirdsOfASecondAndASecondGrooveFollows) {
    auto game = Started();
    // Chip 1 clears slot 1, which chip 5 then passes on its way from slot 2 to slot 6.
    ClickChip(*game, 1);
    Settle(*game);
    ClickSlot(*game, 7);
    Settle(*game);
    ClickChip(*game, 5);
    Settle(*game);
    ClickSlot(*game, 6);
    const Chip& five = game->GetChips()[4];
    EXPECT_TRUE(five.moving);
    EXPECT_EQ(five.slot->index, 0);
    EXPECT_EQ(game->GetPending(), &game->GetSlots()[5]);
    // The clicked frame and these four give 5 * 0.1875 = 0.9375, still short of 1. The sixth step
    // is clamped to 1 and ends the slide.
    for (int frame = 0; frame < 4; ++frame) Frame(*game);
    EXPECT_TRUE(five.moving);
    Frame(*game);
    EXPECT_FALSE(five.moving);
    EXPECT_FLOAT_EQ(five.chip->GetPosition().x, 100.0f);
    // One frame to see every chip idle and return to WaitingForInput, one more for UpdateInput to
    // take up the pending slot.
    Frame(*game);
    Frame(*game);
    EXPECT_TRUE(five.moving);
    EXPECT_EQ(five.slot->index, 5);
    EXPECT_EQ(game->GetPending(), nullptr);
}

TEST_F(WeaponCabinetTest, TheLastMoveWinsOnlyAtRestThenTheChipsLightAndThePuzzleFades) {
    auto game = Started();
    // One slide short of the win: every chip is home but chip 5, which stands in slot 6.
    Restore(*game, Stream(5, {0, 1, 2, 3, 5}, 0.0f));
    Frame(*game);
    Frame(*game);
    ClickChip(*game, 5);
    Settle(*game);
    ClickSlot(*game, 5);
    // These five frames finish the slide. chip.slot names slot 5 from the click on, so a win
    // counted without waiting for rest would already show in the first of them.
    for (int frame = 0; frame < 5; ++frame) {
        Frame(*game);
        EXPECT_FALSE(game->IsCompleted()) << frame;
    }
    // At rest, then the next frame finds every chip home.
    Frame(*game);
    EXPECT_TRUE(game->IsCompleted());
    EXPECT_FALSE(game->WasSkipped());
    EXPECT_EQ(game->GetState(), Gameplay::Lighting);
    EXPECT_EQ(game->GetSelected(), nullptr);
    // Fifteen frames make 1.875 s, the first sum above the 1.8 s that end the lighting; fourteen
    // make 1.75.
    for (int frame = 0; frame < 15 && game->GetState() == Gameplay::Lighting; ++frame) Frame(*game);
    EXPECT_EQ(game->GetState(), Gameplay::FadingOut);
    EXPECT_GT(game->GetLightingTime(), 1.8f);
    // The switch to FadingOut does not fade yet; this frame takes off the first 2 * 0.125 = 0.25.
    Frame(*game);
    const Kestrix::GUIWindow* root = game->GetPuzzleScene()->GetRootWindow();
    EXPECT_FALSE(root->enabled);
    EXPECT_NEAR(root->ownAlpha, 1.0f - 2.0f * kFrame, 1e-4f);
}

TEST_F(WeaponCabinetTest, ASkipLaysTheChipsHomeAtOnceAndLightsThemOneByOne) {
    auto game = Started();
    // Leaves chip 1 in the middle of a slide, so the skip has to stop it as well as place it.
    ClickChip(*game, 1);
    Settle(*game);
    ClickSlot(*game, 6);
    game->Complete(true);
    EXPECT_TRUE(game->WasSkipped());
    EXPECT_EQ(Slots(*game), (std::vector<int32_t>{0, 1, 2, 3, 4}));
    EXPECT_FLOAT_EQ(game->GetChips()[0].chip->GetPosition().x, 100.0f);
    EXPECT_EQ(game->GetSelected(), nullptr);
    Frame(*game);
    Frame(*game);
    Frame(*game);
    // 0.375 s: chips 1 and 2 are lit, chip 3 not yet.
    EXPECT_TRUE(game->GetChips()[1].inPlace);
    EXPECT_FALSE(game->GetChips()[2].inPlace);
    EXPECT_GT(game->GetChips()[1].light->GetControl()->ownAlpha, 0.0f);
}

// The shipped tool cabinet, both lock parts in, solved by its solver's
// clicks on the chips and the slots.
TEST(WeaponCabinetSampleTest, TheSolverOpensTheShippedCabinetThroughTheManager) {
    // Plays on the shipped data instead of the scene text built above, so the real scene's layer
    // names and click zones are tried as well.
    MiniGameTests::SamplePuzzle<Gameplay> puzzle(KX_SAMPLE_DATA_ROOT, "jx_loft", "jx_loft_sub_cabinet", "tool_cabinet");
    Gameplay* game = puzzle.Open();
    ASSERT_NE(game, nullptr);
    for (const char* variable : {Gameplay::kLockPartVariable, Gameplay::kLockPart2Variable})
        puzzle.world.variables.SetVar(variable, "1");
    EXPECT_TRUE(puzzle.Solve("weapon_cabinet_minigame"));
    for (const auto& chip : game->GetChips()) EXPECT_EQ(chip.slot->index, chip.index);
    EXPECT_TRUE(game->IsCompleted());
    EXPECT_FALSE(game->WasSkipped());
    puzzle.Step();
    EXPECT_EQ(puzzle.world.variables.GetVar("_complete_mini_game-tool_cabinet"), "1");
    EXPECT_EQ(puzzle.world.variables.GetVar("tool_cabinet_done"), "1");
}

TEST_F(WeaponCabinetTest, AResetWhileWaitingLaysTheStartAgain) {
    auto game = Started();
    ClickChip(*game, 1);
    Settle(*game);
    ClickSlot(*game, 6);
    // Not while a chip moves.
    game->Reset();
    // Still the target of the running slide, so the first reset did nothing.
    EXPECT_EQ(Slots(*game)[0], 5);
    Settle(*game);
    game->Reset();
    EXPECT_EQ(Slots(*game), (std::vector<int32_t>{0, 2, 3, 4, 1}));
    EXPECT_EQ(game->GetSelected(), nullptr);
    // Arrange has to rebuild the free flags too: slot 1 is taken again and slot 6 open.
    EXPECT_FALSE(game->GetSlots()[0].free);
    EXPECT_TRUE(game->GetSlots()[5].free);
}

TEST_F(WeaponCabinetTest, ASaveMidMoveLeavesTheMoveAndTheSelectionRunning) {
    auto game = NewGame();
    EXPECT_EQ(Saved(*game), Stream(5, {0, 2, 3, 4, 1}, 0.0f));
    // Count, five slots and the lighting time: seven values of four bytes.
    EXPECT_EQ(Saved(*game).size(), 28u);
    // The second lock part is enough, since it shows chip 1, the only one clicked here.
    world.variables.SetVar(Gameplay::kLockPart2Variable, "1");
    world.variables.SetVar(Gameplay::kCanStartVariable, "1");
    Frame(*game);
    Frame(*game);
    ClickChip(*game, 1);
    Settle(*game);
    ClickSlot(*game, 6);
    Frame(*game);
    const float x = game->GetChips()[0].chip->GetPosition().x;
    const std::vector<uint8_t> mid = Saved(*game);
    // The record holds slot 6, the target, although the chip is still on its way.
    EXPECT_EQ(mid, Stream(5, {5, 2, 3, 4, 1}, 0.0f));
    EXPECT_TRUE(game->GetChips()[0].moving);
    EXPECT_EQ(game->GetSelected(), &game->GetChips()[0]);
    EXPECT_FLOAT_EQ(game->GetChips()[0].chip->GetPosition().x, x);
    Frame(*game);
    EXPECT_GT(game->GetChips()[0].chip->GetPosition().x, x);

    // Restored: the chip rests in its target slot.
    auto restored = NewGame();
    // The record keeps no position in between, so the loaded chip stands at the end of its slide,
    // x 600.
    Restore(*restored, mid);
    EXPECT_EQ(Slots(*restored), (std::vector<int32_t>{5, 2, 3, 4, 1}));
    EXPECT_FLOAT_EQ(restored->GetChips()[0].chip->GetPosition().x, 600.0f);
    EXPECT_FALSE(restored->GetChips()[0].moving);
    EXPECT_EQ(restored->GetState(), Gameplay::Animating);
    EXPECT_EQ(Saved(*restored), mid);
    // Restored without skipping allowed, it waits for the start variable again;
    // a won one is faded out at once.
    auto waiting = NewGame();
    Restore(*waiting, mid, false);
    EXPECT_EQ(waiting->GetState(), Gameplay::WaitingForStart);
    auto won = NewGame();
    // The same board with a lighting time of 0 would load as Animating.
    Restore(*won, Stream(5, {0, 1, 2, 3, 4}, 2.0f));
    EXPECT_EQ(won->GetState(), Gameplay::FadingOut);
    EXPECT_FLOAT_EQ(won->GetPuzzleScene()->GetRootWindow()->ownAlpha, 0.0f);
    EXPECT_FALSE(world.scene.Logged(Kestrix::MessageError, L"refused"));
}

TEST_F(WeaponCabinetTest, DamagedStreamsAreRefusedAndTheBoardStaysFresh) {
    // Each case below changes one thing in this acceptable record, so the refusal can have only
    // that cause.
    const std::vector<uint8_t> good = Stream(5, {0, 1, 2, 3, 4}, 0.0f);
    const struct {
        const char* label;
        std::vector<uint8_t> bytes;
        const wchar_t* reason;
    } cases[] = {
        {"one byte short", MiniGameTests::CutShort(good), L"it ends early"},
        {"a trailing byte", MiniGameTests::WithTrailingByte(good), L"leaves 1 of its bytes unread"},
        {"four chips", Stream(4, {0, 1, 2, 3, 4}, 0.0f), L"rejects a value"},
        {"slot 7", Stream(5, {0, 1, 2, 3, 7}, 0.0f), L"rejects a value"},
        {"slot -1", Stream(5, {-1, 1, 2, 3, 4}, 0.0f), L"rejects a value"},
        {"two chips in slot 3", Stream(5, {0, 1, 2, 2, 4}, 0.0f), L"rejects a value"},
    };
    // The first two fail in reading the stream; the other four are read whole and turned down by
    // Accept.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Clears the messages of the case before, which would satisfy the checks below.
        world.scene.ClearLog();
        auto game = NewGame();
        Restore(*game, c.bytes);
        EXPECT_EQ(Slots(*game), (std::vector<int32_t>{0, 2, 3, 4, 1}));
        // Restore passes skipAllowed as true, so an accepted record would have led to Animating.
        EXPECT_EQ(game->GetState(), Gameplay::WaitingForStart);
        EXPECT_TRUE(world.scene.Logged(Kestrix::MessageError, L"Saved state of mini game 'tool_cabinet' refused"));
        EXPECT_TRUE(world.scene.Logged(Kestrix::MessageError, c.reason));
    }
}

TEST_F(WeaponCabinetTest, AMissingLayerEndsTheGameNamingIt) {
    // The puzzle's own name, not the level's name for it ("tool_cabinet").
    const struct {
        const char* missing;
        const wchar_t* text;
    } layers[] = {
        {"slot_glow_3", L"Parent scene for minigame 'weapon_cabinet_minigame' not contained layer 'slot_glow_3'!"},
        {"slot_parent_7", L"Parent scene for minigame 'weapon_cabinet_minigame' not contained layer 'slot_parent_7'!"},
        {"chip_4/selection",
         L"Parent scene for minigame 'weapon_cabinet_minigame' not contained layer 'chip_4/selection'!"},
        {"chip_1/chip_image",
         L"Parent scene for minigame 'weapon_cabinet_minigame' not contained layer 'chip_1/chip_image'!"},
    };
    // Each layer is one that the constructor looks up: parts of slots and of chips, the latter
    // named by the path with the container.
    for (const auto& c : layers) {
        SCOPED_TRACE(c.missing);
        world.scene.Write(kPuzzleFile, PuzzleScene(c.missing));
        EXPECT_EQ(TestSupport::AbortText([&] { NewGame(); }), c.text);
    }
}

// The start screen one second after opening, on the real device: the sockets,
// then the chips on their start sockets, chips 1 and 2 hidden until the lock
// parts are used.
TEST(WeaponCabinetPixelTest, TheStartScreenAfterOneSecondIsTheSocketsAndTheShownChips) {
    SceneTests::WorldOptions options = CabinetOptions();
    options.device = SceneTests::Device::OpenGL;
    MiniGameTests::MiniGameWorld world(options);
    KX_REQUIRE_OPENGL(world.scene.GetDevice());
    const TestSupport::Rgb socket{40, 40, 46};
    const TestSupport::Rgb chips[5] = {{200, 60, 60}, {60, 200, 60}, {60, 60, 200}, {200, 200, 60}, {200, 60, 200}};
    // Every picture is one flat colour, so the expected screen can be painted with plain
    // rectangles.
    auto material = [&](const std::string& name, TestSupport::Rgb colour) {
        world.AddSolidMaterial(name, "data/cabinet/" + name + ".png", 64, colour);
    };
    material("slot", socket);
    for (int n = 1; n <= 5; ++n) material("chip_" + std::to_string(n), chips[n - 1]);
    world.scene.Write(kPuzzleFile, PuzzleScene("", true));
    world.AddPlace(HostScene(), kScript);
    world.SetLevel(kLevel);
    // Declared after the world, so it is destroyed first, while the scene and device it uses still
    // exist.
    Gameplay game(world.Context("tool_cabinet", "cabinet"));
    world.variables.SetVar(Gameplay::kCanStartVariable, "1");
    for (int frame = 0; frame < 8; ++frame) {
        world.Step(kFrame);
        game.Refresh(false, QuestTests::ThisFrame());
    }
    world.scene.Draw();
    const TestSupport::Picture actual = TestSupport::ReadBack(*world.scene.GetDevice());

    TestSupport::Picture expected(1024, 768);
    auto paint = [&](const Kestrix::Vector2& at, TestSupport::Rgb colour) {
        expected.Fill(uint32_t(at.x), uint32_t(at.y), uint32_t(at.x) + 60, uint32_t(at.y) + 60, colour);
    };
    for (int n = 1; n <= 7; ++n) paint(SlotAt(n), socket);
    // Chips 3, 4 and 5 cover slots 4, 5 and 2. The table holds indices from 0 and SlotAt counts
    // from 1, hence the added 1.
    for (int chip = 3; chip <= 5; ++chip) paint(SlotAt(Gameplay::kStartSlots[chip - 1] + 1), chips[chip - 1]);
    // Flat colours drawn over whole texels: only rounding differs.
    EXPECT_TRUE(TestSupport::MatchesPicture(expected, actual, 2, 0, "weapon_cabinet_start"));
}

}  // namespace WeaponCabinetTesting
