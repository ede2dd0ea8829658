#pragma once
// The bonfire on a small scene of its own: the board's cells, the pieces'
// rest places, the saved stream written by hand and the solved board.

#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/core/math/Matrix4.h"
#include "engine/gui/GUIWindow.h"
#include "game/minigames/bonfire/Gameplay.h"
#include "engine/core/Require.h"
#include "gametools/Sprite2D.h"
#include "gametools/SpriteManager.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/layers/SceneLayer.h"
#include "tools/testsupport/OpenGLRequired.h"
#include "tools/testsupport/Picture.h"
#include "tools/testsupport/engine/AbortText.h"
#include "tools/testsupport/minigames/GameStreams.h"
#include "tools/testsupport/minigames/MiniGameWorld.h"
#include "tools/testsupport/minigames/SampleCloseUp.h"
#include "tools/testsupport/minigames/SolverRun.h"
#include "tools/testsupport/quest/ThisFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace BonfireTesting {

using Board = TheGame::Bonfire::Board;
using Gameplay = TheGame::Bonfire::Gameplay;
using Mask = TheGame::Bonfire::Mask;
using Piece = TheGame::Bonfire::Piece;

enum Type { Z, T, L, P, O, G };

constexpr float kCell = 64.0f;
// The placeholder's lower-left corner: the board spans 192..512 by 96..416.
constexpr float kBoardX = 192.0f;
constexpr float kBoardY = 96.0f;

// Where piece `type` rests off the board: three on each side.
inline Kestrix::Vector2 RestAt(int type) {
    return Kestrix::Vector2(type < 3 ? 16.0f : 528.0f, 16.0f + 112.0f * float(type % 3));
}

inline std::string At(const Kestrix::Vector2& at) {
    return "position='" + std::to_string(int(at.x)) + " " + std::to_string(int(at.y)) + "'";
}

// `missing` leaves one layer out.
inline std::string MosaicScene(const std::string& missing = "", bool script = true) {
    std::string layers = "<mosaic size='64 64' position='0 0'/>";
    auto add = [&](const std::string& name, const std::string& attributes) {
        if (name != missing) layers += "<" + name + " " + attributes + "/>";
    };
    add("cell_placeholder", "size='64 64' position='192 96'");
    for (int n = 1; n <= 3; ++n) add("button_0" + std::to_string(n), "size='64 64' position='528 360'");
    for (int type = 0; type < 6; ++type) {
        const std::string piece = Piece::kNames[size_t(type)];
        add(piece + "_shadow", "size='96 96' " + At(RestAt(type) + Kestrix::Vector2(4.0f, -4.0f)));
        for (const char* look : {"_01", "_02", "_03"}) add(piece + look, "size='96 96' " + At(RestAt(type)));
        for (const char* look : {"_on_01", "_on_02", "_on_03"}) add(piece + look, "size='192 192'");
    }
    const std::string scripts = script ? "<scripts><script file_name='place.lua'/></scripts>" : "";
    return "<place><layers>" + layers + "</layers><maps/>" + scripts + "</place>";
}

const char* const kLevel = "<level><mini_games><mosaic type='bonfire'/></mini_games></level>";

inline SceneTests::WorldOptions MosaicOptions() { return MiniGameTests::WithSound(640, 480); }

inline Kestrix::Vector2 CellCentre(int column, int row) {
    return Kestrix::Vector2(kBoardX + kCell * float(column) + 32.0f, kBoardY + kCell * float(4 - row) + 32.0f);
}

// The stream's encodings, for bytes laid out by hand.
inline void Int(std::vector<uint8_t>& bytes, int32_t value) {
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(uint8_t(uint32_t(value) >> shift));
}
inline void Float(std::vector<uint8_t>& bytes, float value) {
    int32_t pattern = 0;
    std::memcpy(&pattern, &value, sizeof pattern);
    Int(bytes, pattern);
}
inline void Record(std::vector<uint8_t>& bytes, int32_t look, const Mask& mask, Kestrix::Vector2 position,
                   float angle, Kestrix::Vector2 hitArea) {
    Int(bytes, look);
    for (int32_t cell : mask) Int(bytes, cell);
    Float(bytes, position.x);
    Float(bytes, position.y);
    Float(bytes, angle);
    Float(bytes, hitArea.x);
    Float(bytes, hitArea.y);
}

inline std::vector<uint8_t> FreshBytes() {
    std::vector<uint8_t> bytes(100, 0);
    for (int type = 0; type < 6; ++type)
        Record(bytes, 0, Piece::kMasks[size_t(type)], Kestrix::Vector2(0.0f, 0.0f), 0.0f, Kestrix::Vector2(0.0f, 0.0f));
    bytes.push_back(0);
    bytes.push_back(0);
    return bytes;
}

const std::array<int32_t, 25> kSolved = {4, 4, 4, 3, 3, 4, 2, 4, 3, 1, 2, 2, 1, 1, 1, 6, 2, 1, 5, 5, 6, 6, 6, 5, 5};

class BonfireTest : public ::testing::Test {
protected:
    BonfireTest() : world(MosaicOptions()) {
        world.AddPlace(MosaicScene(), MiniGameTests::MiniGameWorld::CompletionCounter("mosaic"));
        world.SetLevel(kLevel);
    }

    std::unique_ptr<Gameplay> NewGame() { return std::make_unique<Gameplay>(world.Context("mosaic", "mosaic")); }

    void Frame(Gameplay& game) {
        world.Step();
        game.Refresh(false, QuestTests::ThisFrame());
    }
    void Frames(Gameplay& game, int count) {
        for (int i = 0; i < count; ++i) Frame(game);
    }
    // One frame with the cursor at `at`, MOUSE1 going down when `click`.
    void Move(Gameplay& game, const Kestrix::Vector2& at, bool click = false) {
        world.scene.Cursor(at.x, at.y, click, click);
        Frame(game);
        world.scene.Cursor(at.x, at.y);
    }
    Kestrix::Vector2 RestCentre(int type) const { return RestAt(type) + Kestrix::Vector2(48.0f, 48.0f); }
    // Hover the resting piece, then lift it.
    void Lift(Gameplay& game, int type) {
        Move(game, RestCentre(type));
        Move(game, RestCentre(type), true);
    }
    // Over the cell, then the drop.
    void DropOn(Gameplay& game, int column, int row) {
        Move(game, CellCentre(column, row));
        Move(game, CellCentre(column, row), true);
    }
    void TurnWithRightButton(Gameplay& game) {
        world.scene.Press("MOUSE2");
        Frame(game);
        world.scene.Press("MOUSE2", false, false);
    }
    float Alpha(const GameTools::Sprite2D* sprite) const { return sprite->GetControl()->ownAlpha; }
    // The piece lies on the board centred on the cell, with its hit cells there.
    void ExpectOnCell(const Gameplay& game, int type, int column, int row) {
        const Piece& piece = game.GetPiece(type);
        SCOPED_TRACE(piece.GetName());
        EXPECT_EQ(piece.GetPosition().x, CellCentre(column, row).x);
        EXPECT_EQ(piece.GetPosition().y, CellCentre(column, row).y);
        ASSERT_EQ(piece.GetHitCells().size(), size_t(Piece::CellCount(piece.GetMask())));
        const Kestrix::Vector2 first = piece.GetHitCells().front()->GetControl()->GetAbsolutePosition();
        EXPECT_GE(first.x, CellCentre(column, row).x - 96.0f);
        EXPECT_LE(first.x, CellCentre(column, row).x + 32.0f);
    }

    MiniGameTests::MiniGameWorld world;
};

}  // namespace BonfireTesting
