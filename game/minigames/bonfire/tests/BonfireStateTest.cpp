// The bonfire's saved stream, a closing game's, the streams it refuses and
// a missing layer.

#include "game/minigames/bonfire/tests/BonfireWorld.h"

#include <gtest/gtest.h>

namespace BonfireTesting {

// The expected bytes are put together field by field in the order of SavedRecord::Sync, so a
// changed order fails here.
TEST_F(BonfireTest, TheStreamHoldsTheBoardAndEachPiece) {
    auto game = NewGame();
    EXPECT_EQ(MiniGameTests::SavedStream(*game), FreshBytes());
    // 100 bytes of cells, six pieces of 60 (look 4, mask 36, position 8, angle 4, hit area 8) and
    // two one-byte flags.
    EXPECT_EQ(MiniGameTests::SavedStream(*game).size(), 462u);

    Frames(*game, 3);
    Lift(*game, T);
    DropOn(*game, 1, 2);
    Lift(*game, L);
    TurnWithRightButton(*game);
    Move(*game, Kestrix::Vector2(100.0f, 450.0f));
    // Saved while "l" is held: it goes back off the board, turned.
    const std::vector<uint8_t> mid = MiniGameTests::SavedStream(*game);
    std::vector<uint8_t> expected;
    std::array<int32_t, 25> occupancy{};
    // A cell's index is row * 5 + column, so the centre (1, 2) is 11, with 6 above, 10 to its left
    // and 16 below. T + 1 is stored, as 0 means empty.
    for (int cell : {6, 10, 11, 16}) occupancy[size_t(cell)] = T + 1;
    for (int32_t cell : occupancy) Int(expected, cell);
    const Kestrix::Vector2 zero(0.0f, 0.0f);
    for (int type = 0; type < 6; ++type) {
        const Mask& mask = Piece::kMasks[size_t(type)];
        // The hit area's corner lies 96, one and a half cells of 64, left of and below the centre.
        // The "l" was carried but never laid, so it has the last cursor point as position and a
        // hit area still at zero.
        if (type == T)
            Record(expected, 3, mask, CellCentre(1, 2), 0.0f, CellCentre(1, 2) - Kestrix::Vector2(96.0f, 96.0f));
        else if (type == L)
            Record(expected, 0, Mask{0, 0, 0, 1, 1, 0, 0, 1, 0}, Kestrix::Vector2(100.0f, 450.0f), -1.5707964f, zero);
        else
            Record(expected, 0, mask, zero, 0.0f, zero);
    }
    expected.push_back(0);
    expected.push_back(0);
    EXPECT_EQ(mid, expected);

    auto restored = NewGame();
    MiniGameTests::RestoreStream(*restored, mid);
    EXPECT_FALSE(world.scene.Logged(Kestrix::MessageError, L"refused"));
    // Saving again must give the same bytes, so Restore may not shift the hit area or lose the
    // turn.
    EXPECT_EQ(MiniGameTests::SavedStream(*restored), mid);
    EXPECT_EQ(restored->GetHeld(), nullptr);
    EXPECT_EQ(restored->GetPiece(L).GetLook(), 0);
    EXPECT_EQ(restored->GetBoard().occupancy, occupancy);
    EXPECT_EQ(Alpha(restored->GetPiece(T).GetLookSprite(3)), 1.0f);
    EXPECT_EQ(Alpha(restored->GetPiece(T).GetLookSprite(6)), 0.0f);
    // The restored "t" is lifted by its cells as before.
    Frames(*restored, 3);
    Move(*restored, CellCentre(1, 2));
    Move(*restored, CellCentre(1, 2), true);
    EXPECT_EQ(restored->GetHeld(), &restored->GetPiece(T));
    EXPECT_EQ(std::count(restored->GetBoard().occupancy.begin(), restored->GetBoard().occupancy.end(), 0), 25);
}

TEST_F(BonfireTest, AClosingGamesStreamComesBackClosing) {
    auto game = NewGame();
    Frames(*game, 3);
    // The skip first fades the pieces out and then lays the solution; the full board below shows
    // that five frames get past that step.
    game->Complete(true);
    Frames(*game, 5);
    ASSERT_EQ(game->GetBoard().occupancy, kSolved);
    // Saved while the closing looks fade in: they are written as resting.
    const std::vector<uint8_t> closing = MiniGameTests::SavedStream(*game);
    // Byte 100 is the first piece's look, straight after the 25 cells. It is 0 although the piece
    // has cells on the board, which Accept allows in a finished game.
    EXPECT_EQ(closing[100], 0);
    EXPECT_EQ(closing[460], 1);
    EXPECT_EQ(closing[461], 1);
    auto restored = NewGame();
    MiniGameTests::RestoreStream(*restored, closing);
    EXPECT_FALSE(world.scene.Logged(Kestrix::MessageError, L"refused"));
    EXPECT_TRUE(restored->IsFinished());
    EXPECT_EQ(restored->GetBoard().occupancy, kSolved);
    // The restored game fades out and in again before it completes; the bound makes a stalled
    // closing fail instead of hanging.
    for (int frame = 0; frame < 8 && !restored->IsCompleted(); ++frame) Frame(*restored);
    EXPECT_TRUE(restored->IsCompleted());
    EXPECT_TRUE(restored->WasSkipped());
    EXPECT_EQ(Alpha(restored->GetPiece(G).GetLookSprite(5)), 1.0f);
}

TEST_F(BonfireTest, DamagedStreamsAreRefusedAndTheBoardStaysFresh) {
    const std::vector<uint8_t> good = FreshBytes();
    auto with = [&](size_t offset, int32_t value) {
        return MiniGameTests::WithInt32(good, offset, value);
    };
    // The "t" is the second piece, so one record of 60 bytes precedes its own. Its mask starts 4
    // bytes in, and mask cell 0 is empty, so a 1 written there makes five cells.
    const size_t tRecord = 100 + 60;
    const std::vector<MiniGameTests::DamagedStream> cases = MiniGameTests::FramingDamage(good, {
        {"occupancy 7", with(0, 7), L"rejects a value"},
        {"occupancy -1", with(4, -1), L"rejects a value"},
        {"look 7", with(tRecord, 7), L"rejects a value"},
        {"look -1", with(tRecord, -1), L"rejects a value"},
        {"a mask cell of 2", with(tRecord + 8, 2), L"rejects a value"},
        {"a mask with a cell too many", with(tRecord + 4, 1), L"rejects a value"},
        {"cells of a piece resting off the board", with(0, T + 1), L"rejects a value"},
        {"a piece on the board without its cells", with(tRecord, 3), L"rejects a value"},
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Otherwise a message left by the case before could satisfy the checks.
        world.scene.ClearLog();
        auto game = NewGame();
        MiniGameTests::RestoreStream(*game, c.bytes);
        EXPECT_TRUE(world.scene.Logged(Kestrix::MessageError, L"Saved state of mini game 'mosaic' refused"));
        EXPECT_TRUE(world.scene.Logged(Kestrix::MessageError, c.reason));
        EXPECT_EQ(MiniGameTests::SavedStream(*game), good);
        EXPECT_EQ(game->GetPiece(T).GetLook(), 0);
    }
}

TEST_F(BonfireTest, AMissingLayerEndsTheGameNamingIt) {
    // Covers each constructor that asks for layers: the game's, the rotate button's and the
    // piece's.
    for (const char* missing : {"cell_placeholder", "button_02", "g_shadow", "t_on_03", "z_01"}) {
        SCOPED_TRACE(missing);
        const std::string file = std::string("data/scenes/") + missing + "/scene.xml";
        EXPECT_EQ(MiniGameTests::AbortOverScene<Gameplay>(world, MosaicScene(missing, false), file, "mosaic", "mosaic"),
                  MiniGameTests::MissingLayerText("mosaic", missing));
    }
}

}  // namespace BonfireTesting
