/*
 * Follows a kept board through its bytes and back: a game fills a state, the state is written to a
 * file, a second state reads the file and a newly opened game loads it. Boards are compared by
 * their tile records, with separate checks for what the records leave out. Damaged bytes are tried
 * at two gates, the reading of the file and the loading of a state by the game, and at both the
 * new board must stay as it was dealt.
 */
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/core/math/Random.h"
#include "game/mahjong/MahjongState.h"
#include "game/mahjong/tests/MahjongGameWorld.h"
#include "tools/testsupport/ByteWriter.h"
#include "tools/testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <tuple>

namespace TheGame {
namespace Mahjong {
namespace {

using MahjongTests::BoardWorld;
using MahjongTests::Keep;
using MahjongTests::KeptBoard;
using MahjongTests::XY;
using TestSupport::ByteWriter;

using RecordKey = std::tuple<int32_t, int32_t, int32_t, int32_t, int32_t>;

// Tuples give the records equality and order of fields in one step. The order of the tiles is
// kept, so two boards with the same tiles in another order compare as different.
std::vector<RecordKey> Keys(const BoardRecord& kept) {
    std::vector<RecordKey> keys;
    for (const TileRecord& r : kept.tiles) keys.emplace_back(r.layer, r.blockIndex, r.type, r.px, r.py);
    return keys;
}

// Appends one tile as five 32-bit values, 20 bytes, in the order the file keeps them. It returns
// the writer it was given, so calls can be chained.
ByteWriter& Record(ByteWriter& bytes, int32_t layer, int32_t block, int32_t type, int32_t px, int32_t py) {
    return bytes.I32(layer).I32(block).I32(type).I32(px).I32(py);
}

// A file of two tile records, no waiting tiles, the board in play.
std::string TwoTiles(const TileRecord& a, const TileRecord& b) {
    ByteWriter bytes;
    bytes.U32(2);
    Record(bytes, a.layer, a.blockIndex, a.type, a.px, a.py);
    Record(bytes, b.layer, b.blockIndex, b.type, b.px, b.py);
    return bytes.U32(0).I32(Playing).data;
}

class MahjongStateTest : public ::testing::Test {
protected:
    // The body runs after the members are built, so the seed governs the games a test opens and
    // not the building of `board`.
    MahjongStateTest() { Kestrix::SetRandomSeed(1235); }

    std::wstring Path(const std::string& name) const { return Kestrix::FromUtf8(folder.File(name)); }

    std::unique_ptr<MahjongState> Saved(const Gameplay& game) const {
        auto state = std::make_unique<MahjongState>();
        game.SaveState(*state);
        return state;
    }

    // Clicks both hinted tiles, then runs four frames of 0.25, one second, for the pair to land in
    // the waiting row. A failed ASSERT leaves only this helper, and the calling test goes on.
    void PlayHintedPair(Gameplay& game) {
        std::vector<QuestEngine::AlternativeHintTarget> hints;
        game.GetHintTargets(hints);
        ASSERT_EQ(hints.size(), 2u);
        for (const auto& hint : hints) board.ClickAt(game, hint.x + 28.0f, hint.y + 34.0f);
        for (int i = 0; i < 4; ++i) board.Frame(game, 0.25f);
    }

