// The chalk floor played frame by frame on a place whose dots and lines sit
// inside a moved parent: which chains complete a rune, drawing, repainting
// and wiping by clicks, the three solutions drawn to a win through the
// mini-games manager, the skip's replay, and the saved stream.

#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/gui/GUIWindow.h"
#include "game/minigames/common/MiniGameState.h"
#include "game/minigames/runesonthefloorminigame/Gameplay.h"
#include "gametools/Sprite2D.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/layers/SceneLayer.h"
#include "tools/testsupport/Picture.h"
#include "tools/testsupport/engine/AbortText.h"
#include "tools/testsupport/minigames/GameStreams.h"
#include "tools/testsupport/minigames/MiniGameWorld.h"
#include "tools/testsupport/quest/ThisFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace RunesOnTheFloorTesting {

using Gameplay = TheGame::RunesOnTheFloorMinigame::Gameplay;
using Rib = TheGame::RunesOnTheFloorMinigame::Rib;
using Kestrix::Vector2;

// Colour numbers are not rune indexes: red is colour 3 but rune 0, blue is colour 1 and rune 1,
// green is colour 2 and rune 2.
constexpr int32_t kRed = Gameplay::Red, kBlue = Gameplay::Blue, kGreen = Gameplay::Green;

// Dot centres inside the floor: the outer ring and eight inner dots, with
// every dot at least 25 units from any rib it is not on.
const std::map<uint32_t, Vector2> kDots = {
    {1, {240, 340}}, {5, {350, 319}},  {2, {431, 260}},  {3, {460, 180}},  {4, {431, 100}},
    {7, {350, 41}},  {8, {240, 20}},   {14, {130, 41}},  {18, {49, 100}},  {19, {20, 180}},
    {20, {49, 260}}, {16, {130, 319}}, {10, {230, 280}}, {6, {350, 230}},  {9, {370, 130}},
    {13, {250, 90}}, {12, {290, 160}}, {15, {150, 140}}, {17, {120, 230}}, {11, {210, 200}}};
// The floor's parents stand away from the screen's origin.
const Vector2 kFloorAt(16, 16);
// Entry 0 stands for None, so that a colour number indexes the table directly.
const Vector2 kChalkAt[4] = {{0, 0}, {530, 100}, {530, 160}, {530, 40}};  // by colour
// The floor spans x 16 to 496, so the chalks, the rag and both zones, all at x 530 or beyond,
// cannot cover a dot or a rib.
const Vector2 kRagAt(530, 230);
const Vector2 kGoBackAt(530, 300);
const Vector2 kBookAt(590, 300);
const Vector2 kToolSize(48, 24);

// Layer names carry two digits, so dot 7 is d_07. Numbers from 10 on pass unpadded.
std::string Two(uint32_t n) { return (n < 10 ? "0" : "") + std::to_string(n); }
std::string At(const Vector2& at) {
    return "position='" + std::to_string(int(at.x)) + " " + std::to_string(int(at.y)) + "'";
}

// Every layer the game names; `missing` leaves one out.
std::string FloorScene(const std::string& missing = "") {
    // A layer is compared by its whole path but written under its last part: parent_dots/d_07
    // becomes the tag d_07. Leaving a layer out also drops the inner layers handed to it.
    auto layer = [&](const std::string& path, const std::string& attributes, const std::string& inner = "") {
        const std::string tag = path.substr(path.rfind('/') + 1);
        if (path == missing) return std::string();
        return "<" + tag + " " + attributes + (inner.empty() ? "/>" : ">" + inner + "</" + tag + ">");
    };
    std::string dots, pictures;
    for (const auto& [n, centre] : kDots)
        dots += layer("parent_dots/d_" + Two(n), "size='24 24' " + At(centre - Vector2(12, 12)));
    // Rune pictures on their dots, and around each a selection area.
    const uint32_t pictureDots[7] = {0, 4, 8, 18, 20, 1, 2};
    // The two pictures of a rune are not neighbours in number: pictures 5 and 2 lie over dots 1
    // and 8, the ends of the red chain, 6 and 3 over the blue ends 2 and 18, and 1 and 4 over the
    // green ends 4 and 20.
    for (uint32_t p = 1; p <= 6; ++p) {
        // The pictures are placed outside the moved parents, so they need kFloorAt added; the dots
        // are children of parent_dots and keep their floor coordinates.
        const Vector2 centre = kDots.at(pictureDots[p]) + kFloorAt;
        pictures += layer("rune_selection_" + Two(p), "size='40 40' " + At(centre - Vector2(20, 20)));
        pictures += layer("rune_" + Two(p), "size='32 32' alpha='0' " + At(centre - Vector2(16, 16)));
        pictures += layer("rglow_" + Two(p), "size='32 32' alpha='0' " + At(centre - Vector2(16, 16)));
    }
    // The floor itself is written without the helper, so `missing` cannot leave it out.
    std::string layers = "<floor size='480 360' " + At(kFloorAt) + "/>";
    layers += layer("parent_lines", "size='480 360' " + At(kFloorAt));
    layers += layer("parent_dots", "size='480 360' " + At(kFloorAt), dots);
    layers += pictures;
    const char* chalks[4] = {"", "chalk_blue", "chalk_green", "chalk_red"};
    for (int c = 1; c <= 3; ++c) layers += layer(chalks[c], "size='48 24' " + At(kChalkAt[c]));
    layers += layer("tryapka", "size='64 48' " + At(kRagAt));
    layers += layer("active_zone_go_back", "size='48 40' " + At(kGoBackAt));
    layers += layer("active_zone_sub_book", "size='48 40' " + At(kBookAt));
    return "<place><layers>" + layers + "</layers><maps/><scripts><script file_name='place.lua'/></scripts></place>";
}

