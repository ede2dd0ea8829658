// The door panel played frame by frame on its scene: selecting, deselecting
// and swapping by clicks, the glow, the win after the last swap's fades, a
// solution worked out from the start table and played through the
// mini-games manager, reset and skip, and the saved places.

#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/gui/GUIWindow.h"
#include "game/minigames/common/MiniGameState.h"
#include "game/minigames/militarybasedoor/Gameplay.h"
#include "gametools/Sprite2D.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/layers/SceneLayer.h"
#include "tools/testsupport/engine/AbortText.h"
#include "tools/testsupport/minigames/GameStreams.h"
#include "tools/testsupport/minigames/MiniGameWorld.h"
#include "tools/testsupport/quest/ThisFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

namespace MilitaryBaseDoorTesting {

using Gameplay = TheGame::MilitaryBaseDoor::Gameplay;
using MilitaryBaseDoorChip = TheGame::MilitaryBaseDoor::MilitaryBaseDoorChip;

using MiniGameTests::RestoreStream;
using MiniGameTests::SavedStream;

constexpr int32_t kChips = Gameplay::kChipCount;
// Stands for a click that hits no chip. It is negative so that it can share a list with chip
// indices.
constexpr int32_t kBeside = -1;
const auto& kStart = Gameplay::MilitaryBaseDoorStartTable;

// Four places to a row, 48 apart across and 40 apart down, with the first at 8, 8. Place 5 is
// column 1 of row 1, which gives 56, 48 without a shift.
Kestrix::Vector2 PlacePosition(int32_t place, float shift) {
    return Kestrix::Vector2(8.0f + 48.0f * static_cast<float>(place % 4) + shift,
                            8.0f + 40.0f * static_cast<float>(place / 4));
}

// Cuts fractions off, which loses nothing here because the grid and the shifts in use are whole
// numbers.
std::string Position(const Kestrix::Vector2& at) {
    return std::to_string(static_cast<int>(at.x)) + " " + std::to_string(static_cast<int>(at.y));
}

// Places on a 4 x 4 grid, each chip shown on its own place as the scene is
// drawn; `missing` leaves one layer out, `shift` moves every place right.
std::string DoorScene(const std::string& missing = "", float shift = 0.0f, bool script = true) {
    std::string layers = "<door size='4 4' position='250 0'/>";
    // The name is compared whole, so leaving out _1 still keeps _1_placeholder and _1_induced.
    auto add = [&](const std::string& name, const std::string& attributes) {
        if (name != missing) layers += "<" + name + " " + attributes + "/>";
    };
    for (int32_t n = 1; n <= kChips; ++n) {
        const std::string at = "position='" + Position(PlacePosition(n - 1, shift)) + "'";
        add("_" + std::to_string(n) + "_placeholder", "size='32 32' " + at);
        add("_" + std::to_string(n), "size='32 32' " + at);
        add("_" + std::to_string(n) + "_induced", "size='32 32' alpha='0' " + at);
    }
    // Needs no position, since the game places the glow itself before it first fades in.
    add("pressed_glow", "size='40 40' alpha='0'");
    const std::string scripts = script ? "<scripts><script file_name='place.lua'/></scripts>" : "";
    return "<place><layers>" + layers + "</layers><maps/>" + scripts + "</place>";
}

const char* const kLevel = "<level><mini_games><sluice type='qk_military_base'/></mini_games></level>";

SceneTests::WorldOptions DoorOptions() { return MiniGameTests::WithSound(256, 192); }

// Four bytes for each place, lowest byte first, in chip order: 15 becomes 15, 0, 0, 0. Nothing is
// checked here, so the damage cases can write places such as 16 or -1.
std::vector<uint8_t> PlacesBytes(const std::array<int32_t, kChips>& places) {
    std::vector<uint8_t> bytes;
    for (int32_t place : places)
        for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(place >> shift));
    return bytes;
}

// Holds one world with the door scene in it. Games made by NewGame share that scene's sprites, so
// a later game starts with them wherever the earlier one left them, and tests settle the board
// before they look at it.
class MilitaryBaseDoorTest : public ::testing::Test {
protected:
    MilitaryBaseDoorTest() : world(DoorOptions()) {
        world.AddPlace(DoorScene(), MiniGameTests::MiniGameWorld::CompletionCounter("sluice"));
        world.SetLevel(kLevel);
    }

