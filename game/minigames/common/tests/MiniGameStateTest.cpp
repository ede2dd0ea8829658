// A small board game on the common base: its state saved into the two files
// of its folder and restored, the flags with it, and every damaged, short,
// long or missing file or stream refused whole with the game left fresh.

#include "engine/core/Error.h"
#include "engine/core/FileFields.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/core/math/Point.h"
#include "game/minigames/common/MiniGameBase.h"
#include "game/minigames/common/MiniGameState.h"
#include "tools/testsupport/ReadOnlyFolder.h"
#include "tools/testsupport/TempDir.h"
#include "tools/testsupport/minigames/MiniGameWorld.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

namespace MiniGameStateTesting {

using namespace TheGame::MiniGameCommon;

// Moves (0 to 99), a cursor cell and a lamp: 13 bytes.
struct BoardRecord {
    int32_t moves = 0;
    Kestrix::Point cursor;
    bool lit = false;

    // The order of these calls is the stream's layout: 4 bytes of moves, 8 of cursor, 1 of lit.
    // The record has no counts to compare, so it answers true; a stream that is too short raises
    // FileError instead.
    bool Sync(Kestrix::FieldArchive& archive) {
        archive.Field(moves);
        SyncPoint(archive, cursor);
        archive.Field(lit);
        return true;
    }
};

// The smallest game the common base can carry: it only turns its fields into a record and back,
// while RecordedGame does the reading, the length check and the refusal.
class BoardGame : public RecordedGame<BoardRecord> {
public:
    using RecordedGame::RecordedGame;

    // The braces fill BoardRecord in the order its fields are declared, so the two must stay in
    // step.
    BoardRecord Capture() const override { return {moves, cursor, lit}; }
    bool Accept(const BoardRecord& saved) override {
        // Noted before the range check, to show whether the flags had already reached the game
        // when its fields arrived.
        completedWhenRead = IsCompleted();
        // Tested before the first assignment, so a refused record leaves the board as it was: 99
        // is taken, 100 is not.
        if (saved.moves < 0 || saved.moves > 99) return false;
        moves = saved.moves;
        cursor = saved.cursor;
        lit = saved.lit;
        return true;
    }

    int32_t moves = 0;
    Kestrix::Point cursor;
    bool lit = false;
    // Belongs to the test alone and is not part of the record.
    bool completedWhenRead = false;
};

// The stream of moves 3, cursor (4, -1), lit.
const std::string kStream("\3\0\0\0" "\4\0\0\0" "\xFF\xFF\xFF\xFF" "\1", 13);

// The count as the file stores it, lowest byte first: 13 gives 0D 00 00 00.
std::string Count(uint32_t n) {
    return std::string{char(n), char(n >> 8), char(n >> 16), char(n >> 24)};
}

// Gives each test its own world with one place, whose board layer hosts the mini-game, and helpers
// that save and restore through the same folder.
class MiniGameStateTest : public ::testing::Test {
protected:
    MiniGameStateTest() {
        world.AddPlace("<place><layers><board size='8 8'/></layers><maps/></place>");
        world.SetLevel("<level><mini_games><board type='test'/></mini_games></level>");
    }

    std::unique_ptr<BoardGame> Game() { return std::make_unique<BoardGame>(world.Context("board", "board")); }
    std::wstring Folder() const { return Kestrix::FromUtf8(Disk("")); }
    // The game's folder on the disk, or a file in it.
    std::string Disk(const std::string& file) const {
        return world.scene.engine.DataPath() + "/jx/board" + (file.empty() ? "" : "/" + file);
    }
    // Writes the bytes exactly as given, so a test can lay down files the game itself would not
    // produce.
    void Put(const std::string& file, const std::string& bytes) const {
        world.scene.engine.Write("jx/board/" + file, bytes);
    }
    // A new game restored from the folder as the chapter does it.
    std::unique_ptr<BoardGame> Restored() {
        auto game = Game();
        auto state = game->CreateState();
        state->Load(Folder());
        // The answer is not looked at: when Load has refused the files the state holds nothing,
        // and LoadState then answers true without touching the game. Tests judge by the game's
        // fields and the log.
        game->LoadState(*state);
        return game;
    }
    void Save(const BoardGame& game) {
        auto state = game.CreateState();
        game.SaveState(*state);
        state->Save(Folder());
    }

