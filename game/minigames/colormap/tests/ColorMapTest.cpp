// The colour map on a scene of thirty small regions in rows and the four
// lamps: choosing and dropping a colour, colouring, refusals that make the
// clashing neighbours blink, one click acting on one thing, the solution
// coloured by the solver on the sample data's sky chart and through a skip,
// and the saved colours.

#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/gui/GUIWindow.h"
#include "game/minigames/colormap/Gameplay.h"
#include "gametools/Sprite2D.h"
#include "scenetools/layers/SceneLayer.h"
#include "tools/testsupport/engine/AbortText.h"
#include "tools/testsupport/minigames/GameStreams.h"
#include "tools/testsupport/minigames/MiniGameWorld.h"
#include "tools/testsupport/minigames/SampleCloseUp.h"
#include "tools/testsupport/minigames/SolverRun.h"
#include "tools/testsupport/quest/ThisFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace ColorMapTesting {

using TheGame::ColorMap::ColorMapLampNames;
using Gameplay = TheGame::ColorMap::Gameplay;
using Part = TheGame::ColorMap::Part;

// The order must match the lamps, since these values serve as indices for lamps, colour pictures
// and the stored solution.
enum Colour { Red, Green, Blue, Yellow };
constexpr int32_t kNone = 100;

// Part n's area: 40 x 40, six to a row, 36 apart, so neighbours in a row
// overlap by four pixels.
Kestrix::Vector2 PartAt(int n) { return Kestrix::Vector2(20.0f + 36.0f * float((n - 1) % 6), 20.0f + 50.0f * float((n - 1) / 6)); }
// Lamps are 32 pixels wide with their top at 284, so the centre lies 16 further in: green, colour
// 1, is at (366, 300).
Kestrix::Vector2 LampCentre(int colour) { return Kestrix::Vector2(300.0f + 50.0f * float(colour) + 16.0f, 300.0f); }
// Half of the 40-pixel size is added: part 8 starts at (56, 70), so its centre is (76, 90).
Kestrix::Vector2 PartCentre(int n) { return PartAt(n) + Kestrix::Vector2(20.0f, 20.0f); }
// Parts end at x 240 and y 260, lamps at x 482 and y 316, so this point hits neither but still
// lies inside the 512 x 384 screen.
const Kestrix::Vector2 kNowhere(500.0f, 380.0f);

// Must give the same two digits as the layer names Part builds, such as 07 for part 7.
std::string Two(int n) {
    char text[4];
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
}

// `lampOnPart` lays the red lamp over part 1.
std::string ChartScene(const std::string& missing = "", bool script = true, bool lampOnPart = false) {
    std::string layers = "<chart size='16 16'/>";
    auto add = [&](const std::string& name, const std::string& attributes) {
        // Leaving out a single named layer lets a test check which name the abort reports.
        if (name != missing) layers += "<" + name + " " + attributes + "/>";
    };
    // At (24, 24) the red lamp's centre is (40, 40), exactly the centre of part 1, so one click
    // hits both.
    for (int c = 0; c < 4; ++c)
        add(ColorMapLampNames[size_t(c)], c == 0 && lampOnPart
                                              ? "size='32 32' position='24 24'"
                                              : "size='32 32' position='" + std::to_string(300 + 50 * c) + " 284'");
    for (int n = 1; n <= 30; ++n) {
        const Kestrix::Vector2 at = PartAt(n);
        const std::string where = "size='40 40' position='" + std::to_string(int(at.x)) + " " + std::to_string(int(at.y)) + "'";
        add("part_s_" + Two(n), where);
        for (const char* colour : {"red", "green", "blue", "yellow"}) add(std::string("part_") + colour + "_" + Two(n), where);
    }
    const std::string scripts = script ? "<scripts><script file_name='place.lua'/></scripts>" : "";
    return "<place><layers>" + layers + "</layers><maps/>" + scripts + "</place>";
}


SceneTests::WorldOptions ChartOptions() { return MiniGameTests::WithSound(512, 384); }

// Writes each colour as four bytes, lowest first, so 100 becomes 64 00 00 00 in hexadecimal. The
// cast to unsigned keeps the shifts well defined for -1 too.
std::vector<uint8_t> ColourBytes(const std::vector<int32_t>& colours) {
    std::vector<uint8_t> bytes;
    for (int32_t colour : colours)
        for (int shift = 0; shift < 32; shift += 8) bytes.push_back(uint8_t(uint32_t(colour) >> shift));
    return bytes;
}

