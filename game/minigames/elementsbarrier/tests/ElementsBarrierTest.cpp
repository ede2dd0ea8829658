// The barrier played frame by frame on a scene with its layers: nothing
// before the amulets, the clicks and what they turn, glows and sounds, the
// skip's slide home, reset, the saved stream and the streams it refuses;
// and a solution found by the solver's search over the element layouts,
// played through the mini-games manager on the sample data's weather seal.

#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/gui/GUIWindow.h"
#include "game/minigames/common/MiniGameState.h"
#include "game/minigames/elementsbarrier/Gameplay.h"
#include "gametools/Sprite2D.h"
#include "scenetools/layers/SceneLayer.h"
#include "tools/testsupport/engine/AbortText.h"
#include "tools/testsupport/minigames/GameStreams.h"
#include "tools/testsupport/minigames/MiniGameWorld.h"
#include "tools/testsupport/minigames/SampleCloseUp.h"
#include "tools/testsupport/minigames/SolverRun.h"
#include "tools/testsupport/minigames/solvers/SolversOne.h"
#include "tools/testsupport/quest/ThisFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace ElementsBarrierTesting {

using Kestrix::Vector2;
using Gameplay = TheGame::ElementsBarrier::Gameplay;
using TheGame::ElementsBarrier::StartSlots;

using Slots = std::array<int32_t, 16>;
// Stands for a click that hits no button; it must not be used as an index.
constexpr int kBeside = -1;
constexpr int kAir = 2;
constexpr int kFire = 0;
constexpr int kWhirligig = 4;
// Indexed by the button constants above, which do not follow the order of Element. The amulets
// take the first four places and the whirligig the last, and the loops over four buttons depend on
// that.
const char* const kButtons[5] = {"amul_fire", "amul_water", "amul_air", "amul_earth", "whirligig"};
// Entry k is the outer layer of segment k, so its place here is also its home slot: entries 0, 1,
// 4 and 5 are the air quadrant.
const char* const kOuter[16] = {"air_base_1/air_01_0",     "air_base_2/air_02_0",     "earth_base_3/earth_03_0",
                                "earth_base_2/earth_02_0", "air_base_4/air_04_0",     "air_base_3/air_03_0",
                                "earth_base_4/earth_04_0", "earth_base_1/earth_01_0", "fire_base_3/fire_03_0",
                                "fire_base_2/fire_02_0",   "water_base_2/water_02_0", "water_base_3/water_03_0",
                                "fire_base_4/fire_04_0",   "fire_base_1/fire_01_0",   "water_base_1/water_01_0",
                                "water_base_4/water_04_0"};

// Centres lie 60 apart and the buttons are 40 wide, so a cursor on one centre is over that button
// alone.
Vector2 ButtonCentre(int button) { return Vector2(520.0f + 60.0f * float(button), 620.0f); }

// Cuts the coordinates to whole numbers, which loses nothing for the positions used in this scene.
std::string At(float x, float y) { return "position='" + std::to_string(int(x)) + " " + std::to_string(int(y)) + "'"; }

// Bases on the board's slots, each segment shown at home; amulets not yet
// faded in; `missing` leaves one layer out.
std::string BarrierScene(const std::string& missing = "") {
    std::string layers = "<seal size='16 16'/>";
    // Gives back no text at all for the missing layer, so what was to stand inside it is gone as
    // well.
    auto add = [&](const std::string& name, const std::string& attributes, const std::string& inside = "") {
        if (name == missing) return std::string();
        return "<" + name + " " + attributes + ">" + inside + "</" + name + ">";
    };
    for (int k = 0; k < 16; ++k) {
        const std::string path = kOuter[k];
        const std::string base = path.substr(0, path.find('/'));
        const std::string outer = path.substr(path.find('/') + 1);
        const std::string inner = outer.substr(0, outer.size() - 2);
        // An inner layer is asked for by its full path, which the comparison of bare names in
        // `add` cannot match, so it is left out here.
        const bool cut = missing == path + "/" + inner;
        // The bases use the same spacing as the game's slots, 70 by 83: the base of segment 5
        // stands at (170, 183).
        layers += add(base, "size='60 70' " + At(100.0f + 70.0f * float(k % 4), 100.0f + 83.0f * float(k / 4)),
                      add(outer, "size='60 70'", cut ? "" : add(inner, "size='60 70' alpha='0'")));
    }
    for (int b = 0; b < 5; ++b) {
        const Vector2 c = ButtonCentre(b);
        const std::string square = "size='40 40' " + At(c.x - 20.0f, c.y - 20.0f);
        // The whirligig is visible from the start, while the amulets begin at alpha 0, which keeps
        // the game waiting.
        const std::string shown = b == kWhirligig ? "" : " alpha='0'";
        layers += add(std::string(kButtons[b]) + "_n", square + shown);
        layers += add(std::string(kButtons[b]) + "_s", square + " alpha='0'");
        layers += add(std::string(kButtons[b]) + "_u", square + " alpha='0'");
    }
    for (const char* glow : TheGame::ElementsBarrier::ElementsBarrierGlowNames)
        layers += add(glow, "size='10 10' position='900 700' alpha='0'");
    return "<place><layers>" + layers + "</layers><maps/><scripts><script file_name='place.lua'/></scripts></place>";
}