    std::unique_ptr<Gameplay> NewGame() { return std::make_unique<Gameplay>(world.Context("sluice", "door")); }
    // A game on another scene of the door, in a folder of its own.
    std::unique_ptr<Gameplay> GameOn(const std::string& sceneText, const std::string& folder) {
        // The fixture keeps the scene because the game holds plain pointers to its sprites and
        // must not outlive it.
        otherScenes.push_back(world.scene.MakeScene(sceneText, "data/scenes/" + folder + "/scene.xml"));
        otherScenes.back()->Start();
        QuestEngine::MiniGameContext context = world.Context("sluice", "door");
        // Only the host scene is replaced; the game keeps the names it has in the shared world, so
        // messages still speak of sluice.
        context.hostScene = otherScenes.back().get();
        return std::make_unique<Gameplay>(context);
    }

    // The world steps first so that Refresh sees the cursor and button set before the call. A
    // frame lasts 0.1 s, which at five alpha per second moves each running fade by 0.5: two frames
    // out and two frames in.
    void Frame(Gameplay& game) {
        world.Step();
        game.Refresh(false, QuestTests::ThisFrame());
    }
    // Until no fade of the board runs (at most two seconds).
    void Settle(Gameplay& game) {
        // The frame limit turns a fade that never ends into a failed check instead of a hang. Glow
        // and selection fades are not waited for, so tests that look at those run a few frames
        // more.
        for (int frame = 0; frame < 20 && (game.IsSwapping() || game.GetPlacementFade() != 0); ++frame) Frame(game);
    }
    Kestrix::Vector2 Centre(const MilitaryBaseDoorChip& chip) const {
        const Kestrix::GUIWindow* window = chip.sprite->GetControl();
        return window->GetAbsolutePosition() + window->GetSize() * 0.5f;
    }
    void Point(const Gameplay& game, int32_t chip, bool press) {
        // The point 240, 180 lies clear of the grid, whose last chip ends at 184, 160.
        const Kestrix::Vector2 at = chip == kBeside ? Kestrix::Vector2(240.0f, 180.0f) : Centre(game.GetChips()[chip]);
        world.scene.Cursor(at.x, at.y, press, press);
    }
    // One frame with MOUSE1 going down over the chip (or beside every chip).
    void Click(Gameplay& game, int32_t chip) {
        // The press lasts for one frame. The button is let go before returning, so a plain Frame
        // afterwards is not taken for a second click.
        Point(game, chip, true);
        Frame(game);
        Point(game, chip, false);
    }
    size_t Sounds(const char* sound) const { return world.SoundsAsked(sound); }
    std::array<int32_t, kChips> Places(const Gameplay& game) const {
        std::array<int32_t, kChips> places{};
        for (int32_t i = 0; i < kChips; ++i) places[i] = game.GetChips()[i].place;
        return places;
    }
    // Every chip shown whole on the position of its place.
    void ExpectLaidOut(const Gameplay& game) {
        // Holds only once the fades have ended, since it wants full alpha as well as the right
        // position. The selected picture is checked too, because it has to travel with the plain
        // one even while hidden.
        for (const MilitaryBaseDoorChip& chip : game.GetChips()) {
            SCOPED_TRACE("chip " + std::to_string(chip.number));
            EXPECT_FLOAT_EQ(chip.GetPosition().x, game.GetPlaces()[chip.place].x);
            EXPECT_FLOAT_EQ(chip.GetPosition().y, game.GetPlaces()[chip.place].y);
            EXPECT_FLOAT_EQ(chip.selection->GetPosition().x, game.GetPlaces()[chip.place].x);
            EXPECT_FLOAT_EQ(chip.sprite->GetControl()->ownAlpha, 1.0f);
        }
    }
    void Restore(Gameplay& game, const std::vector<uint8_t>& bytes) {
        MiniGameTests::LoadStream(world, game, bytes);
    }
    std::vector<uint8_t> Saved(const Gameplay& game) const {
        return MiniGameTests::SavedStream(game);
    }

    // Members are destroyed in reverse order, so the other scenes go before the world they were
    // made in.
    MiniGameTests::MiniGameWorld world;
    std::vector<std::unique_ptr<SceneTools::ScenePlayer>> otherScenes;
};