// Holds one world per test, in which several games may be built one after another. They share its
// log and variables, so counts of sounds add up until the log is cleared.
class ColorMapTest : public ::testing::Test {
protected:
    ColorMapTest() : world(ChartOptions()) {
        world.AddPlace(ChartScene(), MiniGameTests::MiniGameWorld::CompletionCounter("chart"));
        world.SetLevel("<level><mini_games><chart type='color_map'/></mini_games></level>");
    }

    std::unique_ptr<Gameplay> NewGame() { return std::make_unique<Gameplay>(world.Context("chart", "chart")); }
    // The world steps before Refresh so that the game sees the hover and click state of the cursor
    // position just set.
    void Frame(Gameplay& game) {
        world.Step();
        game.Refresh(false, QuestTests::ThisFrame());
    }
    void ClickAt(Gameplay& game, const Kestrix::Vector2& at) {
        world.scene.Cursor(at.x, at.y, true, true);
        Frame(game);
        // Puts the cursor back without a press, so that later calls of Frame do not count as
        // further clicks.
        world.scene.Cursor(at.x, at.y);
    }
    void Choose(Gameplay& game, int colour) { ClickAt(game, LampCentre(colour)); }
    void Colour(Gameplay& game, int part, int colour) {
        // The lamp is clicked only when its colour is not yet chosen, because a second click would
        // drop the colour. A part that already has the colour is cleared by this helper, not
        // coloured.
        if (game.GetSelected() != colour) Choose(game, colour);
        ClickAt(game, PartCentre(part));
    }
    std::vector<int32_t> Colours(const Gameplay& game) const {
        std::vector<int32_t> out;
        for (int n = 0; n < Gameplay::kPartCount; ++n) out.push_back(game.GetPart(n).GetColour());
        return out;
    }
    float Alpha(const GameTools::Sprite2D* sprite) const { return sprite->GetControl()->ownAlpha; }

    MiniGameTests::MiniGameWorld world;
};

TEST_F(ColorMapTest, TheLampsShowFaintAndThePartsUncoloured) {
    auto game = NewGame();
    EXPECT_TRUE(world.scene.Logged(Kestrix::MessagePlain, L"ColorMap Minigame started"));
    EXPECT_TRUE(game->HasOwnCursor());
    // A fresh game holds 5, not kNone; both lie outside 0 to 3 and so choose no colour.
    EXPECT_EQ(game->GetSelected(), 5);
    for (int c = 0; c < 4; ++c) {
        EXPECT_TRUE(game->GetLamp(c)->visible);
        EXPECT_FLOAT_EQ(game->GetLamp(c)->ownAlpha, 0.15f);
    }
    for (int n = 0; n < 30; ++n)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(Alpha(game->GetPart(n).GetColourSprite(c)), 0.0f);
    // Every pair is listed for both parts, 68 in all.
    size_t pairs = 0;
    // The table must be symmetric because a part looks only at its own list. If 2 listed 1 but 1
    // did not list 2, colouring 2 first would let 1 take the same colour.
    for (int n = 0; n < 30; ++n)
        for (int32_t m : Gameplay::kNeighbours[size_t(n)]) {
            const auto& back = Gameplay::kNeighbours[size_t(m - 1)];
            EXPECT_NE(std::find(back.begin(), back.end(), n + 1), back.end()) << n + 1 << " " << m;
            ++pairs;
        }
    EXPECT_EQ(pairs, 2u * 68u);
}