    BoardWorld board;
    TestSupport::TempDir folder;
};

TEST_F(MahjongStateTest, AnEmptyBoardIsTwelveBytes) {
    auto game = board.Open(MahjongTests::PlainBoard());
    game->SetItemCount(0);
    for (int i = 0; i < 3; ++i) board.Frame(*game, 1.0f);
    ASSERT_TRUE(game->IsFinished());
    Saved(*game)->Save(Path("ho_alternative_state_room.hst"));
    // Tile count, waiting count and play state take four bytes each, with no records between them:
    // 4 + 4 + 4 = 12.
    EXPECT_EQ(folder.Read("ho_alternative_state_room.hst"), ByteWriter().U32(0).U32(0).I32(Playing).data);
}

// The settling belongs to loading, not saving: the file still says PairFlying, while the game that
// loads it reports Playing.
TEST_F(MahjongStateTest, APairInFlightIsKeptAndComesBackSettledInTheRow) {
    BoardRecord pair;
    pair.tiles = {TileRecord{0, 0, 3, 0, 0}, TileRecord{0, 1, 3, 2, 0}};
    pair.waitingTypes = {5, 5};
    pair.playState = PairFlying;
    MahjongState written;
    Keep(written, pair);
    written.Save(Path("pair.hst"));
    ByteWriter expected;
    expected.U32(2);
    Record(expected, 0, 0, 3, 0, 0);
    Record(expected, 0, 1, 3, 2, 0);
    // The waiting types follow their own count, and the play state comes last: 4 + 2 * 20 + 4 + 2
    // * 4 + 4 = 60 bytes.
    expected.U32(2).I32(5).I32(5).I32(PairFlying);
    ASSERT_EQ(folder.Read("pair.hst"), expected.data);

    MahjongState read;
    read.Load(Path("pair.hst"));
    ASSERT_TRUE(read.holdsState);
    EXPECT_EQ(Keys(KeptBoard(read)), Keys(pair));
    EXPECT_EQ(KeptBoard(read).waitingTypes, pair.waitingTypes);
    auto game = board.Open(MahjongTests::PlainBoard());
    game->LoadState(read);
    // One item left of twenty pairs: three pairs an item, nothing removed.
    game->SetItemCount(1);
    EXPECT_TRUE(game->IsThreePairMode());
    EXPECT_EQ(game->GetPlayState(), Playing);
    ASSERT_EQ(game->GetWaitingRow().size(), 2u);
    // No frame has run since the load, so the tiles must be put in their places at once. The
    // second stands 70 to the right of the first: 262 + 70 = 332.
    EXPECT_EQ(XY(game->GetWaitingRow()[0]->GetPosition()), std::make_pair(262.0f, -100.0f));
    EXPECT_EQ(XY(game->GetWaitingRow()[1]->GetPosition()), std::make_pair(332.0f, -100.0f));
    EXPECT_EQ(game->GetWaitingRow()[1]->type, 5);
    ASSERT_EQ(game->GetLayers().size(), 1u);
    EXPECT_EQ(game->GetLayers()[0]->tiles.size(), 2u);
    // Restored tiles keep their own depths for the click mask and the lock.
    EXPECT_EQ(game->GetLayers()[0]->tiles[1]->GetClickMask()->GetControl()->GetDepth(), 2);
}

TEST_F(MahjongStateTest, AHalfPlayedBoardComesBackAsItWasKept) {
    auto game = board.Open(MahjongTests::PlainBoard());
    board.Frame(*game);
    PlayHintedPair(*game);
    PlayHintedPair(*game);
    // Two pairs make up an item on this board. Flying it off empties the row of those four tiles,
    // so the third pair alone is waiting when the board is saved.
    ASSERT_TRUE(game->HasFoundItem());
    game->FlyFoundItemTo(0.0f, 0.0f);
    for (int i = 0; i < 4; ++i) board.Frame(*game, 0.25f);
    PlayHintedPair(*game);
    ASSERT_EQ(game->GetPlayState(), Playing);
    const std::unique_ptr<MahjongState> saved = Saved(*game);
    const BoardRecord kept = KeptBoard(*saved);
    // Three pairs gone from 40 tiles leave 40 - 6 = 34.
    ASSERT_EQ(kept.tiles.size(), 34u);
    ASSERT_EQ(kept.waitingTypes.size(), 2u);
    // Records go from the top layer down.
    EXPECT_EQ(kept.tiles.front().layer, 1);
    saved->Save(Path("half.hst"));
    // Count, 34 records of 20 bytes, waiting count, two waiting types and play state: 4 + 680 + 4
    // + 8 + 4 = 700.
    EXPECT_EQ(folder.Read("half.hst").size(), 4u + 34u * 20u + 4u + 2u * 4u + 4u);

    MahjongState read;
    read.Load(Path("half.hst"));
    ASSERT_TRUE(read.holdsState);
    auto again = board.Open(MahjongTests::PlainBoard());
    again->LoadState(read);
    // The restored game is saved again without a frame in between, so any difference comes from
    // the load or the save.
    const BoardRecord restored = KeptBoard(*Saved(*again));
    EXPECT_EQ(Keys(restored), Keys(kept));
    EXPECT_EQ(restored.waitingTypes, kept.waitingTypes);
    EXPECT_EQ(restored.playState, kept.playState);
    // Records hold grid places only, so the positions of the tiles themselves are checked apart.
    for (const auto& layer : again->GetLayers())
        for (const auto& tile : layer->tiles)
            EXPECT_EQ(XY(tile->GetPosition()), XY(BoardPosition(tile->px, tile->py, tile->layer)));
}

TEST_F(MahjongStateTest, DamagedFilesAreRefusedWholeAndTheBoardIsDealtFresh) {
    // Gives a new writer at each call, since every case appends its own tail. It stops after the
    // two records, at 4 + 40 = 44 bytes, with the waiting count and play state still to come.
    auto valid = [] {
        ByteWriter bytes;
        bytes.U32(2);
        Record(bytes, 0, 0, 3, 0, 0);
        Record(bytes, 1, 0, 3, 4, 0);
        return bytes;
    };
    // `what` is a piece of text that both refusals, the file's and the game's, must contain. The
    // truncated case has 44 bytes and a waiting count, 48 in all, cut to 47, so reading fails
    // within that count. In odd_face a single tile of face 4 waits without a second one.
    const struct {
        const char* name;
        std::string bytes;
        const wchar_t* what;
    } cases[] = {
        {"truncated", valid().U32(0).data.substr(0, 47), L"Failed to read"},
        {"huge_count", ByteWriter().U32(0xFFFFFFFFu).data, L"count"},
        {"huge_waiting", valid().U32(0x40000000u).I32(0).data, L"count"},
        {"negative_layer", TwoTiles({-1, 0, 3, 0, 0}, {0, 0, 3, 2, 0}), L"layer -1"},
        {"type_20", TwoTiles({0, 0, 20, 0, 0}, {0, 1, 20, 2, 0}), L"type 20"},
        {"odd_face", valid().U32(1).I32(4).I32(0).data, L"partner"},
        {"far", TwoTiles({0, 0, 3, 65, 0}, {0, 1, 3, 2, 0}), L"65"},
        {"one_place", TwoTiles({0, 0, 3, 2, 2}, {0, 1, 3, 2, 2}), L"one place"},
        {"state_4", valid().U32(0).I32(4).data, L"play state 4"},
        {"trailing", valid().U32(0).I32(0).U8(0).data, L"bytes after"},
    };
    auto fresh = board.Open(MahjongTests::PlainBoard());
    // The reference for every case: a board opened from the same layout with no state loaded.
    const std::vector<RecordKey> dealt = Keys(KeptBoard(*Saved(*fresh)));
    for (const auto& c : cases) {
        const std::string name = std::string(c.name) + ".hst";
        folder.Write(name, c.bytes);
        // Cleared just before the load, so exactly one error can be asked for.
        board.world.ClearLog();
        MahjongState state;
        state.Load(Path(name));
        EXPECT_FALSE(state.holdsState) << c.name;
        const std::vector<std::wstring> errors = board.world.Messages(Kestrix::MessageError);
        ASSERT_EQ(errors.size(), 1u) << c.name;
        EXPECT_NE(errors[0].find(Kestrix::FromUtf8(name)), std::wstring::npos) << Kestrix::ToUtf8(errors[0]);
        EXPECT_NE(errors[0].find(c.what), std::wstring::npos) << Kestrix::ToUtf8(errors[0]);
        auto game = board.Open(MahjongTests::PlainBoard());
        // A state that holds nothing must leave the dealt board alone.
        game->LoadState(state);
        EXPECT_EQ(Keys(KeptBoard(*Saved(*game))), dealt) << c.name;
        EXPECT_EQ(game->GetTileCount(), 40) << c.name;

        // The same bytes held in a state are refused by the game itself.
        MahjongState held;
        // Filling the bytes by hand goes round the check made on reading a file, so the game's own
        // check is the one that answers.
        held.bytes.assign(c.bytes.begin(), c.bytes.end());
        held.holdsState = true;
        auto direct = board.Open(MahjongTests::PlainBoard());
        // Cleared after the board is opened, so only messages from LoadState are counted.
        board.world.ClearLog();
        direct->LoadState(held);
        const std::vector<std::wstring> refused = board.world.Messages(Kestrix::MessageError);
        ASSERT_EQ(refused.size(), 1u) << c.name;
        EXPECT_NE(refused[0].find(L"the kept board is refused"), std::wstring::npos) << Kestrix::ToUtf8(refused[0]);
        EXPECT_NE(refused[0].find(c.what), std::wstring::npos) << Kestrix::ToUtf8(refused[0]);
        EXPECT_EQ(Keys(KeptBoard(*Saved(*direct))), dealt) << c.name;
    }
    // A valid file of the same bytes is taken.
    folder.Write("valid.hst", valid().U32(0).I32(0).data);
    MahjongState state;
    state.Load(Path("valid.hst"));
    EXPECT_TRUE(state.holdsState);
    EXPECT_EQ(KeptBoard(state).tiles.size(), 2u);
}

}  // namespace
}  // namespace Mahjong
}  // namespace TheGame
