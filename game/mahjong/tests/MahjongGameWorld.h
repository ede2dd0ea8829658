#pragma once
// A scene world holding everything the mahjong board draws: the tile
// pictures, the burst, the click-mask pack over a 56 x 68 mask, and a
// background scene with the board layer at (100, 150), the two buttons and
// the "tarquell" layer. Boards come from layout texts written by the test.

#include "engine/core/FileFields.h"
#include "engine/gui/GUIWindow.h"
#include "game/mahjong/MahjongGameplay.h"
#include "game/mahjong/MahjongState.h"
#include "game/mahjong/tests/MahjongTestBoards.h"
#include "gametools/Sprite2D.h"
#include "gametools/xml/XMLNode.h"
#include "tools/testsupport/gametools/MaskedPack.h"
#include "tools/testsupport/scene/SceneTestWorld.h"
#include "tools/testsupport/quest/ThisFrame.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

namespace MahjongTests {

using TheGame::Mahjong::Gameplay;
using TheGame::Mahjong::Tile;

inline SceneTests::WorldOptions BoardOptions(SceneTests::Device device = SceneTests::Device::Recording) {
    SceneTests::WorldOptions options;
    options.device = device;
    options.width = 1024;
    options.height = 768;
    return options;
}

inline std::pair<float, float> XY(const Kestrix::Vector2& v) { return {v.x, v.y}; }

// The board a state's stream holds, read whole as the game reads it.
inline TheGame::Mahjong::BoardRecord KeptBoard(const QuestEngine::HoAlternativeMinigameState& state) {
    TheGame::Mahjong::BoardRecord kept;
    std::wstring fault;
    state.Read("kept board", [&](Kestrix::FieldArchive& archive) { fault = kept.ReadWhole(archive); });
    EXPECT_EQ(fault, L"");
    return kept;
}

// `kept` in the state's stream, as the game keeps its board.
inline void Keep(QuestEngine::HoAlternativeMinigameState& state, TheGame::Mahjong::BoardRecord kept) {
    state.Write("kept board", [&kept](Kestrix::FieldArchive& archive) { kept.Sync(archive); });
}

constexpr float kBoardX = 100.0f;
constexpr float kBoardY = 150.0f;

inline const char* BackgroundText() {
    return "<mahjong><layers><mahjong_base position='100 150'/>"
           "<background><right_button><shuffle_button type='button' position='1000 700' size='10 10'/>"
           "</right_button><close_button type='button' position='1000 740' size='10 10'/></background>"
           "<tarquell position='980 10' size='30 30'/></layers><maps/></mahjong>";
}

constexpr TestSupport::Rgb kBaseColour{90, 90, 90};
constexpr TestSupport::Rgb kLockColour{230, 40, 40};
inline TestSupport::Rgb FaceColour(int face) { return {10 * face, 200, 250 - 10 * face}; }

class BoardWorld {
public:
    explicit BoardWorld(SceneTests::Device device = SceneTests::Device::Recording) : world(BoardOptions(device)) {
        // Flat colours, and the parts that only tint or mark the tile clear,
        // so a frame can be composed from rectangles.
        world.AddMaterial("mahjong/base", Picture("base", 64, 128, kBaseColour));
        world.AddMaterial("mahjong/lock", Picture("lock", 32, 32, kLockColour));
        for (const char* name : {"locked", "selection", "shadow", "bang"})
            world.AddMaterial(std::string("mahjong/") + name, Picture(name, 64, 128, {0, 0, 0}, 0));
        for (int face = 0; face < 20; ++face) {
            world.AddMaterial("mahjong/block" + std::to_string(face),
                              Picture("block" + std::to_string(face), 64, 128,
                                      FaceColour(face)));
        }
        // The mask marks the tile's top face, 56 x 68 of the 64 x 128 picture,
        // so that neighbours' masks do not overlap.
        Kestrix::Shader* mask = world.AddMaterial("mahjong/mask", Picture("mask", 64, 128, {255, 255, 255}, 0));
        world.keeper->AddTexturePack("mahjong/layers", GametoolsTests::MaskedPack(mask, 64, 128, 56, 68).release());
        world.Write("data/mahjong/mahjong_background.xml", BackgroundText());
    }

    std::string Picture(const std::string& name, uint32_t width, uint32_t height, TestSupport::Rgb colour,
                        uint8_t alpha = 255) {
        TestSupport::Picture picture(width, height);
        picture.Fill(0, 0, width, height, colour);
        for (uint32_t i = 3; i < picture.rgba.size(); i += 4) picture.rgba[i] = alpha;
        return world.WritePicture("data/mahjong/tiles/" + name + ".png", picture);
    }

    // The board of "default.xml", or in extras mode of "extras\<name>.xml".
    std::unique_ptr<Gameplay> Open(const Board& board, const std::string& extras = std::string()) {
        if (extras.empty()) {
            world.Write("data/mahjong/layouts/default.xml", LayoutText(board));
            return std::make_unique<Gameplay>(nullptr, world.keeper.get(), world.textTool.get(), nullptr, nullptr,
                                              nullptr);
        }
        world.Write("data/mahjong/layouts/extras/" + extras + ".xml", LayoutText(board));
        GameTools::XMLNode<char> node("extras", nullptr);
        const std::string name = "extras\\" + extras + ".xml";
        node.AddAttribute("mahjong_layout_file_name", name.c_str());
        return std::make_unique<Gameplay>(nullptr, world.keeper.get(), world.textTool.get(), nullptr, nullptr, &node);
    }

    void Frame(Gameplay& game, float seconds = 0.1f) {
        world.BeginFrame(seconds);
        game.Refresh(false, QuestTests::ThisFrame());
        world.Cursor(0.0f, 0.0f, false, false);
    }

    // A click in the middle of the tile's top face, or on a point.
    void ClickAt(Gameplay& game, float x, float y) {
        world.Cursor(x, y, true, true);
        Frame(game, 0.0f);
    }
    void Click(Gameplay& game, const Tile& tile) {
        const Kestrix::Vector2 at = tile.GetBase()->GetScreenPosition();
        ClickAt(game, at.x + 28.0f, at.y + 34.0f);
    }

    SceneTests::SceneTestWorld world;
};

}  // namespace MahjongTests
