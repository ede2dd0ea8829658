/*
 * Builds the texts and files a treasury game needs and drives the game through them. The constants
 * describe one board, and Config and CablesScene turn them into XML, so tests can compute expected
 * values from the same numbers. The fixture writes config, place, level and sound before a test
 * body runs, and NewGame then builds a game on them. Tests call Cursor and then Frame to play, and
 * go through Save and Restored for the files on disk or Restore for positions handed over in
 * memory.
 */
#pragma once
// The treasury on a scene of its own: a board of five caps whose chains
// cross at the start, its config and the files of its saved state.

#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/gui/GUIWindow.h"
#include "game/minigames/treasury/Gameplay.h"
#include "game/minigames/treasury/TreasuryState.h"
#include "gametools/SoundLibrary.h"
#include "gametools/Sprite2D.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/layers/SceneLayer.h"
#include "tools/testsupport/ByteWriter.h"
#include "tools/testsupport/OpenGLRequired.h"
#include "tools/testsupport/Picture.h"
#include "tools/testsupport/TempDir.h"
#include "tools/testsupport/Wave.h"
#include "tools/testsupport/engine/AbortText.h"
#include "tools/testsupport/minigames/MiniGameWorld.h"
#include "tools/testsupport/minigames/SampleCloseUp.h"
#include "tools/testsupport/quest/ThisFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace TreasuryTesting {

using Kestrix::Vector2;
using ChainEnds = TheGame::TreasuryMinigame::ChainEnds;
using TheGame::TreasuryMinigame::ChainsCross;
using Gameplay = TheGame::TreasuryMinigame::Gameplay;
using Item = TheGame::TreasuryMinigame::Item;
using TreasuryState = TheGame::TreasuryMinigame::TreasuryState;

// An eighth is exact in binary, so frames add up without rounding: 4 make 0.5 s and 8 make 1 s.
constexpr float kFrame = 0.125f;
// Where cap_holder sits on the screen; cap positions count from here, so cap 0 at (50, 50) appears
// at (150, 100).
inline const Vector2 kBoardAt(100.0f, 50.0f);
// CablesScene writes this size out as '32 32', so the two must change together.
constexpr float kCapSize = 32.0f;
// kLevel names the same file with backslashes; keep both in step.
const char* const kConfigFile = "data/mini_games/cables/config.xml";

// Five caps; chains 0-2 and 1-3 cross, and moving cap 3 to the right of
// cap 2 untangles them.
inline const std::vector<Vector2> kStart = {{50, 50}, {250, 50}, {250, 250}, {50, 250}, {150, 400}};
// Caps 2 and 3 trade places, which turns the crossing diagonals 0-2 and 1-3 into the upright sides
// at x = 50 and x = 250.
inline const std::vector<Vector2> kFinal = {{50, 50}, {250, 50}, {50, 250}, {250, 250}, {150, 400}};
// The order matters: tests take the first two as the crossing ones and index 2 as the level chain
// 0-1.
inline const std::vector<std::pair<int, int>> kLinks = {{0, 2}, {1, 3}, {0, 1}, {2, 4}, {3, 4}};

// Cuts off fractions, so only whole coordinates come through unchanged.
inline std::string Pair(const Vector2& v) { return std::to_string(int(v.x)) + " " + std::to_string(int(v.y)); }

// The links_number follows the list passed in, so a faulty chain is the only thing wrong with such
// a config. Tests cut out pieces by their exact text, so quotes and spaces matter.
inline std::string Config(const std::vector<std::pair<int, int>>& links = kLinks, const std::string& extra = "") {
    std::string text = "<cables caps_number='" + std::to_string(kStart.size()) + "' links_number='" +
                       std::to_string(links.size()) + "'>";
    for (size_t i = 0; i < kStart.size(); ++i)
        text += "<cap" + std::to_string(i) + " position='" + Pair(kStart[i]) + "' final='" + Pair(kFinal[i]) + "'/>";
    for (size_t i = 0; i < links.size(); ++i)
        text += "<link" + std::to_string(i) + " caps='" + std::to_string(links[i].first) + " " +
                std::to_string(links[i].second) + "'/>";
    return text + extra + "</cables>";
}