const char* const kLevel = "<level><mini_games><chalk type='lynns_room_minigame'/></mini_games></level>";

// 660 by 400 holds the whole scene: the book zone ends at x 638 and the floor at y 376.
SceneTests::WorldOptions FloorOptions() { return MiniGameTests::WithSound(660, 400); }

// The stream: state, 32 rib colours, selected colour, selected rune.
std::vector<uint8_t> Stream(int32_t state, const std::array<int32_t, 32>& colours, int32_t colour, int32_t rune,
                            int32_t count = 32) {
    // Each value is four bytes, lowest first. The cast to unsigned lets negative values through
    // for the refusal cases: -1 becomes four bytes of 255. `count` changes only the number
    // written; the 32 colours always follow.
    std::vector<uint8_t> bytes;
    auto put = [&](int32_t v) {
        for (int shift = 0; shift < 32; shift += 8) bytes.push_back(uint8_t(uint32_t(v) >> shift));
    };
    put(state);
    put(count);
    for (int32_t c : colours) put(c);
    put(colour);
    put(rune);
    return bytes;
}

// The index of the rib joining two dots in the rib table.
size_t RibIndex(uint32_t a, uint32_t b) {
    // The ends may come in either order, as a stroke can run against the order of the table. An
    // unknown pair fails the test but still returns a valid index, so the caller does not read out
    // of range.
    for (size_t i = 0; i < Gameplay::kRibs.size(); ++i) {
        const auto& r = Gameplay::kRibs[i];
        if ((r[0] == a && r[1] == b) || (r[0] == b && r[1] == a)) return i;
    }
    ADD_FAILURE() << "no rib " << a << "-" << b;
    return 0;
}

// Colours a chain of dots.
void Paint(std::array<int32_t, 32>& colours, const std::vector<uint32_t>& dots, int32_t colour) {
    // Colours the rib between each dot and the one before it: 1, 16, 10 paints 1-16 and 16-10. A
    // rib painted twice keeps the later colour, and a single dot paints nothing.
    for (size_t i = 1; i < dots.size(); ++i) colours[RibIndex(dots[i - 1], dots[i])] = colour;
}

// A small world with one place, in which a test makes as many games as it needs. Games are driven
// either by clicks, which run whole frames, or by a saved stream passed to Restore, and the
// helpers read the result back as plain arrays that can be compared in one check.
class RunesOnTheFloorTest : public ::testing::Test {
protected:
    RunesOnTheFloorTest() : world(FloorOptions()) {
        const TestSupport::Picture white = [] {
            TestSupport::Picture p(8, 8);
            for (uint32_t y = 0; y < 8; ++y)
                for (uint32_t x = 0; x < 8; ++x) p.Set(x, y, {255, 255, 255});
            return p;
        }();
        const std::string texture = world.scene.WritePicture("pictures/white.png", white);
        // One white picture serves all the materials; the tests look at tints, positions and
        // visibility, not at pixels.
        for (const char* name : {"line_red", "line_green", "line_blue", "line_red2", "line_green2", "line_blue2",
                                 "chalk", "chalk_light", "eraser"})
            world.scene.AddMaterial(std::string("lynns_room_minigame/") + name, texture);
        // The place's script counts completions, which the test through the manager reads back as
        // the variable `completions`.
        world.AddPlace(FloorScene(), MiniGameTests::MiniGameWorld::CompletionCounter("chalk"));
        world.SetLevel(kLevel);
    }

    std::unique_ptr<Gameplay> NewGame() {
        auto game = std::make_unique<Gameplay>(world.Context("chalk", "floor"));
        // Messages from building the game, or from a game before it, must not satisfy a later log
        // check; the damaged streams rely on this to see their own refusal.
        world.scene.ClearLog();
        return game;
    }