    MiniGameTests::MiniGameWorld world;
};

TEST_F(MiniGameStateTest, TheStateSavesIntoTwoFilesAndComesBackWithItsFlags) {
    const struct {
        const char* label;
        int complete;  // -1 no, 0 played, 1 skipped
        std::string baseInfo;  // completed, skip allowed, skipped
    } cases[] = {
        {"fresh", -1, std::string("\0\1\0", 3)},
        {"solved", 0, std::string("\1\0\0", 3)},
        {"skipped", 1, std::string("\1\0\1", 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto game = Game();
        game->moves = 3;
        game->cursor = Kestrix::Point(4, -1);
        game->lit = true;
        // The fresh case never calls Complete and so keeps its starting flags; the argument is
        // true only for the skipped case.
        if (c.complete >= 0) game->Complete(c.complete == 1);
        Save(*game);
        EXPECT_EQ(TestSupport::ReadFile(Disk("base_info.mgs")), c.baseInfo);
        EXPECT_EQ(TestSupport::ReadFile(Disk("minigame.mgs")), Count(13) + kStream);
        // Saving again, from the same held state too, gives the same files.
        auto state = game->CreateState();
        game->SaveState(*state);
        // This second call meets a state that already holds 13 bytes. If the stream were appended
        // instead of replaced, the file would count 26.
        game->SaveState(*state);
        state->Save(Folder());
        EXPECT_EQ(TestSupport::ReadFile(Disk("base_info.mgs")), c.baseInfo);
        EXPECT_EQ(TestSupport::ReadFile(Disk("minigame.mgs")), Count(13) + kStream);

        auto back = Restored();
        EXPECT_EQ(back->moves, 3);
        EXPECT_EQ(back->cursor, Kestrix::Point(4, -1));
        EXPECT_TRUE(back->lit);
        EXPECT_EQ(back->IsCompleted(), c.complete >= 0);
        // Accept sets this during loading, so it matches only if LoadState applies the flags ahead
        // of the fields.
        EXPECT_EQ(back->completedWhenRead, c.complete >= 0);
        EXPECT_EQ(back->WasSkipped(), c.complete == 1);
        EXPECT_EQ(back->IsSkipAllowed(), c.complete < 0);
    }
    EXPECT_EQ(world.scene.Count(Kestrix::MessageError), 0u);
}

TEST_F(MiniGameStateTest, ADamagedStateIsRefusedWholeAndTheGameStaysFresh) {
    // The flags say completed and skipped, so a state taken in part shows.
    const std::string flags("\1\0\1", 3);
    std::string rejected = kStream;
    // One past the largest number of moves Accept takes, so the stream keeps its right length and
    // fails on the value alone.
    rejected[0] = char(100);
    // The cases fail at different stages. A count of 13 over 9 bytes is caught while the file is
    // read, but a count of 12 over 12 bytes is a whole file whose stream runs out at the last
    // field, lit. Likewise 14 over 14 passes the file check and leaves one byte after the record.
    const struct {
        const char* label;
        std::string baseInfo;  // "-" for no file
        std::string stream;    // "-" for no file
        const wchar_t* error;
    } cases[] = {
        {"truncated file", flags, Count(13) + kStream.substr(0, 9), L"counts 13 bytes but holds 9"},
        {"huge count", flags, Count(0xFFFFFFF0u) + kStream, L"counts 4294967280 bytes, more than 65536"},
        {"count over the cap", flags, Count(65537) + std::string(65537, '\0'), L"counts 65537 bytes, more than 65536"},
        {"trailing byte in the file", flags, Count(13) + kStream + "x", L"counts 13 bytes but holds 14"},
        {"no whole count", flags, std::string("\0\0", 2), L"Failed to read 4 bytes"},
        {"missing stream", flags, "-", L"Failed to open"},
        {"missing flags", "-", Count(13) + kStream, L"base_info.mgs' is missing or damaged"},
        {"short flags", std::string("\1\0", 2), Count(13) + kStream, L"base_info.mgs' is missing or damaged"},
        {"flags FF FF 00", std::string("\xFF\xFF\0", 3), Count(13) + kStream, L"flag byte 255 at offset 0"},
        {"stream ends early", flags, Count(12) + kStream.substr(0, 12), L"refused: it ends early"},
        {"stream byte left unread", flags, Count(14) + kStream + "x",
         L"refused: the game leaves 1 of its bytes unread"},
        {"rejected value", flags, Count(13) + rejected, L"refused: the game rejects a value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Both files go first, so a case marked "-" does not find the one an earlier case left.
        std::remove(Disk("base_info.mgs").c_str());
        std::remove(Disk("minigame.mgs").c_str());
        if (c.baseInfo != "-") Put("base_info.mgs", c.baseInfo);
        if (c.stream != "-") Put("minigame.mgs", c.stream);
        // Emptied for each case, so the messages looked for below cannot come from the case
        // before.
        world.scene.ClearLog();
        auto game = Restored();
        EXPECT_EQ(game->moves, 0);
        EXPECT_EQ(game->cursor, Kestrix::Point(0, 0));
        EXPECT_FALSE(game->lit);
        EXPECT_FALSE(game->IsCompleted());
        EXPECT_FALSE(game->WasSkipped());
        // The saved flags forbid skipping and a fresh game allows it, so all three flags differ
        // from the file's. In the cases where only the stream is refused, they were overwritten
        // and then put back by LoadState.
        EXPECT_TRUE(game->IsSkipAllowed());
        EXPECT_TRUE(world.scene.Logged(Kestrix::MessageError, c.error));
        EXPECT_TRUE(world.scene.Logged(Kestrix::MessageError, L"refused"));
    }
    // A refused state writes nothing back over the files.
    Put("base_info.mgs", flags);
    Put("minigame.mgs", Count(13) + rejected);
    auto game = Game();
    auto state = game->CreateState();
    state->Load(Folder());
    state->Save(Folder());
    EXPECT_EQ(TestSupport::ReadFile(Disk("minigame.mgs")), Count(13) + rejected);
}

TEST_F(MiniGameStateTest, ASaveIntoAReadOnlyFolderIsLoggedAndKeepsTheOldFiles) {
    auto game = Game();
    game->moves = 3;
    game->cursor = Kestrix::Point(4, -1);
    game->lit = true;
    Save(*game);
    const std::string oldFlags = TestSupport::ReadFile(Disk("base_info.mgs"));
    const std::string oldStream = TestSupport::ReadFile(Disk("minigame.mgs"));
    const int status = TestSupport::RunAsNobodyWithReadOnlyFolder(Disk(""), [&] {
        // Both the board and the flags now differ from what was saved, so a write that reached
        // either file would change its bytes.
        game->moves = 50;
        game->Complete(true);
        Save(*game);
        // Two errors are expected because the flags and the record are written one after the
        // other: the first failure is logged and does not stop the second attempt.
        const bool logged =
            world.scene.Logged(Kestrix::MessageError, L"Saving mini game state failed: ") &&
            world.scene.Count(Kestrix::MessageError) == 2;
        // The log is judged inside the callback and the result handed out as a number, 0 for
        // success.
        return logged ? 0 : 1;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(TestSupport::ReadFile(Disk("base_info.mgs")), oldFlags);
    EXPECT_EQ(TestSupport::ReadFile(Disk("minigame.mgs")), oldStream);
}

TEST_F(MiniGameStateTest, TheGameKeepsItsStreamInAStateOfAnyKind) {
    // The quest engine's own state carries the stream as the game's kind does;
    // only the files differ.
    auto game = Game();
    game->moves = 3;
    game->cursor = Kestrix::Point(4, -1);
    game->lit = true;
    game->Complete(true);
    QuestEngine::MiniGameStateBase plain;
    game->SaveState(plain);
    EXPECT_TRUE(plain.holdsState);
    // These are the bare 13 bytes; the count in front of them in minigame.mgs is added by
    // MiniGameState::Sync when the file is written.
    EXPECT_EQ(std::string(plain.bytes.begin(), plain.bytes.end()), kStream);
    auto back = Game();
    back->LoadState(plain);
    EXPECT_EQ(back->moves, 3);
    EXPECT_EQ(back->cursor, Kestrix::Point(4, -1));
    EXPECT_TRUE(back->lit);
    // The flags travel in the same state as the stream, so the skip comes back without a file
    // being written.
    EXPECT_TRUE(back->WasSkipped());
    // One that holds no stream leaves the game as it was made, flags and all.
    QuestEngine::MiniGameStateBase none;
    // Only the flag is set and holdsState stays false, so LoadState returns before it looks at
    // completed.
    none.completed = true;
    auto fresh = Game();
    fresh->LoadState(none);
    EXPECT_EQ(fresh->moves, 0);
    EXPECT_FALSE(fresh->IsCompleted());
    // A state with nothing in it is a normal case for LoadState, not a refusal, so the log stays
    // empty.
    EXPECT_EQ(world.scene.Count(Kestrix::MessageError), 0u);
}

}  // namespace MiniGameStateTesting