// Leaves out the one layer named by `missing`. Only cap_holder, star_N, star_N/select and
// active_zone_go_back are recognised; another name, such as a star's highlight, gives the full
// scene without a word.
inline std::string CablesScene(const std::string& missing = "", bool script = true) {
    std::string caps;
    // Layers count from 1 while the config and the tests count caps from 0: star_3 is cap 2.
    for (size_t i = 1; i <= kStart.size(); ++i) {
        const std::string star = "star_" + std::to_string(i);
        if (star == missing) continue;
        caps += "<" + star + " size='32 32'>";
        if (star + "/select" != missing) caps += "<select size='32 32' position='0 0' visible='0'/>";
        caps += "<highlight size='32 32' position='0 0'/></" + star + ">";
    }
    std::string layers = "<cables size='8 8'/>";
    if (missing != "cap_holder")
        layers += "<cap_holder size='400 560' position='" + Pair(kBoardAt) + "'>" + caps + "</cap_holder>";
    if (missing != "active_zone_go_back") layers += "<active_zone_go_back size='40 40' position='900 700'/>";
    const std::string scripts = script ? "<scripts><script file_name='place.lua'/></scripts>" : "";
    return "<place><layers>" + layers + "</layers><maps/>" + scripts + "</place>";
}

// The function's name ends in the game's name from kLevel. The count is kept as text and starts
// from 0 while the variable holds no number.
const char* const kScript =
    "function ON_MINI_GAME_COMPLETE_cable_knots(scene)\n"
    "  local calls = scene:get_var('completions')\n"
    "  scene:set_var('completions', tostring((tonumber(calls) or 0) + 1))\n"
    "end\n";
// The name cable_knots also appears in kScript, in the contexts of NewGame and GameOn and in the
// save folder of Disk, so renaming it means changing them all.
const char* const kLevel =
    "<level><mini_games><cable_knots type='treasury_minigame'>"
    "<config config_file_name='data\\mini_games\\cables\\config.xml'/></cable_knots></mini_games></level>";

inline SceneTests::WorldOptions TreasuryOptions() { return SceneTests::GameScreen(); }

// Lowest byte first: 5 gives 05 00 00 00 and 100000 gives A0 86 01 00. The braces list single
// characters, so zero bytes are kept.
inline std::string Count(uint32_t n) { return std::string{char(n), char(n >> 8), char(n >> 16), char(n >> 24)}; }

// Little-endian float32 patterns of the coordinates the tests use.
inline std::string F(float value) {
    // Written out so that the expected bytes do not depend on the machine's own float layout. A
    // test that saves a new coordinate needs a new row.
    const struct {
        float value;
        const char* bytes;
    } patterns[] = {{50.0f, "\0\0\x48\x42"},  {150.0f, "\0\0\x16\x43"}, {250.0f, "\0\0\x7A\x43"},
                    {330.0f, "\0\0\xA5\x43"}, {400.0f, "\0\0\xC8\x43"}};
    // The explicit length keeps the zero bytes that would end a plain C string.
    for (const auto& p : patterns)
        if (p.value == value) return std::string(p.bytes, 4);
    ADD_FAILURE() << "no pattern for " << value;
    return std::string();
}

// Googletest builds a new fixture for every test, so a config overwritten in one test is back to
// normal in the next.
class TreasuryTest : public ::testing::Test {
protected:
    TreasuryTest() : world(TreasuryOptions()) {
        world.scene.Write(kConfigFile, Config());
        world.AddPlace(CablesScene(), kScript);
        world.SetLevel(kLevel);
        const std::string wave = world.scene.Write("data/audio/loop.wav", TestSupport::ShortWave());
        world.scene.soundLibrary->AddSound("sounds", 1, Gameplay::kChainMoveSound, wave, true, true, false);
    }

    // Reads the config as it is at the time of the call, so a test that wants another one writes
    // it first.
    std::unique_ptr<Gameplay> NewGame() { return std::make_unique<Gameplay>(world.Context("cable_knots", "cables")); }
    // A game on another scene, for the scenes that lack a layer.
    std::unique_ptr<Gameplay> GameOn(const std::string& sceneText) {
        // The game gets only a raw pointer to its scene, so the fixture keeps the scene alive.
        // Holding it by unique_ptr keeps that pointer valid when the vector grows.
        otherScenes.push_back(world.scene.MakeScene(sceneText, "data/scenes/other/scene.xml"));
        otherScenes.back()->Start();
        QuestEngine::MiniGameContext context = world.Context("cable_knots", "cables");
        context.hostScene = otherScenes.back().get();
        return std::make_unique<Gameplay>(context);
    }