    void Frame(Gameplay& game, float seconds = 0.1f) {
        // The world moves on first, so that the game sees the input of the new frame and not of
        // the last one.
        world.Step(seconds);
        game.Refresh(false, QuestTests::ThisFrame());
    }
    static Vector2 Dot(uint32_t n) { return kDots.at(n) + kFloorAt; }
    // A frame with the pointer resting at `at`, then one with MOUSE1 going down there.
    void Click(Gameplay& game, const Vector2& at) {
        world.Click(at.x, at.y, [&] { Frame(game); });
    }
    void ClickDots(Gameplay& game, std::initializer_list<uint32_t> dots) {
        for (uint32_t n : dots) Click(game, Dot(n));
    }
    // Half the chalk's 48 by 24 size brings the click to its middle: red, lying at (530, 40), is
    // clicked at (554, 52).
    void PickChalk(Gameplay& game, int32_t colour) { Click(game, kChalkAt[colour] + Vector2(24, 12)); }
    // Frames until the chalk has flown home.
    void Land(Gameplay& game) {
        // Twenty frames of 0.1 s at kChalkReturnSpeed 900 allow 1800 units, more than twice the
        // screen's diagonal of about 772. The limit turns a chalk that never lands into a failed
        // check instead of an endless loop.
        for (int frame = 0; frame < 20 && game.GetState() == Gameplay::ChalkFlyingBack; ++frame) Frame(game);
    }
    size_t Sounds(const char* sound) const { return world.SoundsAsked(sound); }
    static std::array<int32_t, 32> Colours(const Gameplay& game) {
        std::array<int32_t, 32> colours{};
        for (size_t i = 0; i < 32; ++i) colours[i] = game.GetRibs()[i]->colour;
        return colours;
    }
    static std::array<bool, 3> Done(const Gameplay& game) {
        return {game.GetRunes()[0].done, game.GetRunes()[1].done, game.GetRunes()[2].done};
    }
    bool Restore(Gameplay& game, const std::vector<uint8_t>& bytes) {
        TheGame::MiniGameCommon::MiniGameState state;
        state.bytes = bytes;
        state.holdsState = true;
        // LoadState's outcome is read from the log: the stream counts as accepted when loading
        // adds no error that speaks of a refusal. Comparing the count before and after keeps older
        // refusals out of it.
        const auto refusals = [&] {
            const std::vector<std::wstring> errors = world.scene.Messages(Kestrix::MessageError);
            return std::count_if(errors.begin(), errors.end(),
                                 [](const std::wstring& e) { return e.find(L"refused") != std::wstring::npos; });
        };
        const auto before = refusals();
        game.LoadState(state);
        return refusals() == before;
    }
    static std::vector<uint8_t> Saved(const Gameplay& game) { return MiniGameTests::SavedStream(game); }

    MiniGameTests::MiniGameWorld world;
};