TEST_F(MilitaryBaseDoorTest, TheChipsFadeOntoTheStartTableAndTheirPlacesComeFromTheirOwnScene) {
    auto game = NewGame();
    EXPECT_TRUE(game->IsSkipAllowed());
    EXPECT_EQ(Places(*game), kStart);
    for (int32_t p = 0; p < kChips; ++p) {
        EXPECT_FLOAT_EQ(game->GetPlaces()[p].x, PlacePosition(p, 0.0f).x);
        EXPECT_FLOAT_EQ(game->GetPlaces()[p].y, PlacePosition(p, 0.0f).y);
    }
    // Out from where the scene shows them, then in on their start places: 0.4 s.
    for (int frame = 0; frame < 3; ++frame) Frame(*game);
    EXPECT_NE(game->GetPlacementFade(), 0);
    Frame(*game);
    EXPECT_EQ(game->GetPlacementFade(), 0);
    ExpectLaidOut(*game);

    // A later scene with other places: the new game reads them, not the first game's.
    auto later = GameOn(DoorScene("", 4.0f, false), "later");
    EXPECT_FLOAT_EQ(later->GetPlaces()[5].x, PlacePosition(5, 4.0f).x);
}

TEST_F(MilitaryBaseDoorTest, ClicksSelectDeselectAndSwap) {
    // Each case lists its clicks one frame apart, then the state expected right after the last of
    // them. In the case with four clicks, the two on chip 4 fall in the second and third of the
    // swap's four frames, so the swap is still running when it is checked.
    const struct {
        const char* label;
        std::vector<int32_t> clicks;  // chips, or kBeside
        int32_t selected;             // -1 for none
        size_t selects;
        size_t moves;
        bool swapping;
        std::vector<std::pair<int32_t, int32_t>> exchanged;  // chips whose places were exchanged
    } cases[] = {
        {"a chip selects it", {3}, 3, 1, 0, false, {}},
        {"the selected chip again deselects it silently", {3, 3}, -1, 1, 0, false, {}},
        {"beside every chip deselects silently", {3, kBeside}, -1, 1, 0, false, {}},
        {"beside with nothing selected does nothing", {kBeside}, -1, 0, 0, false, {}},
        {"another chip swaps the two", {3, 9}, -1, 1, 1, true, {{3, 9}}},
        {"clicks during the swap are ignored", {3, 9, 4, 4}, -1, 1, 1, true, {{3, 9}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto game = NewGame();
        Settle(*game);
        // Sounds are counted afresh for each case, after the opening fade and before the first
        // click.
        world.scene.ClearLog();
        for (int32_t chip : c.clicks) Click(*game, chip);
        EXPECT_EQ(game->GetSelected(), c.selected < 0 ? nullptr : &game->GetChips()[c.selected]);
        EXPECT_EQ(world.SoundsAsked(Gameplay::kSelectSound), c.selects);
        EXPECT_EQ(world.SoundsAsked(Gameplay::kMoveSound), c.moves);
        EXPECT_EQ(game->IsSwapping(), c.swapping);
        std::array<int32_t, kChips> expected = kStart;
        // Places are exchanged between chips, not chips between places: chip 3 starts on 7 and
        // chip 9 on 10, so afterwards chip 3 is on 10 and chip 9 on 7. This already holds while
        // the swap is fading.
        for (const auto& pair : c.exchanged) std::swap(expected[pair.first], expected[pair.second]);
        EXPECT_EQ(Places(*game), expected);
        // Every fade runs out; a selection glow ends shown or hidden.
        Settle(*game);
        // A selection needs two frames to fade fully, and Settle returns at once when only a
        // selection is fading.
        for (int frame = 0; frame < 3; ++frame) Frame(*game);
        ExpectLaidOut(*game);
        for (const MilitaryBaseDoorChip& chip : game->GetChips())
            EXPECT_FLOAT_EQ(chip.selection->GetControl()->ownAlpha, chip.number == c.selected ? 1.0f : 0.0f)
                << "chip " << chip.number;
        EXPECT_FALSE(game->IsCompleted());
    }
}

TEST_F(MilitaryBaseDoorTest, TheGlowFadesOutWholeBeforeItJumpsToTheNextChip) {
    auto game = NewGame();
    Settle(*game);
    GameTools::Sprite2D* glow = world.place->GetLayer("pressed_glow")->GetSprite();
    auto glowAt = [&](int32_t chip) {
        // 40 x 40 centred on a 32 x 32 chip.
        return game->GetChips()[chip].GetPosition() - Kestrix::Vector2(4.0f, 4.0f);
    };
    Point(*game, 2, false);
    // The first frame puts the invisible glow on the chip and the next two raise it to 0.5 and 1.
    for (int frame = 0; frame < 3; ++frame) Frame(*game);
    EXPECT_EQ(game->GetHovered(), &game->GetChips()[2]);
    EXPECT_FLOAT_EQ(glow->GetPosition().x, glowAt(2).x);
    EXPECT_FLOAT_EQ(glow->GetPosition().y, glowAt(2).y);
    EXPECT_FLOAT_EQ(glow->GetControl()->ownAlpha, 1.0f);

    // Straight to chip 5: out over chip 2, then over chip 5.
    Click(*game, 2);
    Point(*game, 5, false);
    Frame(*game);
    EXPECT_NEAR(glow->GetControl()->ownAlpha, 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(glow->GetPosition().x, glowAt(2).x);
    // One frame to reach zero and jump to chip 5, then two to fade in there.
    for (int frame = 0; frame < 3; ++frame) Frame(*game);
    EXPECT_FLOAT_EQ(glow->GetPosition().x, glowAt(5).x);
    EXPECT_FLOAT_EQ(glow->GetControl()->ownAlpha, 1.0f);

    // The same during a swap, which ignores no hover.
    Click(*game, 5);
    ASSERT_TRUE(game->IsSwapping());
    // Kept as a value because chip 5 moves in the very next frame, the second of the swap, so
    // glowAt(5) would no longer tell where the glow was left.
    const Kestrix::Vector2 before = glow->GetPosition();
    Point(*game, 7, false);
    Frame(*game);
    EXPECT_EQ(game->GetHovered(), &game->GetChips()[7]);
    EXPECT_NEAR(glow->GetControl()->ownAlpha, 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(glow->GetPosition().x, before.x);
    Frame(*game);
    EXPECT_FLOAT_EQ(glow->GetControl()->ownAlpha, 0.0f);
    EXPECT_FLOAT_EQ(glow->GetPosition().x, glowAt(7).x);
    EXPECT_FLOAT_EQ(glow->GetPosition().y, glowAt(7).y);
    Frame(*game);
    EXPECT_NEAR(glow->GetControl()->ownAlpha, 0.5f, 1e-4f);
}

TEST_F(MilitaryBaseDoorTest, TheLastSwapWinsOnlyOnceItsFadesEnd) {
    auto game = NewGame();
    std::array<int32_t, kChips> nearlySolved{};
    for (int32_t i = 0; i < kChips; ++i) nearlySolved[i] = i;
    // Chip 6 lies on place 12 and chip 12 on place 6, so a single swap wins.
    std::swap(nearlySolved[6], nearlySolved[12]);
    RestoreStream(*game, PlacesBytes(nearlySolved));
    Settle(*game);
    Click(*game, 6);
    Click(*game, 12);
    // The click's frame and two more: still fading.
    Frame(*game);
    Frame(*game);
    EXPECT_FALSE(game->IsCompleted());
    // The fourth frame brings the alpha from 0.5 back to 1. The chips have been home by number
    // since the click, so this shows that the win waits for the picture.
    Frame(*game);
    EXPECT_TRUE(game->IsCompleted());
    EXPECT_FALSE(game->WasSkipped());
    ExpectLaidOut(*game);
}

TEST_F(MilitaryBaseDoorTest, TheSolverSwapsEachChipHomeFromTheStartTableAndOpensTheDoor) {
    MiniGameTests::ManagedGame<Gameplay> managed(world, "sluice", "door");
    // The solver plays through this same step, so its clicks reach the game by way of the manager
    // rather than by direct calls to Refresh.
    auto step = [&] { managed.Step(); };
    step();
    Gameplay* game = managed.Open();
    ASSERT_NE(game, nullptr);
    MiniGameTests::WorldPuzzleInput input(world, step);
    EXPECT_TRUE((*MiniGameTests::FindPuzzleSolver("qk_military_base"))(input, *game));
    // The start table is one cycle through all sixteen places: fifteen swaps.
    EXPECT_EQ(Sounds(Gameplay::kMoveSound), 15u);
    EXPECT_TRUE(game->IsCompleted());
    EXPECT_FALSE(game->WasSkipped());
    step();
    EXPECT_EQ(world.variables.GetVar("_complete_mini_game-sluice"), "1");
    // A count of one shows that the win was reported once and not again by later frames.
    EXPECT_EQ(world.variables.GetVar("completions"), "1");
}

TEST_F(MilitaryBaseDoorTest, AResetDuringASwapLaysTheChipsOutOnceTheSwapHasFaded) {
    auto game = NewGame();
    Settle(*game);
    // Chip 0, clicked second, leads the swap: its fade would end the layout early.
    Click(*game, 9);
    Click(*game, 0);
    ASSERT_TRUE(game->IsSwapping());
    game->Reset();
    // The numbers are back at once, though the two sprites of the swap have still to exchange
    // positions and will be laid out afterwards.
    EXPECT_EQ(Places(*game), kStart);
    // Cleared by the click that began the swap; a reset by itself would keep a selection.
    EXPECT_EQ(game->GetSelected(), nullptr);
    // The other chips stay shown until the swap has faded in.
    int swapFrames = 0;
    for (; game->IsSwapping() && swapFrames < 10; ++swapFrames) {
        Frame(*game);
        if (!game->IsSwapping()) break;
        for (const MilitaryBaseDoorChip& chip : game->GetChips()) {
            // These two are the ones being swapped and are meant to be fading.
            if (chip.number == 0 || chip.number == 9) continue;
            EXPECT_FLOAT_EQ(chip.sprite->GetControl()->ownAlpha, 1.0f) << "chip " << chip.number;
        }
    }
    // The click used up the first of the swap's four frames, two more are counted here, and the
    // fourth leaves the loop before it is counted.
    EXPECT_EQ(swapFrames, 2);
    // The layout took its first step in the frame that ended the swap, because UpdatePlacement
    // runs after UpdateSwap. The chips are therefore at half alpha, still on their way out.
    EXPECT_EQ(game->GetPlacementFade(), -1);
    // Then the layout, no chip moving while it can be seen.
    for (int frame = 0; frame < 5; ++frame) {
        // Positions are noted before each frame so that any jump can be tied to the alpha in that
        // same frame. The layout ends within three frames, and the other two show that nothing
        // moves afterwards.
        std::vector<Kestrix::Vector2> before;
        for (const MilitaryBaseDoorChip& chip : game->GetChips()) before.push_back(chip.GetPosition());
        Frame(*game);
        for (const MilitaryBaseDoorChip& chip : game->GetChips()) {
            const bool moved = chip.GetPosition().x != before[chip.number].x ||
                               chip.GetPosition().y != before[chip.number].y;
            if (moved) {
                EXPECT_FLOAT_EQ(chip.sprite->GetControl()->ownAlpha, 0.0f) << "chip " << chip.number;
            }
        }
    }
    EXPECT_FALSE(game->IsSwapping());
    EXPECT_EQ(game->GetPlacementFade(), 0);
    ExpectLaidOut(*game);
    EXPECT_FALSE(game->IsCompleted());
}

TEST_F(MilitaryBaseDoorTest, AResetKeepsTheSelection) {
    auto game = NewGame();
    Settle(*game);
    Click(*game, 4);
    // Swaps two chips first, so that the reset has places to put back.
    Click(*game, 11);
    Settle(*game);
    Click(*game, 8);
    game->Reset();
    EXPECT_EQ(Places(*game), kStart);
    EXPECT_EQ(game->GetSelected(), &game->GetChips()[8]);
    Settle(*game);
    ExpectLaidOut(*game);
}

TEST_F(MilitaryBaseDoorTest, ASkipFadesEveryChipHome) {
    auto game = NewGame();
    Settle(*game);
    // Called directly, with no manager in between. The frames that follow show that the fades go
    // on after the game counts as completed.
    game->Complete(true);
    EXPECT_TRUE(game->IsCompleted());
    EXPECT_TRUE(game->WasSkipped());
    EXPECT_EQ(game->GetPlacementFade(), -1);
    Frame(*game);
    Frame(*game);
    // Two frames to fade out, at the end of which the chips are moved home unseen; the next two
    // bring them back.
    EXPECT_FLOAT_EQ(game->GetChips()[0].sprite->GetControl()->ownAlpha, 0.0f);
    Frame(*game);
    Frame(*game);
    EXPECT_EQ(game->GetPlacementFade(), 0);
    for (const MilitaryBaseDoorChip& chip : game->GetChips()) EXPECT_EQ(chip.place, chip.number);
    ExpectLaidOut(*game);
}

TEST_F(MilitaryBaseDoorTest, TheStreamHoldsEachChipsPlace) {
    auto game = NewGame();
    // Taken before the first frame: the places are set by the constructor, so the record does not
    // depend on the opening fade.
    const std::vector<uint8_t> fresh = SavedStream(*game);
    EXPECT_EQ(fresh, (std::vector<uint8_t>{11, 0, 0, 0, 13, 0, 0, 0, 3, 0, 0, 0, 7,  0, 0, 0, 2,  0, 0, 0, 0, 0, 0,
                                          0,  8, 0, 0, 0, 6,  0, 0, 0, 15, 0, 0, 0, 10, 0, 0, 0, 5,  0, 0, 0, 14, 0,
                                          0,  0, 4, 0, 0, 0, 9, 0, 0, 0, 12, 0, 0, 0, 1,  0, 0, 0}));
    Settle(*game);
    Click(*game, 1);
    Click(*game, 8);
    // Saved mid-swap: chip 1 on 15, chip 8 on 13.
    const std::vector<uint8_t> mid = SavedStream(*game);
    std::array<int32_t, kChips> expected = kStart;
    std::swap(expected[1], expected[8]);
    EXPECT_EQ(mid, PlacesBytes(expected));
    // Bytes 4 to 7 belong to chip 1, the second entry of four bytes. Spelling them out checks the
    // layout without relying on PlacesBytes.
    EXPECT_EQ(std::vector<uint8_t>(mid.begin() + 4, mid.begin() + 8), (std::vector<uint8_t>{15, 0, 0, 0}));

    auto restored = NewGame();
    RestoreStream(*restored, mid);
    EXPECT_EQ(Places(*restored), expected);
    EXPECT_EQ(SavedStream(*restored), mid);
    // The unfinished swap is not resumed: the restored game has only the places and fades its
    // chips straight onto them.
    Settle(*restored);
    ExpectLaidOut(*restored);
    EXPECT_FALSE(restored->IsCompleted());
    EXPECT_FALSE(world.scene.Logged(Kestrix::MessageError, L"refused"));
}

TEST_F(MilitaryBaseDoorTest, DamagedStreamsAreRefusedAndTheBoardStaysFresh) {
    std::array<int32_t, kChips> solved{};
    for (int32_t i = 0; i < kChips; ++i) solved[i] = i;
    // The solved order makes a valid record that differs from the start table, so a damaged copy
    // taken in by mistake would show up in the places.
    const std::vector<uint8_t> good = PlacesBytes(solved);
    // Changes one chip and leaves the others home. Putting chip 7 on place 3 makes it share with
    // chip 3 and leaves place 7 empty, although both numbers are within range.
    auto with = [&](int32_t chip, int32_t place) {
        std::array<int32_t, kChips> places = solved;
        places[chip] = place;
        return PlacesBytes(places);
    };
    const std::vector<MiniGameTests::DamagedStream> cases = MiniGameTests::FramingDamage(good, {
        {"place 16", with(15, 16), L"rejects a value"},
        {"place -1", with(0, -1), L"rejects a value"},
        {"two chips on place 3", with(7, 3), L"rejects a value"},
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Without this the message from the case before could satisfy the checks for this one.
        world.scene.ClearLog();
        auto game = NewGame();
        RestoreStream(*game, c.bytes);
        EXPECT_EQ(Places(*game), kStart);
        EXPECT_TRUE(world.scene.Logged(Kestrix::MessageError, L"Saved state of mini game 'sluice' refused"));
        EXPECT_TRUE(world.scene.Logged(Kestrix::MessageError, c.reason));
        // A refused record must not stop the opening fade, so the fresh board still has to end up
        // laid out.
        Settle(*game);
        ExpectLaidOut(*game);
    }
}

TEST_F(MilitaryBaseDoorTest, AMissingLayerEndsTheGameNamingIt) {
    // One name for each kind of layer the constructor asks for: a plain chip, a selected picture,
    // a placeholder and the glow. The first and last chip numbers are among them, which covers
    // both ends of the loops.
    for (const char* missing : {"_7", "_16_induced", "_1_placeholder", "pressed_glow"}) {
        SCOPED_TRACE(missing);
        EXPECT_EQ(TestSupport::AbortText([&] { GameOn(DoorScene(missing, 0.0f, false), missing); }),
                  MiniGameTests::MissingLayerText("sluice", missing));
    }
}

}  // namespace MilitaryBaseDoorTesting