const std::string kScript = MiniGameTests::MiniGameWorld::CompletionCounter("seal");
const char* const kLevel = "<level><mini_games><seal type='lynn_barrier_minigame'/></mini_games></level>";

// The tests count the sounds asked for, so their world is built with sound on.
SceneTests::WorldOptions WithSounds() {
    SceneTests::WorldOptions options;
    options.sound = true;
    return options;
}

// Lays the bytes out by hand, low byte first, so that expected streams do not lean on the archive
// under test. The unsigned cast keeps the shift well defined for negative values: -1 gives four
// bytes of 0xFF.
std::vector<uint8_t> Int(int32_t value) {
    std::vector<uint8_t> bytes;
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(uint8_t(uint32_t(value) >> shift));
    return bytes;
}

// Copies the bit pattern; a plain cast to int would convert the value and turn 0.75 into 0.
std::vector<uint8_t> Float(float value) {
    int32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return Int(bits);
}

// Must keep the order in which SavedRecord::Sync goes through its fields. It checks nothing, so
// the tests can build streams with bad values too.
std::vector<uint8_t> Stream(int32_t state, float timer, int32_t block, float bulge, const Slots& slots) {
    std::vector<uint8_t> bytes;
    auto append = [&](const std::vector<uint8_t>& more) { bytes.insert(bytes.end(), more.begin(), more.end()); };
    append(Int(state));
    append(Float(timer));
    append(Int(block));
    append(Float(bulge));
    for (int32_t segment : slots) append(Int(segment));
    return bytes;
}

// The table with each segment in its own slot, which is what a skip leaves behind.
Slots Identity() {
    Slots slots{};
    for (int32_t s = 0; s < 16; ++s) slots[size_t(s)] = s;
    return slots;
}

// The world and its scene last for a whole test, while a test may build several games on them.
// Sprites therefore keep what an earlier game did to them until Redraw puts them back.
class ElementsBarrierTest : public ::testing::Test {
protected:
    ElementsBarrierTest() : world(WithSounds()) {
        world.AddPlace(BarrierScene(), kScript);
        world.SetLevel(kLevel);
    }

    std::unique_ptr<Gameplay> Game() { return std::make_unique<Gameplay>(world.Context("seal", "seal")); }