// Each case goes in as a saved stream and not by clicks, so the chains can hold shapes such as
// loops and dead ends, and the runes are judged by the check that runs on restoring.
TEST_F(RunesOnTheFloorTest, ARuneIsCompleteForAnyChainOfItsColourBetweenItsDots) {
    using Chain = std::vector<uint32_t>;
    const struct {
        const char* label;
        std::vector<std::pair<Chain, int32_t>> chains;
        std::array<bool, 3> done;  // red, blue, green
        std::vector<std::pair<uint32_t, uint32_t>> marked;  // ribs on a found chain
    } cases[] = {
        {"an empty floor", {}, {false, false, false}, {}},
        {"the stored red solution", {{{1, 16, 10, 11, 15, 14, 8}, kRed}}, {true, false, false},
         {{1, 16}, {16, 10}, {10, 11}, {11, 15}, {15, 14}, {14, 8}}},
        {"another red chain", {{{1, 5, 6, 12, 15, 14, 8}, kRed}}, {true, false, false},
         {{1, 5}, {5, 6}, {6, 12}, {12, 15}, {15, 14}, {14, 8}}},
        // The search goes round the 1-16-10-5 loop and into the dead end 11-6-12-13 first.
        {"a chain past a loop and a dead end",
         {{{1, 5, 10, 16, 1}, kRed}, {{11, 6, 12, 13}, kRed}, {{10, 11, 15, 14, 8}, kRed}},
         {true, false, false},
         {{1, 16}, {16, 10}, {10, 11}, {11, 15}, {15, 14}, {14, 8}}},
        {"one rib of another colour breaks it",
         {{{1, 16, 10, 11, 15}, kRed}, {{15, 14}, kBlue}, {{14, 8}, kRed}}, {false, false, false}, {}},
        {"the red solution drawn blue completes nothing", {{{1, 16, 10, 11, 15, 14, 8}, kBlue}},
         {false, false, false}, {}},
        {"an unfinished chain", {{{2, 3, 9, 7, 13, 14}, kBlue}}, {false, false, false}, {}},
        {"all three solutions",
         {{{1, 16, 10, 11, 15, 14, 8}, kRed}, {{2, 3, 9, 7, 13, 14, 18}, kBlue}, {{4, 3, 6, 11, 17, 19, 20}, kGreen}},
         {true, true, true}, {}},
        {"green the short way", {{{4, 3, 6, 11, 10, 16, 20}, kGreen}}, {false, false, true},
         {{4, 3}, {3, 6}, {6, 11}, {11, 10}, {10, 16}, {16, 20}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto game = NewGame();
        std::array<int32_t, 32> colours{};
        // Chains are painted in the order listed, so where two of them share a rib the later
        // colour would stand.
        for (const auto& [chain, colour] : c.chains) Paint(colours, chain, colour);
        ASSERT_TRUE(Restore(*game, Stream(0, colours, 0, Gameplay::kNoRune)));
        EXPECT_EQ(Done(*game), c.done);
        // An empty list skips the comparison of marks. The case with all three solutions therefore
        // checks only which runes are done, and the failing cases say nothing about marks.
        if (!c.marked.empty()) {
            std::vector<bool> expected(32, false);
            for (const auto& [a, b] : c.marked) expected[RibIndex(a, b)] = true;
            // All 32 ribs are compared, not just the listed ones. In the loop case this shows that
            // 1-5, 5-10 and the dead end 11-6-12-13, although red, stay unmarked.
            for (size_t i = 0; i < 32; ++i)
                EXPECT_EQ(game->GetRibs()[i]->completedRune, expected[i])
                    << Gameplay::kRibs[i][0] << "-" << Gameplay::kRibs[i][1];
        }
        // Restoring is silent.
        EXPECT_EQ(Sounds(Gameplay::kRuneSound), 0u);
    }
}

// Follows one stroke through its whole life: chalk picked, anchor set and moved, ribs drawn,
// another chalk taken, stroke ended, chalk sent home. The sound counts are running totals, so the
// order of the steps matters.
TEST_F(RunesOnTheFloorTest, ClicksAnchorDrawRepaintAndEndStrokes) {
    auto game = NewGame();
    PickChalk(*game, kBlue);
    EXPECT_EQ(game->GetState(), Gameplay::ChalkInHand);
    EXPECT_EQ(game->GetSelectedColour(), kBlue);
    EXPECT_EQ(game->GetSelectedRune(), 1);
    EXPECT_EQ(Sounds(Gameplay::kSelectSound), 1u);

    // The first dot only anchors; a dot sharing no rib with it moves the anchor.
    ClickDots(*game, {9});
    EXPECT_EQ(game->GetAnchor(), game->GetNodes()[9].get());
    ClickDots(*game, {20});
    EXPECT_EQ(game->GetAnchor(), game->GetNodes()[20].get());
    EXPECT_EQ(Colours(*game), (std::array<int32_t, 32>{}));
    EXPECT_EQ(Sounds(Gameplay::kDrawSound), 0u);

    // Along ribs: drawn, its line laid from dot to dot in the lines window.
    ClickDots(*game, {16, 10});
    // The anchor was left on dot 20, so the click on 16 draws 20-16 and the click on 10 draws
    // 16-10.
    const Rib* rib = game->GetRib(16, 10);
    EXPECT_EQ(game->GetRib(20, 16)->colour, kBlue);
    EXPECT_EQ(rib->colour, kBlue);
    ASSERT_TRUE(rib->line);
    // The stroke ran from 16 to 10, but the line starts at 10: Rib::Draw goes from the rib's first
    // dot to its second, whichever way the chalk moved. kFloorAt is not added, because the line is
    // kept in the coordinates of the lines window.
    EXPECT_FLOAT_EQ(rib->line->start.x, kDots.at(10).x);
    EXPECT_FLOAT_EQ(rib->line->end.y, kDots.at(16).y);
    EXPECT_EQ(Sounds(Gameplay::kDrawSound), 2u);
    // The strip's transform puts its middle at the rib's middle on the screen.
    const Kestrix::GUIWindow* strip = rib->line->GetSprite().GetControl();
    ASSERT_TRUE(strip->customTransform);
    // The strip is a unit square before its transform, so (0.5, 0.5) is its middle. With dot 10 at
    // (246, 296) and dot 16 at (146, 335) on the screen, it must land on (196, 315.5).
    const Kestrix::Vector3 mid =
        Kestrix::Matrix4::TransformPoint(strip->customMatrix, Kestrix::Vector3(0.5f, 0.5f, 0.0f));
    EXPECT_NEAR(mid.x, (Dot(10).x + Dot(16).x) / 2, 1e-3);
    EXPECT_NEAR(mid.y, (Dot(10).y + Dot(16).y) / 2, 1e-3);

    // Another chalk repaints a rib; the same colour draws it again.
    PickChalk(*game, kGreen);
    EXPECT_EQ(game->GetAnchor(), nullptr);
    // Taking the green chalk cleared the anchor, so the first 10 only anchors. The click on 16
    // turns the blue rib green and the second 10 draws it once more, which brings the draw sounds
    // from 2 to 4.
    ClickDots(*game, {10, 16, 10});
    EXPECT_EQ(game->GetRib(16, 10)->colour, kGreen);
    EXPECT_EQ(Sounds(Gameplay::kDrawSound), 4u);

    // Empty floor: the first click ends the stroke, the second sends the chalk back.
    const Vector2 floor = Dot(19) + Vector2(0, 60);
    Click(*game, floor);
    EXPECT_EQ(game->GetAnchor(), nullptr);
    EXPECT_EQ(game->GetState(), Gameplay::ChalkInHand);
    Click(*game, floor);
    EXPECT_EQ(game->GetState(), Gameplay::ChalkFlyingBack);
    Land(*game);
    EXPECT_EQ(game->GetState(), Gameplay::EmptyHanded);
    EXPECT_EQ(game->GetSelectedColour(), 0);
}

// Wipes ribs both ways, with the eraser that appears over a rib for an empty hand and with the rag
// that is picked up, and watches the red rune follow the state of its chain.
TEST_F(RunesOnTheFloorTest, TheEraserAndTheRagWipeRibsAndRunesComeUndone) {
    auto game = NewGame();
    std::array<int32_t, 32> colours{};
    Paint(colours, {1, 16, 10, 11, 15, 14, 8}, kRed);
    Paint(colours, {2, 3}, kBlue);
    ASSERT_TRUE(Restore(*game, Stream(0, colours, 0, Gameplay::kNoRune)));
    ASSERT_TRUE(game->GetRunes()[0].done);
    // The middle of a rib is the spot most clearly on it: well inside the span that IsNear accepts
    // and away from the dots at both ends.
    const auto middle = [](uint32_t a, uint32_t b) { return (Dot(a) + Dot(b)) * 0.5f; };

    // Empty-handed over a coloured rib: the eraser shows and a click wipes it.
    world.scene.Cursor(middle(11, 15).x, middle(11, 15).y);
    Frame(*game);
    EXPECT_TRUE(game->GetEraser().GetControl()->visible);
    // The eraser takes the place of the pointer while it is shown.
    EXPECT_FALSE(game->IsCursorVisible());
    Click(*game, middle(11, 15));
    EXPECT_EQ(game->GetRib(11, 15)->colour, 0);
    EXPECT_FALSE(game->GetRib(11, 15)->line);
    EXPECT_FALSE(game->GetRunes()[0].done);
    // Breaking the chain at 11-15 also takes the mark off ribs that are still red, such as 1-16;
    // the marks belong to the whole chain.
    EXPECT_FALSE(game->GetRib(1, 16)->completedRune);
    EXPECT_EQ(Sounds(Gameplay::kEraseSound), 1u);
    EXPECT_EQ(game->GetState(), Gameplay::EmptyHanded);

    // Drawn again: the rune completes again with its sound, and the red chalk goes home.
    PickChalk(*game, kRed);
    // Dot 11 anchors and dot 15 draws the one missing rib; the other five red ribs were never
    // wiped, so the chain is whole again.
    ClickDots(*game, {11, 15});
    EXPECT_TRUE(game->GetRunes()[0].done);
    // Just one sound, because restoring the finished rune at the start was silent.
    EXPECT_EQ(Sounds(Gameplay::kRuneSound), 1u);
    EXPECT_EQ(game->GetState(), Gameplay::ChalkFlyingBack);
    EXPECT_EQ(game->GetSelectedRune(), Gameplay::kNoRune);
    Land(*game);

    // The rag: a click on a rib wipes it and the rag stays; a click away drops it.
    Click(*game, kRagAt + Vector2(32, 24));
    EXPECT_EQ(game->GetState(), Gameplay::RagInHand);
    Click(*game, middle(2, 3));
    EXPECT_EQ(game->GetRib(2, 3)->colour, 0);
    EXPECT_EQ(game->GetState(), Gameplay::RagInHand);
    Click(*game, middle(5, 6));  // an empty rib: nothing
    EXPECT_EQ(game->GetState(), Gameplay::RagInHand);
    Click(*game, Dot(19) + Vector2(0, 60));
    EXPECT_EQ(game->GetState(), Gameplay::EmptyHanded);
    // Wiping 11-15 and 2-3 made one sound each; the click on the uncoloured rib 5-6 made none.
    EXPECT_EQ(Sounds(Gameplay::kEraseSound), 2u);
    // The rag took only the blue rib 2-3, which is not on the red chain, so the red rune stays
    // complete.
    EXPECT_TRUE(game->GetRunes()[0].done);
}

// The cursor changes in the first frame over a zone, while the chalk is hidden only in the second.
// The checks between the frames hold this delay in place for both zones.
TEST_F(RunesOnTheFloorTest, OverTheZonesTheToolsHideFromTheNextFrameAndTheCursorChanges) {
    const struct {
        Vector2 zone;
        const char* cursor;
    } cases[] = {{kGoBackAt, "arrow_back"}, {kBookAt, "loupe"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cursor);
        auto game = NewGame();
        PickChalk(*game, kRed);
        const Vector2 floor = Dot(19) + Vector2(0, 60);
        world.scene.Cursor(floor.x, floor.y);
        Frame(*game);
        ASSERT_TRUE(game->GetChalk().GetControl()->visible);
        // Half of the zone's 48 by 40 size puts the pointer in its middle.
        world.scene.Cursor(c.zone.x + 24, c.zone.y + 20);
        Frame(*game);
        EXPECT_EQ(game->GetCursorName(), c.cursor);
        EXPECT_TRUE(game->IsCursorVisible());
        EXPECT_TRUE(game->GetChalk().GetControl()->visible);
        Frame(*game);
        EXPECT_FALSE(game->GetChalk().GetControl()->visible);
        EXPECT_EQ(game->GetCursorName(), c.cursor);
        EXPECT_TRUE(game->IsCursorVisible());
        // Back on the floor the chalk is in hand again.
        world.scene.Cursor(floor.x, floor.y);
        // Coming back is given two frames as well before the chalk and the cursor are checked.
        Frame(*game);
        Frame(*game);
        EXPECT_EQ(game->GetCursorName(), "default");
        EXPECT_TRUE(game->GetChalk().GetControl()->visible);
        EXPECT_FALSE(game->IsCursorVisible());
    }
}

// Plays the game as the mini-games manager opens it, from picking the first chalk to the variables
// of the place, so it covers the path from a solved floor to the script's completion count.
TEST_F(RunesOnTheFloorTest, TheSolverDrawsTheThreeSolutionsByClicksAndWinsThroughTheManager) {
    MiniGameTests::ManagedGame<Gameplay> managed(world, "chalk", "floor");
    auto step = [&] { managed.Step(); };
    step();
    Gameplay* game = managed.Open();
    ASSERT_NE(game, nullptr);
    // Each rune's chalk is picked up and its chain's dots clicked; the chalk
    // of a finished rune flies home by itself.
    MiniGameTests::WorldPuzzleInput input(world, step);
    // The solver is looked up by the type name given in the level, and it sees the game only
    // through the frames that `step` runs.
    EXPECT_TRUE((*MiniGameTests::FindPuzzleSolver("lynns_room_minigame"))(input, *game));
    EXPECT_EQ(game->GetState(), Gameplay::SolvedByPlayer);
    EXPECT_EQ(Done(*game), (std::array<bool, 3>{true, true, true}));
    EXPECT_EQ(Sounds(Gameplay::kGameSound), 1u);
    EXPECT_EQ(Sounds(Gameplay::kRuneSound), 3u);
    EXPECT_TRUE(game->IsCompleted());
    EXPECT_FALSE(game->WasSkipped());
    EXPECT_TRUE(world.scene.Logged(Kestrix::MessageHighlight, L"Lynn's room minigame Complete(0)"));
    // The variables are read after one more step of the manager, which follows the game's own
    // completion.
    step();
    EXPECT_EQ(world.variables.GetVar("_complete_mini_game-chalk"), "1");
    EXPECT_EQ(world.variables.GetVar("completions"), "1");
}

TEST_F(RunesOnTheFloorTest, TheStrokeThatSolvesTheFloorPutsTheChalkDownAndGivesThePointerBack) {
    // Red and blue complete; green lacks its last rib.
    std::array<int32_t, 32> colours{};
    Paint(colours, {1, 16, 10, 11, 15, 14, 8}, kRed);
    Paint(colours, {2, 3, 9, 7, 13, 14, 18}, kBlue);
    Paint(colours, {4, 3, 6, 11, 17, 19}, kGreen);
    auto game = NewGame();
    ASSERT_TRUE(Restore(*game, Stream(0, colours, 0, Gameplay::kNoRune)));
    // Dot 19 anchors the green stroke and dot 20 draws 19-20, the only rib the floor still lacks.
    PickChalk(*game, kGreen);
    ClickDots(*game, {19, 20});
    // The last stroke leads straight to the solved state, not through ChalkFlyingBack as the end
    // of a single rune does.
    ASSERT_EQ(game->GetState(), Gameplay::SolvedByPlayer);
    // Over the floor and over the way back, nothing stays in hand.
    for (const Vector2& at : {Dot(20) + Vector2(30, 0), Dot(1), kGoBackAt + Vector2(24, 20), Dot(19) + Vector2(0, 60)}) {
        world.scene.Cursor(at.x, at.y);
        // Two frames at each spot, since the tools can follow the pointer a frame late over the
        // zones.
        Frame(*game);
        Frame(*game);
        EXPECT_FALSE(game->GetChalk().GetControl()->visible) << at.x << " " << at.y;
        EXPECT_FALSE(game->GetChalkLight().GetControl()->visible) << at.x << " " << at.y;
        EXPECT_FALSE(game->GetEraser().GetControl()->visible) << at.x << " " << at.y;
        EXPECT_TRUE(game->IsCursorVisible()) << at.x << " " << at.y;
    }
    EXPECT_FALSE(game->GetRubberBand().IsVisible());
    EXPECT_TRUE(game->IsCompleted());
}

// Starts the skip in the middle of a green stroke, so that ribs, an anchor and a chalk in hand all
// have to be cleared before the replay begins.
TEST_F(RunesOnTheFloorTest, ASkipClearsTheFloorAndReplaysTheSolutions) {
    auto game = NewGame();
    PickChalk(*game, kGreen);
    ClickDots(*game, {9, 12, 13});
    ASSERT_EQ(game->GetRib(12, 13)->colour, kGreen);
    game->Complete(true);
    EXPECT_TRUE(game->IsCompleted());
    EXPECT_TRUE(game->WasSkipped());
    EXPECT_EQ(game->GetState(), Gameplay::SkipReplay);
    EXPECT_EQ(Colours(*game), (std::array<int32_t, 32>{}));
    EXPECT_FALSE(game->GetRubberBand().IsVisible());
    // Three chalks at the first dots of their chains, tinted red, blue, green.
    const auto& strokes = game->GetStrokes();
    for (uint32_t s = 0; s < 3; ++s) {
        // The sprite's position lies 4 units left of the dot and 44 above it: dot 1 is at (256,
        // 356) on the screen, so the red chalk starts at (252, 312).
        EXPECT_EQ(strokes[s].chalk->GetPosition().x, Dot(Gameplay::kSolutions[s][0]).x - 4) << s;
        EXPECT_EQ(strokes[s].chalk->GetPosition().y, Dot(Gameplay::kSolutions[s][0]).y - 44) << s;
    }
    EXPECT_NEAR(game->GetChalk().GetColor().r, 231.0f / 255.0f, 1e-6);
    EXPECT_NEAR(strokes[1].chalk->GetColor().b, 219.0f / 255.0f, 1e-6);
    EXPECT_NEAR(strokes[2].chalk->GetColor().g, 177.0f / 255.0f, 1e-6);

    // The replay lasts as long as the longest chain at 200 units a second.
    float longest = 0.0f;
    // The repeated last dot adds nothing to a length. Green is the longest chain at about 641
    // units, which is 3.2 s at 200 units a second and gives 65 frames of 0.05 s.
    for (const auto& solution : Gameplay::kSolutions) {
        float length = 0.0f;
        for (size_t i = 1; i < solution.size(); ++i) {
            const Vector2 d = Dot(solution[i]) - Dot(solution[i - 1]);
            length += std::sqrt(d.x * d.x + d.y * d.y);
        }
        longest = std::max(longest, length);
    }
    const int frames = int(std::ceil(longest / 200.0f / 0.05f));
    int played = 0;
    // The limit of 400 frames ends the loop if the replay does not finish.
    for (; played < 400 && game->GetState() == Gameplay::SkipReplay; ++played) Frame(*game, 0.05f);
    // Each segment's end waits for the next frame.
    EXPECT_GE(played, frames);
    // SolutionStroke drops the time left at the end of a segment, so each of the six real segments
    // can cost up to one extra frame, and the closing one without length takes a frame of its own.
    // That makes seven.
    EXPECT_LE(played, frames + 7);
    EXPECT_EQ(game->GetState(), Gameplay::SkipReplayDone);
    EXPECT_EQ(Done(*game), (std::array<bool, 3>{true, true, true}));
    std::array<int32_t, 32> expected{};
    Paint(expected, {1, 16, 10, 11, 15, 14, 8}, kRed);
    Paint(expected, {2, 3, 9, 7, 13, 14, 18}, kBlue);
    Paint(expected, {4, 3, 6, 11, 17, 19, 20}, kGreen);
    // Comparing all 32 ribs also shows that the green ribs 9-12 and 12-13 from before the skip are
    // gone. The three chains share dots but no rib, so the order of painting does not matter.
    EXPECT_EQ(Colours(*game), expected);
    EXPECT_EQ(Sounds(Gameplay::kGameSound), 1u);
    // The replayed floor leaves the pointer to the player, over the way back
    // and after it.
    for (const Vector2& at : {kGoBackAt + Vector2(24, 20), Dot(19) + Vector2(0, 60)}) {
        world.scene.Cursor(at.x, at.y);
        Frame(*game);
        Frame(*game);
        EXPECT_TRUE(game->IsCursorVisible()) << at.x << " " << at.y;
    }
}

// Fixes the layout of the saved stream byte by byte, then restores it at three moments: with an
// empty hand, with a chalk in hand and during the replay of a skip.
TEST_F(RunesOnTheFloorTest, TheStreamHoldsStateRibsAndSelection) {
    auto game = NewGame();
    const std::vector<uint8_t> fresh = Saved(*game);
    // 36 values of four bytes: state, rib count, 32 colours, selected colour and selected rune.
    ASSERT_EQ(fresh.size(), 144u);
    std::vector<uint8_t> expectedFresh(144, 0);
    // The rib count starts at byte 4 and the selected rune at byte 140, after the colours in bytes
    // 8 to 135 and the selected colour at 136. A fresh floor has no rune selected, which is
    // kNoRune, 10.
    expectedFresh[4] = 32;
    expectedFresh[140] = 10;
    EXPECT_EQ(fresh, expectedFresh);

    // Mid-game: the red chalk in hand after two ribs, one blue rib before.
    PickChalk(*game, kBlue);
    ClickDots(*game, {2, 5});
    PickChalk(*game, kRed);
    ClickDots(*game, {1, 16, 10});
    const std::vector<uint8_t> mid = Saved(*game);
    std::array<int32_t, 32> colours{};
    colours[RibIndex(2, 5)] = kBlue;
    Paint(colours, {1, 16, 10}, kRed);
    EXPECT_EQ(mid, Stream(Gameplay::ChalkInHand, colours, kRed, 0));
    // Rib 1 (1-16) is the first rib: red in bytes 8..11.
    EXPECT_EQ(std::vector<uint8_t>(mid.begin() + 8, mid.begin() + 12), (std::vector<uint8_t>{3, 0, 0, 0}));

    auto restored = NewGame();
    ASSERT_TRUE(Restore(*restored, mid));
    EXPECT_EQ(Saved(*restored), mid);
    EXPECT_EQ(restored->GetState(), Gameplay::ChalkInHand);
    ASSERT_TRUE(restored->GetRib(16, 10)->line);
    // The stream holds the selected colour but no tint, so the red of the chalk has to be set
    // again from it.
    EXPECT_NEAR(restored->GetChalk().GetColor().r, 231.0f / 255.0f, 1e-6);
    // The stroke goes on from the next dot clicked.
    ClickDots(*restored, {10, 11, 15, 14, 8});
    // The anchor is not part of the stream, so the click on 10 only sets it anew. The next four
    // clicks draw the rest of the red chain onto the restored ribs 1-16 and 16-10.
    EXPECT_TRUE(restored->GetRunes()[0].done);
    // The solver takes such a floor on: the chalk put down, the stray blue rib wiped.
    auto solved = NewGame();
    ASSERT_TRUE(Restore(*solved, mid));
    MiniGameTests::WorldPuzzleInput input(world, [&] { Frame(*solved); });
    EXPECT_TRUE((*MiniGameTests::FindPuzzleSolver("lynns_room_minigame"))(input, *solved));
    // 2-5 is on none of the three solutions, so the solver has to wipe it and cannot just draw
    // over it.
    EXPECT_EQ(solved->GetRib(2, 5)->colour, Gameplay::None);

    // Saved during the skip's replay: the replay starts again, silently restored.
    auto skipped = NewGame();
    skipped->Complete(true);
    Frame(*skipped);
    Frame(*skipped);
    // Two frames of 0.1 s carry the chalks at most 40 units, short of the shortest first segment
    // of about 85, so no rib is drawn yet when the floor is saved.
    const std::vector<uint8_t> replaying = Saved(*skipped);
    EXPECT_EQ(replaying[0], Gameplay::SkipReplay);
    auto again = NewGame();
    ASSERT_TRUE(Restore(*again, replaying));
    EXPECT_EQ(again->GetState(), Gameplay::SkipReplay);
    // The progress of the strokes is not saved, so the replay begins again at segment 0.
    EXPECT_EQ(again->GetStrokes()[0].segment, 0u);
    EXPECT_EQ(Colours(*again), (std::array<int32_t, 32>{}));
    EXPECT_TRUE(again->IsCompleted());
    EXPECT_TRUE(again->WasSkipped());
}

// Loads streams with a single defect each and expects the reason in the log and a floor that looks
// as if nothing had been loaded.
TEST_F(RunesOnTheFloorTest, DamagedStreamsAreRefusedAndTheFloorStaysFresh) {
    std::array<int32_t, 32> colours{};
    Paint(colours, {1, 16, 10}, kRed);
    const std::vector<uint8_t> good = Stream(0, colours, 0, Gameplay::kNoRune);
    // Changes one rib of the good stream and leaves the rest as it is, so the colour is the only
    // ground for a refusal.
    auto with = [&](size_t rib, int32_t colour) {
        auto c = colours;
        c[rib] = colour;
        return Stream(0, c, 0, Gameplay::kNoRune);
    };
    // The values lie just outside what is allowed: colours 4 and -1, the latter in the last rib;
    // state 1, which the State enum skips; selected colour 4; and selected rune 3, where only 0 to
    // 2 and 10 have a meaning.
    const std::vector<MiniGameTests::DamagedStream> cases = MiniGameTests::FramingDamage(good, {
        {"a count of 31", [&] {
             // The last colour, bytes 132 to 135, is taken out along with the lower count, so the
             // stream agrees with its own count and only the wrong number of ribs is left to
             // refuse.
             auto b = Stream(0, colours, 0, Gameplay::kNoRune, 31);
             b.erase(b.begin() + 8 + 31 * 4, b.begin() + 8 + 32 * 4);
             return b;
         }(), L"of its bytes unread"},
        {"colour 4", with(5, 4), L"rejects a value"},
        {"colour -1", with(31, -1), L"rejects a value"},
        {"state 1", Stream(1, colours, 0, Gameplay::kNoRune), L"rejects a value"},
        {"selected colour 4", Stream(2, colours, 4, 0), L"rejects a value"},
        {"selected rune 3", Stream(2, colours, 1, 3), L"rejects a value"},
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto game = NewGame();
        const std::vector<uint8_t> fresh = Saved(*game);
        Restore(*game, c.bytes);
        EXPECT_TRUE(world.scene.Logged(Kestrix::MessageError, L"Saved state of mini game 'chalk' refused"));
        EXPECT_TRUE(world.scene.Logged(Kestrix::MessageError, c.reason));
        // Equal bytes show that no value was taken over before the refusal. The chalk lines are
        // not part of the stream, so they are checked by themselves.
        EXPECT_EQ(Saved(*game), fresh);
        for (const auto& rib : game->GetRibs()) EXPECT_FALSE(rib->line);
    }
}

// The names cover the different kinds of layer: lines, dot, rag, chalk, selection area, picture,
// glow and zone.
TEST_F(RunesOnTheFloorTest, AMissingLayerEndsTheGameNamingIt) {
    for (const char* missing : {"parent_lines", "parent_dots/d_07", "tryapka", "chalk_green", "rune_selection_03",
                                "rune_06", "rglow_01", "active_zone_sub_book"}) {
        SCOPED_TRACE(missing);
        std::string folder = missing;
        // A dot's path contains a slash, which would make a nested folder; parent_dots/d_07
        // becomes parent_dots_d_07. Each case thus gets a folder of its own for its scene and
        // script.
        std::replace(folder.begin(), folder.end(), '/', '_');
        world.scene.Write("data/scenes/" + folder + "/place.lua", MiniGameTests::MiniGameWorld::CompletionCounter("chalk"));
        const std::string file = "data/scenes/" + folder + "/scene.xml";
        // The whole abort text is compared, so the message must name the layer by its full path,
        // including the parent of a dot.
        EXPECT_EQ(MiniGameTests::AbortOverScene<Gameplay>(world, FloorScene(missing), file, "chalk", "floor"),
                  MiniGameTests::MissingLayerText("chalk", missing));
    }
}

}  // namespace RunesOnTheFloorTesting