TEST_F(ColorMapTest, ClicksChooseColourAndRefuseClashes) {
    // For a click on a part only the part number counts; the colour comes from the lamp chosen
    // before. In the first case the selection stays 5, as the part uses up the click before
    // Refresh could drop the choice, and clearing the part still counts as one colouring sound.
    const struct {
        const char* label;
        std::vector<std::pair<int, int>> clicks;  // (part, colour) or (0, lamp) or (-1, nowhere)
        std::vector<std::pair<int, int>> expected;  // (part, colour)
        int selected;
        size_t buttons, colourings, fails;
    } cases[] = {
        {"no colour chosen: a click clears the part", {{7, kNone}}, {{7, kNone}}, 5, 0, 1, 0},
        {"a lamp then a part colours it", {{0, Red}, {1, -1}}, {{1, Red}}, Red, 1, 1, 0},
        {"the same colour again clears it", {{0, Red}, {1, -1}, {1, -1}}, {{1, kNone}}, Red, 1, 2, 0},
        {"a neighbour's colour is refused", {{0, Red}, {1, -1}, {2, -1}}, {{1, Red}, {2, kNone}}, Red, 1, 1, 1},
        {"the chosen lamp again drops the colour", {{0, Green}, {0, Green}, {3, -1}}, {{3, kNone}}, kNone, 2, 1, 0},
        {"a click on nothing drops the colour", {{0, Blue}, {-1, 0}, {3, -1}}, {{3, kNone}}, kNone, 1, 1, 0},
        {"another lamp changes the colour", {{0, Blue}, {0, Yellow}, {3, -1}}, {{3, Yellow}}, Yellow, 2, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The sound counts below are per case, so the log of the previous case has to go first.
        world.scene.ClearLog();
        auto game = NewGame();
        for (const auto& click : c.clicks) {
            if (click.first == 0)
                Choose(*game, click.second);
            else if (click.first < 0)
                ClickAt(*game, kNowhere);
            else
                ClickAt(*game, PartCentre(click.first));
        }
        for (const auto& part : c.expected) EXPECT_EQ(game->GetPart(part.first - 1).GetColour(), part.second);
        EXPECT_EQ(game->GetSelected(), c.selected);
        EXPECT_EQ(world.SoundsAsked(Gameplay::kButtonSound), c.buttons);
        EXPECT_EQ(world.SoundsAsked(Gameplay::kColouringSound), c.colourings);
        EXPECT_EQ(world.SoundsAsked(Gameplay::kFailSound), c.fails);
        // None of the cases colours more than one part, far from the full map that a win needs.
        EXPECT_FALSE(game->IsCompleted());
    }
}

TEST_F(ColorMapTest, ARefusedNeighbourBlinksBackWithinTwoThirdsOfASecond) {
    auto game = NewGame();
    Colour(*game, 1, Red);
    Colour(*game, 4, Blue);
    Frame(*game);
    GameTools::Sprite2D* red1 = game->GetPart(0).GetColourSprite(Red);
    ASSERT_EQ(Alpha(red1), 1.0f);
    // Part 2 touches 1 (red) and 4 (blue): red is refused, 1 blinks, 4 does not.
    Colour(*game, 2, Red);
    EXPECT_EQ(game->GetPart(1).GetColour(), kNone);
    // Exactly 0 here, because Refresh passed part 1 before part 2 took the click; the fade starts
    // in the next frame. A clashing part with a higher number would already have gained one step.
    EXPECT_EQ(Alpha(red1), 0.0f);
    EXPECT_EQ(Alpha(game->GetPart(3).GetColourSprite(Blue)), 1.0f);
    // A frame lasts 0.1 seconds and adds 1.5 * 0.1 = 0.15, so six frames give 0.9. The seventh
    // would reach 1.05 and stops at 1.
    for (int frame = 0; frame < 6; ++frame) Frame(*game);
    EXPECT_NEAR(Alpha(red1), 0.9f, 1e-5f);
    Frame(*game);
    EXPECT_EQ(Alpha(red1), 1.0f);
}

TEST_F(ColorMapTest, TheChosenLampBrightensAndTheOthersFadeToATenth) {
    auto game = NewGame();
    Choose(*game, Green);
    // The click's own frame already fades: green goes from 0.15 to 0.3, while red would fall to 0
    // and is held at 0.1.
    EXPECT_NEAR(game->GetLamp(Green)->ownAlpha, 0.3f, 1e-5f);
    EXPECT_NEAR(game->GetLamp(Red)->ownAlpha, 0.1f, 1e-5f);
    // Six more steps would take green from 0.3 to 1.2, so it must stop at full alpha.
    for (int frame = 0; frame < 6; ++frame) Frame(*game);
    EXPECT_EQ(game->GetLamp(Green)->ownAlpha, 1.0f);
    Choose(*game, Green);
    EXPECT_EQ(game->GetSelected(), kNone);
    // Dropping the choice takes effect in the same frame, so the lamp loses one step at once: 1 -
    // 0.15 = 0.85.
    EXPECT_NEAR(game->GetLamp(Green)->ownAlpha, 0.85f, 1e-5f);
    // Five frames bring 0.85 down to 0.1; the other five show that the lamp stays there.
    for (int frame = 0; frame < 10; ++frame) Frame(*game);
    for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(game->GetLamp(c)->ownAlpha, 0.1f);
}

TEST_F(ColorMapTest, OneClickActsOnOneThing) {
    auto game = NewGame();
    Choose(*game, Yellow);
    // Parts 1 and 2 overlap between x 56 and 60: the lower number takes it.
    ClickAt(*game, Kestrix::Vector2(58.0f, 40.0f));
    EXPECT_EQ(game->GetPart(0).GetColour(), Yellow);
    EXPECT_EQ(game->GetPart(1).GetColour(), kNone);
    EXPECT_EQ(world.SoundsAsked(Gameplay::kColouringSound), 1u);

    // A lamp over a part takes the click; the part stays as it was.
    auto other = world.scene.MakeScene(ChartScene("", false, true), "data/scenes/lamp_on_part/scene.xml");
    other->Start();
    QuestEngine::MiniGameContext context = world.Context("chart", "chart");
    // Only the scene is swapped; the rest of the context still belongs to the world, so both
    // games' sounds land in the same log.
    context.hostScene = other.get();
    Gameplay lampFirst(context);
    ClickAt(lampFirst, PartCentre(1));
    // Refresh goes through the lamps before the parts, so the red lamp uses up the click and part
    // 1 never sees it.
    EXPECT_EQ(lampFirst.GetSelected(), Red);
    EXPECT_EQ(lampFirst.GetPart(0).GetColour(), kNone);
    // One button sound comes from choosing yellow in the first game and one from this lamp; the
    // colouring count stays at the first game's one.
    EXPECT_EQ(world.SoundsAsked(Gameplay::kButtonSound), 2u);
    EXPECT_EQ(world.SoundsAsked(Gameplay::kColouringSound), 1u);
}

// The solver on the loft's sky chart of the sample data, whose close-up
// hears the completion event.
TEST(ColorMapSolverTest, TheSolutionColouredByHandCompletesWithoutTheSkipVariable) {
    MiniGameTests::SamplePuzzle<Gameplay> sample({"jx_loft", "jx_loft_sub_chart", "sky_regions"}, KX_SAMPLE_DATA_ROOT);
    ASSERT_NE(sample.Open(), nullptr);
    MiniGameTests::MiniGameWorld& world = sample.world;
    MiniGameTests::ManagedGame<Gameplay>& level = *sample.level;
    const auto run = MiniGameTests::PlaySolver<Gameplay>(level, "color_map");
    ASSERT_TRUE(run.solved);
    Gameplay* game = level.Open();
    ASSERT_NE(game, nullptr);
    // A win by clicks does not itself colour anything, so these colours are the ones the solver's
    // clicks left.
    for (int n = 0; n < Gameplay::kPartCount; ++n) EXPECT_EQ(game->GetPart(n).GetColour(), Gameplay::kSolution[size_t(n)]);
    // Refresh passes its own skipped flag on to the base class, and that flag is still false when
    // the last part is coloured.
    EXPECT_FALSE(game->WasSkipped());
    EXPECT_FALSE(game->HasOwnCursor());
    // The completion variables are read after one more step, which gives the close-up its turn to
    // hear the event.
    level.Step();
    EXPECT_EQ(world.variables.GetVar("_complete_mini_game-sky_regions"), "1");
    EXPECT_EQ(world.variables.GetVar("sky_regions_done"), "1");
    // Winning by clicks goes straight to the base class's Complete and so bypasses the code that
    // sets this variable.
    EXPECT_EQ(world.variables.GetVar(Gameplay::kSkipVariable), "");
    // A refused region would have stopped the solver; nothing went wrong on the way.
    for (const std::wstring& error : world.scene.Messages(Kestrix::MessageError)) ADD_FAILURE() << Kestrix::ToNarrow(error);
}

TEST_F(ColorMapTest, ASkipShowsTheWholeSolutionAndSetsItsVariable) {
    auto game = NewGame();
    Colour(*game, 30, Red);  // not the solution's colour
    game->Complete(true);
    EXPECT_TRUE(game->IsCompleted());
    EXPECT_TRUE(game->WasSkipped());
    EXPECT_FALSE(game->HasOwnCursor());
    EXPECT_EQ(world.variables.GetVar(Gameplay::kSkipVariable), "1");
    EXPECT_EQ(Colours(*game), std::vector<int32_t>(Gameplay::kSolution.begin(), Gameplay::kSolution.end()));
    // A skip shows its colours without a fade: the solution's picture is at full alpha at once and
    // the other three, including the red clicked on part 30, are hidden.
    for (int n = 0; n < 30; ++n)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(Alpha(game->GetPart(n).GetColourSprite(c)), c == Gameplay::kSolution[size_t(n)] ? 1.0f : 0.0f);
    // No input after the skip.
    ClickAt(*game, PartCentre(1));
    // Red is still chosen from the earlier click, but Refresh returns at once after a skip, so the
    // part keeps its solution colour.
    EXPECT_EQ(game->GetPart(0).GetColour(), Gameplay::kSolution[0]);
}

TEST_F(ColorMapTest, TheStreamHoldsTheThirtyColours) {
    auto game = NewGame();
    std::vector<uint8_t> fresh;
    // An uncoloured part is stored as 100, hexadecimal 64, so a fresh map takes 30 * 4 = 120
    // bytes.
    for (int n = 0; n < 30; ++n) fresh.insert(fresh.end(), {0x64, 0, 0, 0});
    EXPECT_EQ(MiniGameTests::SavedStream(*game), fresh);

    // Three different colours cannot clash, so none of these clicks is refused whichever parts
    // touch.
    Colour(*game, 1, Blue);
    Colour(*game, 7, Yellow);
    Colour(*game, 30, Green);
    std::vector<int32_t> colours(30, kNone);
    colours[0] = Blue;
    colours[6] = Yellow;
    colours[29] = Green;
    const std::vector<uint8_t> mid = MiniGameTests::SavedStream(*game);
    EXPECT_EQ(mid, ColourBytes(colours));

    auto restored = NewGame();
    MiniGameTests::RestoreStream(*restored, mid);
    EXPECT_FALSE(world.scene.Logged(Kestrix::MessageError, L"refused"));
    EXPECT_EQ(Colours(*restored), colours);
    // Saving the restored game must give the same bytes again, so that repeated saving and loading
    // changes nothing.
    EXPECT_EQ(MiniGameTests::SavedStream(*restored), mid);
    EXPECT_EQ(Alpha(restored->GetPart(6).GetColourSprite(Yellow)), 1.0f);

    // A stored clash keeps the colour restored first.
    std::vector<int32_t> clash(30, kNone);
    clash[0] = Red;
    clash[1] = Red;
    auto clashed = NewGame();
    // Accept checks only the range of the values, so this record passes. Part 1 is coloured first,
    // and part 2 is then refused by its neighbour and stays without colour.
    MiniGameTests::RestoreStream(*clashed, ColourBytes(clash));
    EXPECT_EQ(clashed->GetPart(0).GetColour(), Red);
    EXPECT_EQ(clashed->GetPart(1).GetColour(), kNone);
}

TEST_F(ColorMapTest, DamagedStreamsAreRefusedAndTheMapStaysFresh) {
    // The solution is the base because all its values are valid and free of clashes, which leaves
    // the one changed value as the reason for a refusal.
    std::vector<int32_t> good(Gameplay::kSolution.begin(), Gameplay::kSolution.end());
    auto with = [&](size_t part, int32_t colour) {
        std::vector<int32_t> colours = good;
        colours[part] = colour;
        return ColourBytes(colours);
    };
    const std::vector<uint8_t> bytes = ColourBytes(good);
    // The four values lie just outside what is allowed, or inside the gap between 3 and 100. 5 is
    // refused although a fresh game's selection holds it, because it is never a part's colour.
    const std::vector<MiniGameTests::DamagedStream> cases = MiniGameTests::FramingDamage(bytes, {
        {"colour 4", with(3, 4), L"rejects a value"},
        {"colour 5, the fresh selection", with(0, 5), L"rejects a value"},
        {"colour -1", with(29, -1), L"rejects a value"},
        {"colour 101", with(12, 101), L"rejects a value"},
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        world.scene.ClearLog();
        auto game = NewGame();
        MiniGameTests::RestoreStream(*game, c.bytes);
        EXPECT_TRUE(world.scene.Logged(Kestrix::MessageError, L"Saved state of mini game 'chart' refused"));
        EXPECT_TRUE(world.scene.Logged(Kestrix::MessageError, c.reason));
        // With -1 in the last place, 29 valid colours come before it; none may remain, which holds
        // because Accept checks all values before colouring.
        EXPECT_EQ(Colours(*game), std::vector<int32_t>(30, kNone));
    }
}

TEST_F(ColorMapTest, AMissingLayerEndsTheGameNamingIt) {
    // The names cover a lamp, an area and colour pictures, among them the first and the last part,
    // so each of the constructor's lookups is tried.
    for (const char* missing : {"lamp_blue_02", "part_s_01", "part_yellow_30", "part_green_15"}) {
        SCOPED_TRACE(missing);
        const std::string file = std::string("data/scenes/") + missing + "/scene.xml";
        EXPECT_EQ(MiniGameTests::AbortOverScene<Gameplay>(world, ChartScene(missing, false), file, "chart", "chart"),
                  MiniGameTests::MissingLayerText("chart", missing));
    }
}

}  // namespace ColorMapTesting