    // The engine's frame: the scenes, the game, then the sounds carry out what was asked.
    void Frame(Gameplay& game) {
        world.Step(kFrame);
        game.Refresh(false, QuestTests::ThisFrame());
        world.scene.soundLibrary->Update();
        world.scene.engine.Sounds()->Update(true);
    }
    // The screen point of a place on the board.
    static Vector2 OnBoard(const Vector2& at) { return kBoardAt + at; }
    static Vector2 CentreOf(const Vector2& position) { return position + Vector2(kCapSize / 2, kCapSize / 2); }
    // Takes screen coordinates, so board places go through OnBoard first. `pressed` marks the
    // frame in which the button goes down, `down` that it is held.
    void Cursor(const Vector2& at, bool down, bool pressed = false) { world.scene.Cursor(at.x, at.y, down, pressed); }
    // Presses on cap's centre, drags so that its corner goes to `to`, and lets go.
    void Drag(Gameplay& game, int cap, const Vector2& to) {
        // Takes three frames: press, move, release. The cap jumps to `to` in one frame and may
        // still end elsewhere through the clamp or a push.
        Cursor(OnBoard(CentreOf(game.GetCaps()[cap]->position)), true, true);
        Frame(game);
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_EQ(game.GetState(), Gameplay::Dragging);
        ASSERT_EQ(game.GetHovered(), cap);
        Cursor(OnBoard(CentreOf(to)), true);
        Frame(game);
        Cursor(OnBoard(CentreOf(to)), false);
        Frame(game);
    }
    std::vector<Vector2> Positions(const Gameplay& game) const {
        std::vector<Vector2> out;
        for (const auto& cap : game.GetCaps()) out.push_back(cap->position);
        return out;
    }
    void ExpectPositions(const Gameplay& game, const std::vector<Vector2>& expected) const {
        const std::vector<Vector2> positions = Positions(game);
        // Stops here on a wrong count, so the loop cannot read past the shorter list.
        ASSERT_EQ(positions.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_FLOAT_EQ(positions[i].x, expected[i].x) << "cap " << i;
            EXPECT_FLOAT_EQ(positions[i].y, expected[i].y) << "cap " << i;
        }
    }
    std::wstring Folder() const { return Kestrix::FromUtf8(Disk("")); }
    // The same folder that tests fill through engine.Write with "jx/cable_knots/"; an empty name
    // gives the folder itself without a trailing slash.
    std::string Disk(const std::string& file) const {
        return world.scene.engine.DataPath() + "/jx/cable_knots" + (file.empty() ? "" : "/" + file);
    }
    void Save(const Gameplay& game) {
        auto state = game.CreateState();
        game.SaveState(*state);
        state->Save(Folder());
    }
    std::unique_ptr<Gameplay> Restored() {
        auto game = NewGame();
        auto state = game->CreateState();
        // LoadState follows whether or not the files were accepted; the tests of damaged files
        // rely on the board then keeping its start positions.
        state->Load(Folder());
        game->LoadState(*state);
        return game;
    }
    void Restore(Gameplay& game, const std::vector<Vector2>& positions) {
        // The game's stream: each cap's x and y.
        TestSupport::ByteWriter bytes;
        // Unlike the file, this stream has no count in front: five caps make 40 bytes.
        for (const Vector2& at : positions) bytes.F32(at.x).F32(at.y);
        TreasuryState state;
        state.bytes.assign(bytes.data.begin(), bytes.data.end());
        // Set by hand, since no Load runs here to fill in the flags.
        state.holdsState = true;
        state.skipAllowed = true;
        game.LoadState(state);
    }
    bool Playing(const char* sound) const { return world.scene.soundLibrary->GetState(sound) == 0; }

    MiniGameTests::MiniGameWorld world;
    // Declared after `world`, so these scenes are destroyed before the world they were made in.
    std::vector<std::unique_ptr<SceneTools::ScenePlayer>> otherScenes;
};

}  // namespace TreasuryTesting