    void Frame(Gameplay& game, bool blocked = false) {
        // The world steps first, so that the game is refreshed with the input and time of this
        // very frame, 0.1 s long.
        world.Step(0.1f);
        game.Refresh(blocked, QuestTests::ThisFrame());
    }
    // Sets the alpha that the scene's own fade would reach. It lies above the 0.6 a button needs
    // to count as shown, and the game notices it at its next frame.
    void InsertAmulets() {
        for (int b = 0; b < 4; ++b)
            world.place->GetLayer(std::string(kButtons[b]) + "_n")->GetSprite()->SetAlpha(1.0f);
    }
    // MOUSE1 goes down over the button (or beside every button) in one frame.
    void Click(Gameplay& game, int button) {
        const Vector2 at = button == kBeside ? Vector2(900.0f, 300.0f) : ButtonCentre(button);
        // The press lasts for one frame; the second call leaves the cursor in place with the
        // button up, so the following frames do not click again.
        world.scene.Cursor(at.x, at.y, true, true);
        Frame(game);
        world.scene.Cursor(at.x, at.y);
    }
    // The turn under way runs out (at most a second).
    void Settle(Gameplay& game) {
        // A turn needs 0.5 s, five or six of these frames depending on rounding. The bound keeps a
        // turn that does not end from hanging the test.
        for (int frame = 0; frame < 10 && game.GetState() == Gameplay::Turning; ++frame) Frame(game);
    }
    size_t Sounds(const char* sound) const { return world.SoundsAsked(sound); }
    static std::vector<uint8_t> Bytes(const Gameplay& game) { return MiniGameTests::SavedStream(game); }
    bool Load(Gameplay& game, const std::vector<uint8_t>& bytes) {
        return MiniGameTests::LoadStream(world, game, bytes);
    }
    // The scene as drawn again: every segment home, nothing lit, the amulets out.
    void Redraw() {
        for (const char* path : kOuter) {
            SceneTools::SceneLayer* outer = world.place->GetLayer(path);
            // The constructor takes segments away from home for a scene already played, so they
            // must be back at zero for a new game to lay out its start.
            outer->GetSprite()->SetPosition(Vector2(0.0f, 0.0f));
            const std::string name = std::string(path).substr(std::string(path).find('/') + 1);
            world.place->GetLayer(std::string(path) + "/" + name.substr(0, name.size() - 2))->GetSprite()->SetAlpha(0.0f);
        }
        for (const char* glow : TheGame::ElementsBarrier::ElementsBarrierGlowNames)
            world.place->GetLayer(glow)->GetSprite()->SetAlpha(0.0f);
        // Left visible, the amulets would wake the next game at its first frame.
        for (int b = 0; b < 4; ++b) world.place->GetLayer(std::string(kButtons[b]) + "_n")->GetSprite()->SetAlpha(0.0f);
    }
    float Alpha(const std::string& layer) const {
        return world.place->GetLayer(layer)->GetSprite()->GetControl()->ownAlpha;
    }
    // Every segment standing on the slot the table gives it.
    static void ExpectLaidOut(const Gameplay& game, const Slots& slots) {
        // Compares the table first, then the sprites against it. The positions get a small
        // tolerance because a turn adds them up from float steps.
        EXPECT_EQ(game.GetSlots(), slots);
        for (int32_t s = 0; s < 16; ++s) {
            const Vector2 at = game.GetSegment(slots[size_t(s)]).outer->GetPosition();
            const Vector2 expected = Gameplay::SlotOffset(slots[size_t(s)], s);
            EXPECT_NEAR(at.x, expected.x, 1e-3f) << "slot " << s;
            EXPECT_NEAR(at.y, expected.y, 1e-3f) << "slot " << s;
        }
    }

    MiniGameTests::MiniGameWorld world;
};

// The whirligig's turn brings the misplaced centre home with the air
// quadrant turned once: every element complete, no segment of air at home.
const Slots kOneTurnFromSolved = {1, 5, 2, 3, 0, 9, 4, 7, 8, 10, 6, 11, 12, 13, 14, 15};
// Slots 0, 1, 4 and 5 hold 1, 5, 0 and 4: right by element, yet not one of them is at home.
const Slots kSolvedAirTurned = {1, 5, 2, 3, 0, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
// Air and earth exchanged segments 5 and 6; the whirligig puts air together again.
const Slots kAirNearlyTogether = {0, 1, 2, 3, 4, 6, 5, 7, 8, 9, 10, 11, 12, 13, 14, 15};

TEST_F(ElementsBarrierTest, ClicksTurnTheirBlockAndCompleteElementsGlow) {
    const Slots start = StartSlots;
    // The air block is slots 0, 1, 4 and 5. They hold 4, 12, 6, 2 at the start and 12, 2, 4, 6
    // after the turn; the other twelve slots stay.
    const Slots airOnce = {12, 2, 0, 10, 4, 6, 3, 14, 5, 13, 7, 15, 1, 11, 9, 8};
    const struct {
        const char* label;
        bool amulets;
        const Slots* restored;  // a stream in play, or a fresh game
        std::vector<int> clicks;
        Slots slots;
        // Counts presses made in play, whether or not they hit a button.
        size_t rotates;
        // Counts turns that end with at least one element complete, so one that stays complete is
        // counted again.
        size_t completes;
        std::array<bool, 5> glows;  // earth, air, water, fire, whirligig
        int32_t state;
    } cases[] = {
        {"before the amulets nothing turns or sounds", false, nullptr, {kAir, kBeside}, start, 0, 0, {}, 0},
        {"a click beside every button only sounds", true, nullptr, {kBeside}, start, 1, 0, {}, 1},
        {"the air amulet turns the air quadrant", true, nullptr, {kAir}, airOnce, 1, 0, {}, 1},
        {"four turns of one block restore it", true, nullptr, {kAir, kAir, kAir, kAir}, start, 4, 0, {}, 1},
        {"a completed element glows and sounds", true, &kAirNearlyTogether, {kWhirligig},
         {0, 1, 2, 3, 4, 5, 10, 7, 8, 6, 9, 11, 12, 13, 14, 15}, 1, 1,
         {false, true, false, false, false}, 1},
        {"and sounds after every later turn", true, &kAirNearlyTogether, {kWhirligig, kFire},
         {0, 1, 2, 3, 4, 5, 10, 7, 6, 13, 9, 11, 8, 12, 14, 15}, 2, 2, {false, true, false, false, false}, 1},
        {"right elements anywhere solve it", true, &kOneTurnFromSolved, {kWhirligig}, kSolvedAirTurned, 1, 1,
         {true, true, true, true, true}, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The case before has moved segments and lit glows on the shared scene.
        Redraw();
        auto game = Game();
        if (c.restored) {
            // Loaded in the playing state, so the clicks turn blocks without the wait for the
            // amulets.
            ASSERT_TRUE(Load(*game, Stream(1, 0.0f, 0, 0.0f, *c.restored)));
        }
        if (c.amulets) InsertAmulets();
        // This frame lets a waiting game see the amulets; a click in the same frame would be lost.
        Frame(*game);
        // The cases share one world, so the log is emptied to make the counts cover this case's
        // clicks.
        world.scene.ClearLog();
        for (int button : c.clicks) {
            Click(*game, button);
            Settle(*game);
        }
        // Gives the inner sprites time for their 0.2 s fade, and a solved game the further frame
        // in which it completes and lights the whirligig.
        for (int frame = 0; frame < 3; ++frame) Frame(*game);
        ExpectLaidOut(*game, c.slots);
        EXPECT_EQ(Sounds(Gameplay::kRotateSound), c.rotates);
        EXPECT_EQ(Sounds(Gameplay::kCompleteSound), c.completes);
        for (int g = 0; g < 5; ++g)
            EXPECT_FLOAT_EQ(Alpha(TheGame::ElementsBarrier::ElementsBarrierGlowNames[g]), c.glows[size_t(g)] ? 1.0f : 0.0f)
                << TheGame::ElementsBarrier::ElementsBarrierGlowNames[g];
        EXPECT_EQ(game->GetState(), c.state);
        // The amulets' wake turns on the skip and the cursor; a restored game's flags are its state's.
        if (!c.restored) {
            EXPECT_EQ(game->IsSkipAllowed(), c.amulets);
            EXPECT_EQ(game->HasOwnCursor(), c.amulets);
        }
        EXPECT_EQ(game->IsCompleted(), c.state == 5);
        // A segment glows on any place of its element.
        for (int32_t s = 0; s < 16; ++s) {
            // Looked up through the expected table: the segment lying in the slot counts, not the
            // one whose home it is.
            const auto& segment = game->GetSegment(c.slots[size_t(s)]);
            EXPECT_FLOAT_EQ(segment.inner->GetControl()->ownAlpha,
                            segment.element == Gameplay::SlotElement(s) ? 1.0f : 0.0f)
                << "slot " << s;
        }
    }
}

// The click's frame merely starts the turn with its timer at zero, so the two frames after it
// stand for 0.2 s of movement.
TEST_F(ElementsBarrierTest, ATurnSwingsOutwardsAndBlockedInputHoldsIt) {
    auto game = Game();
    InsertAmulets();
    Frame(*game);
    Click(*game, kAir);
    ASSERT_EQ(game->GetState(), Gameplay::Turning);
    Frame(*game);
    Frame(*game);
    // Segment 4 leaves slot 0 upwards for its home slot 4 and swings left,
    // away from the block's centre.
    const Vector2 rising = game->GetSegment(4).outer->GetPosition();
    // 0.2 s of a 0.5 s turn is 0.4 of the way: from -83 up to -49.8.
    EXPECT_NEAR(rising.y, -83.0f + 83.0f * 0.4f, 1e-3f);
    // The swing at this time is about 14.64 * sin(72 degrees), close to 13.9, so the segment is
    // well beyond 10 to the left.
    EXPECT_LT(rising.x, -10.0f);
    // Half a second of blocked frames would have finished the turn had they counted.
    for (int frame = 0; frame < 5; ++frame) Frame(*game, true);
    EXPECT_EQ(game->GetSegment(4).outer->GetPosition().y, rising.y);
    EXPECT_EQ(game->GetState(), Gameplay::Turning);
    Settle(*game);
    EXPECT_EQ(game->GetState(), Gameplay::Playing);
    // The sideways swing has cancelled itself out, and the segment stands in its home slot.
    EXPECT_NEAR(game->GetSegment(4).outer->GetPosition().x, 0.0f, 1e-3f);
    EXPECT_NEAR(game->GetSegment(4).outer->GetPosition().y, 0.0f, 1e-3f);
}

TEST_F(ElementsBarrierTest, AResetDuringATurnStartsOverAndTheNextTurnLandsExactly) {
    auto game = Game();
    InsertAmulets();
    Frame(*game);
    Click(*game, kAir);
    Frame(*game);
    Frame(*game);
    // Comes 0.2 s into the turn, when the swing is near 13.9. Kept over the reset, that amount
    // would put the segments of the next turn beside their slots.
    game->Reset();
    EXPECT_EQ(game->GetState(), Gameplay::Waiting);
    EXPECT_FALSE(game->IsSkipAllowed());
    ExpectLaidOut(*game, StartSlots);
    EXPECT_TRUE(world.scene.Logged(Kestrix::MessagePlain, L"Reset ElementsBarrier Minigame"));
    // The amulets are still in: play resumes, and a whole turn lands on its slots.
    Frame(*game);
    EXPECT_EQ(game->GetState(), Gameplay::Playing);
    Click(*game, kAir);
    Settle(*game);
    // Laying out the whole board shows an offset left in any of the sprites, not just a wrong
    // table.
    ExpectLaidOut(*game, {12, 2, 0, 10, 4, 6, 3, 14, 5, 13, 7, 15, 1, 11, 9, 8});
}

// The solver on the dome's weather seal of the sample data, whose close-up
// wakes the amulets once the tokens are in and hears the completion event.
TEST(ElementsBarrierSolverTest, ASearchedSequenceOfTurnsSolvesItThroughTheQuestEngine) {
    MiniGameTests::SamplePuzzle<Gameplay> sample({"jx_dome", "jx_dome_sub_seal", "weather_seal"}, KX_SAMPLE_DATA_ROOT);
    ASSERT_NE(sample.Open(), nullptr);
    MiniGameTests::MiniGameWorld& world = sample.world;
    MiniGameTests::ManagedGame<Gameplay>& level = *sample.level;
    world.variables.SetVar("_use-weather_tokens-seal_socket", "1");
    Gameplay* game = level.Open();
    ASSERT_NE(game, nullptr);
    std::array<int32_t, 5> blocks{};
    // Taken from the game, so the search works with the blocks its buttons really turn and in
    // their order.
    for (int b = 0; b < 5; ++b) blocks[size_t(b)] = game->GetButton(b).GetBlock();
    const size_t searched = MiniGameTests::ElementsBarrierTurns(StartSlots, blocks).size();
    // A loose range for the length found: a far shorter or longer answer would point to a changed
    // board or search.
    EXPECT_GE(searched, 15u);
    EXPECT_LE(searched, 25u);
    size_t turns = 0;
    int32_t last = game->GetState();
    const auto run = MiniGameTests::PlaySolver<Gameplay>(level, "lynn_barrier_minigame", [&](Gameplay& played) {
        // Counts entries into the turning state, not its frames. Two turns cannot merge into one,
        // because the game returns to playing before it takes the next click.
        if (played.GetState() == Gameplay::Turning && last != Gameplay::Turning) ++turns;
        last = played.GetState();
    });
    ASSERT_TRUE(run.solved);
    EXPECT_EQ(turns, searched);
    EXPECT_FALSE(game->WasSkipped());
    // Compares elements and not numbers, since a solved board may hold the segments of a quadrant
    // in any order.
    for (int32_t s = 0; s < 16; ++s)
        EXPECT_EQ(Gameplay::SlotElement(game->GetSlots()[size_t(s)]), Gameplay::SlotElement(s)) << "slot " << s;
    EXPECT_EQ(world.place->GetLayer("whirligig_3")->GetSprite()->GetControl()->ownAlpha, 1.0f);
    EXPECT_FALSE(game->HasOwnCursor());
    EXPECT_EQ(game->GetCursorName(), "default");
    // The completion is followed by one more step, after which the variables set in answer to it
    // are read.
    level.Step();
    EXPECT_EQ(world.variables.GetVar("_complete_mini_game-weather_seal"), "1");
    EXPECT_EQ(world.variables.GetVar("weather_seal_done"), "1");
    // An error logged along the way fails the test with its own text, even if the puzzle was
    // solved.
    for (const std::wstring& error : world.scene.Messages(Kestrix::MessageError)) ADD_FAILURE() << Kestrix::ToNarrow(error);
}

TEST_F(ElementsBarrierTest, ASkipSlidesEverySegmentHomeEvenFromATurn) {
    for (const bool duringTurn : {false, true}) {
        SCOPED_TRACE(duringTurn ? "during a turn" : "at rest");
        Redraw();
        auto game = Game();
        InsertAmulets();
        Frame(*game);
        if (duringTurn) {
            Click(*game, kWhirligig);
            // Carries the whirligig's block off its slots, so the slide has to start from places
            // that no slot table describes.
            Frame(*game);
        }
        // Asks for a skip: the table is solved at once, but the game does not count as completed
        // until the slide is over.
        game->Complete(true);
        EXPECT_EQ(game->GetState(), Gameplay::Skipping);
        EXPECT_FALSE(game->IsCompleted());
        EXPECT_EQ(game->GetSlots(), Identity());
        Frame(*game);
        Frame(*game);
        Frame(*game);
        // Still on the way after 0.3 s, every inner sprite lit.
        size_t away = 0;
        for (int32_t k = 0; k < 16; ++k) {
            const Vector2 at = game->GetSegment(k).outer->GetPosition();
            // Comparing with exact zero works because the slide sets a segment that is near enough
            // to precisely (0, 0).
            if (at.x != 0.0f || at.y != 0.0f) ++away;
            EXPECT_FLOAT_EQ(game->GetSegment(k).inner->GetControl()->ownAlpha, 1.0f);
        }
        // Three frames leave 0.8 * 0.8 * 0.8 of the way, about half, so segments that began a slot
        // or more away are still far from home.
        EXPECT_GT(away, 8u);
        // Five more frames bring the slide to 0.8 s, past its limit of 0.75 s.
        for (int frame = 0; frame < 5; ++frame) Frame(*game);
        EXPECT_EQ(game->GetState(), Gameplay::Done);
        ExpectLaidOut(*game, Identity());
        // The slide ends by entering Done; the completion itself follows in the next frame.
        Frame(*game);
        EXPECT_TRUE(game->IsCompleted());
        EXPECT_TRUE(game->WasSkipped());
        EXPECT_EQ(Alpha("whirligig_3"), 1.0f);
        ExpectLaidOut(*game, Identity());
    }
}

TEST_F(ElementsBarrierTest, TheStreamHoldsStateTimerBlockBulgeAndSlots) {
    auto game = Game();
    const std::vector<uint8_t> fresh = Bytes(*game);
    // Four fields and sixteen slots of four bytes: 16 + 64.
    ASSERT_EQ(fresh.size(), 80u);
    EXPECT_EQ(fresh, Stream(0, 0.0f, 0, 0.0f, StartSlots));
    // Spelled out byte by byte, so a mistake in the Stream helper shows as well: four zero fields,
    // then segment 4 in slot 0.
    EXPECT_EQ(std::vector<uint8_t>(fresh.begin(), fresh.begin() + 20),
              (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0}));

    InsertAmulets();
    Frame(*game);
    Click(*game, kFire);
    Settle(*game);
    const Slots fireOnce = {4, 12, 0, 10, 6, 2, 3, 14, 13, 11, 7, 15, 5, 1, 9, 8};
    const std::vector<uint8_t> mid = Bytes(*game);
    // The timer and swing are back at zero once a turn has ended, while the block keeps the value
    // of the last button, here 8 for fire.
    EXPECT_EQ(mid, Stream(1, 0.0f, 8, 0.0f, fireOnce));

    // A new game on the scene as drawn takes the stream's slots.
    auto restored = Game();
    ASSERT_TRUE(Load(*restored, mid));
    EXPECT_EQ(Bytes(*restored), mid);
    ExpectLaidOut(*restored, fireOnce);

    // A skipped barrier's scene shows its segments home, as a fresh one's does:
    // the stream keeps them there.
    auto skipped = Game();
    // A finished state with the timer at 0.75, the largest value that is accepted, and the
    // whirligig's block.
    ASSERT_TRUE(Load(*skipped, Stream(5, 0.75f, 5, 0.0f, Identity())));
    ExpectLaidOut(*skipped, Identity());
}

TEST_F(ElementsBarrierTest, DamagedStreamsAreRefusedAndTheBoardStaysFresh) {
    // Sound in all its fields, so a refusal below is owed to the one value that its case changes.
    const std::vector<uint8_t> good = Stream(1, 0.0f, 0, 0.0f, Identity());
    // Overwrites one slot of the solved table. Segment 4 put into slot 3 is still in slot 4 as
    // well, which makes it a duplicate.
    auto withSlot = [&](int32_t slot, int32_t segment) {
        Slots slots = Identity();
        slots[size_t(slot)] = segment;
        return Stream(1, 0.0f, 0, 0.0f, slots);
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<MiniGameTests::DamagedStream> cases = MiniGameTests::FramingDamage(good, {
        {"state 3", Stream(3, 0.0f, 0, 0.0f, Identity())},
        {"state 6", Stream(6, 0.0f, 0, 0.0f, Identity())},
        {"state -1", Stream(-1, 0.0f, 0, 0.0f, Identity())},
        {"block 1", Stream(1, 0.0f, 1, 0.0f, Identity())},
        {"timer not a number", Stream(2, nan, 0, 0.0f, Identity())},
        {"timer past the skip", Stream(4, 5.0f, 0, 0.0f, Identity())},
        {"bulge beyond the swing", Stream(2, 0.2f, 0, 100.0f, Identity())},
        {"segment 16", withSlot(15, 16)},
        {"segment -1", withSlot(0, -1)},
        {"a segment twice", withSlot(3, 4)},
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The first game lays out the start arrangement. Later ones find the segments already
        // there and leave them, and their own table starts with the same arrangement.
        auto game = Game();
        world.scene.ClearLog();
        EXPECT_FALSE(Load(*game, c.bytes));
        EXPECT_TRUE(world.scene.Logged(Kestrix::MessageError, L"Saved state of mini game 'seal' refused"));
        EXPECT_EQ(game->GetState(), Gameplay::Waiting);
        ExpectLaidOut(*game, StartSlots);
        // The whole record is compared, so a refused stream that had changed the timer, block or
        // swing would show too.
        EXPECT_EQ(Bytes(*game), Stream(0, 0.0f, 0, 0.0f, StartSlots));
    }
}

TEST_F(ElementsBarrierTest, AMissingLayerEndsTheGameNamingIt) {
    // One name for each kind of layer the constructor asks for: a button's pressed look, a button
    // itself, an inner segment and a glow.
    for (const char* missing : {"amul_earth_u", "whirligig_n", "water_base_4/water_04_0/water_04", "glow_fire"}) {
        SCOPED_TRACE(missing);
        // The fixture's world already has the complete scene, so the one lacking a layer gets a
        // world of its own.
        MiniGameTests::MiniGameWorld other;
        other.AddPlace(BarrierScene(missing), kScript);
        other.SetLevel(kLevel);
        // Building the game is enough to abort; no frame is run.
        EXPECT_EQ(TestSupport::AbortText([&] { Gameplay game(other.Context("seal", "seal")); }),
                  MiniGameTests::MissingLayerText("seal", missing));
    }
}

}  // namespace ElementsBarrierTesting
