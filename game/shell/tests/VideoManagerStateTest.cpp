// The full-screen video's state file: every byte of an empty record, a
// playing record read back, and damaged files that restore nothing.

#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "game/shell/VideoManagerState.h"
#include "gametools/VideoPlayer.h"
#include "tools/testsupport/ByteWriter.h"
#include "tools/testsupport/TempDir.h"
#include "tools/testsupport/engine/HeadlessEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace {

using TestSupport::ByteWriter;
using TheGame::VideoManagerState;

// Every field differs from its neighbours and from its default, so two
// swapped fields show.
VideoManagerState PlayingRecord() {
    VideoManagerState state;
    state.fadingIn = true;
    state.secondFlag = false;
    state.stoppedFrames = 7;
    state.stateText = "playing";
    state.fileName = "data\\scenes\\porch\\intro.ogv";
    state.soundName = "sounds/intro";
    // This and the other fractions below are exact in binary, so the tests can compare them with
    // == after a round trip.
    state.size = 512.5f;
    state.position = 96.25f;
    GameTools::VideoPlayerState& player = *state.player;
    player.loop = 1;
    player.speed = 1.5f;
    player.colourTime = 2.25;
    player.alphaTime = 0.5;
    player.hasColourVideo = 1;
    player.hasAlphaVideo = 0;
    // Paused is a state the loader accepts; 0, 2 and 6 are refused in the damaged-file test.
    player.playState = GameTools::VideoPlayPaused;
    return state;
}

// The record laid out by hand.
std::string Bytes(const VideoManagerState& s) {
    ByteWriter b;
    // One byte, one byte and four bytes, so the first text starts at offset 6.
    b.Bool(s.fadingIn).Bool(s.secondFlag).I32(s.stoppedFrames);
    // A text is a length byte, the characters and a closing zero, and the length counts that zero:
    // "playing" is stored as 8, seven letters, 0, and an empty text as 1, 0.
    b.Short(s.stateText).Short(s.fileName).Short(s.soundName);
    b.F32(s.size).F32(s.position);
    const GameTools::VideoPlayerState& p = *s.player;
    // The nine bytes between loop and speed are written as zero. The times start 1 + 1 + 4 + 4 + 4
    // = 14 bytes into the player's part, which is 36 bytes long in all.
    b.U8(p.loop).U8(0).U32(0).U32(0).F32(p.speed);
    uint64_t bits = 0;
    // Copies the bits of the double into an integer of the same size, so that the value is written
    // unrounded.
    std::memcpy(&bits, &p.colourTime, 8);
    b.U64(bits);
    std::memcpy(&bits, &p.alphaTime, 8);
    b.U64(bits);
    b.U8(p.hasColourVideo).U8(p.hasAlphaVideo).I32(p.playState);
    return b.data;
}

// Path gives the wide name that SaveToFile and LoadFromFile take, and Read fetches the raw bytes
// of the same file, so a test can check a save without going through the loader.
class VideoManagerStateTest : public ::testing::Test {
protected:
    std::wstring Path(const std::string& name = "state.fvs") const {
        return Kestrix::FromUtf8(engine.DataPath() + "/" + name);
    }
    std::string Read(const std::string& name = "state.fvs") const {
        return TestSupport::ReadFile(engine.DataPath() + "/" + name);
    }

    TestSupport::HeadlessEngine engine;
};

TEST_F(VideoManagerStateTest, AnEmptyRecordIsFiftySixBytesLaidOutByHand) {
    ASSERT_TRUE(VideoManagerState::SaveToFile(Path(), VideoManagerState()));
    const std::string bytes = Read();
    // 6 bytes of flags and frame count, 6 for three empty texts, 8 for size and position and 36
    // for the player make 56.
    ASSERT_EQ(bytes.size(), VideoManagerState::kEmptyRecordSize);
    ByteWriter expected;
    expected.U8(0).U8(0).U32(0);
    // Three empty texts, two bytes apiece: length 1 for the closing zero, then the zero.
    expected.U8(1).U8(0).U8(1).U8(0).U8(1).U8(0);
    // An empty record still carries these two defaults, the same height and position a video gets
    // when its size and position texts are blank.
    expected.F32(528.0f).F32(160.0f);
    expected.Zeros(36);
    EXPECT_EQ(bytes, expected.data);
}

TEST_F(VideoManagerStateTest, APlayingRecordComesBackFieldByField) {
    const VideoManagerState saved = PlayingRecord();
    ASSERT_TRUE(VideoManagerState::SaveToFile(Path(), saved));
    // Compared with the hand-made bytes before loading: if saving and loading swapped the same two
    // fields, the round trip alone would not show it.
    EXPECT_EQ(Read(), Bytes(saved));

    VideoManagerState read;
    ASSERT_TRUE(VideoManagerState::LoadFromFile(Path(), read));
    EXPECT_EQ(read.fadingIn, saved.fadingIn);
    EXPECT_EQ(read.secondFlag, saved.secondFlag);
    EXPECT_EQ(read.stoppedFrames, saved.stoppedFrames);
    EXPECT_EQ(read.stateText, saved.stateText);
    EXPECT_EQ(read.fileName, saved.fileName);
    EXPECT_EQ(read.soundName, saved.soundName);
    EXPECT_EQ(read.size, saved.size);
    EXPECT_EQ(read.position, saved.position);
    EXPECT_EQ(read.player->loop, saved.player->loop);
    EXPECT_EQ(read.player->speed, saved.player->speed);
    EXPECT_EQ(read.player->colourTime, saved.player->colourTime);
    EXPECT_EQ(read.player->alphaTime, saved.player->alphaTime);
    EXPECT_EQ(read.player->hasColourVideo, saved.player->hasColourVideo);
    EXPECT_EQ(read.player->hasAlphaVideo, saved.player->hasAlphaVideo);
    EXPECT_EQ(read.player->playState, saved.player->playState);
}

TEST_F(VideoManagerStateTest, DamagedFilesRestoreNothingAndAreLogged) {
    const std::string good = Bytes(PlayingRecord());
    // Offsets into the playing record.
    const size_t stateText = 6;
    // Counted from the end, because the player's part has a fixed length while the texts before it
    // vary. The play state is its last four bytes.
    const size_t playerStart = good.size() - 36;
    const size_t playState = good.size() - 4;
    const size_t colourTime = playerStart + 14;
    // Overwrites bytes in place, so the record keeps its length and differs in the one field.
    auto patched = [&](size_t at, const std::string& bytes) {
        std::string out = good;
        out.replace(at, bytes.size(), bytes);
        return out;
    };
    // Builds the whole record anew, so the length byte fits the new name and the refusal can come
    // from the path alone.
    auto withFile = [](const std::string& name) {
        VideoManagerState state = PlayingRecord();
        state.fileName = name;
        return Bytes(state);
    };
    auto withTime = [&](double seconds) {
        std::string out = good;
        std::memcpy(&out[colourTime], &seconds, 8);
        return out;
    };
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The good record is 102 bytes long, so a length of 250 runs past its end, and a length of 4
    // ends the first text on the "y" of "play" where a zero must stand. Strings with zero bytes
    // inside are given their length, since a plain literal would stop at the first zero.
    const Case cases[] = {
        {"empty file", ""},
        {"cut inside the player", good.substr(0, good.size() - 1)},
        {"cut inside a text", good.substr(0, stateText + 4)},
        {"a byte after the record", good + std::string(1, '\0')},
        {"length zero", patched(stateText, std::string(1, '\0'))},
        {"length past the end", patched(stateText, std::string(1, char(250)))},
        {"length shorter than the text", patched(stateText, std::string(1, char(4)))},
        {"playing state 2", patched(playState, std::string("\x02\0\0\0", 4))},
        {"playing state 0", patched(playState, std::string(4, '\0'))},
        {"playing state 6", patched(playState, std::string("\x06\0\0\0", 4))},
        {"negative time", withTime(-1.0)},
        {"time not a number", withTime(std::numeric_limits<double>::quiet_NaN())},
        {"infinite time", withTime(std::numeric_limits<double>::infinity())},
        {"a step up", withFile("data\\..\\..\\secret.ogv")},
        {"a full path", withFile("/etc/intro.ogv")},
        {"a drive", withFile("C:\\intro.ogv")},
        {"outside data", withFile("logos\\2_logo_big.ogv")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine.Write("damaged.fvs", c.bytes);
        // The count keeps growing over the cases, so it is taken anew before the load, which must
        // add exactly one error.
        const size_t errors = engine.Count(Kestrix::MessageError);
        VideoManagerState state;
        // A marker in the caller's record: a load that fails halfway must not have written to it.
        state.stateText = "untouched";
        EXPECT_FALSE(VideoManagerState::LoadFromFile(Path("damaged.fvs"), state));
        EXPECT_EQ(state.stateText, "untouched");
        EXPECT_EQ(engine.Count(Kestrix::MessageError), errors + 1);
    }
    // The undamaged bytes load, so the refusals above come from the damage and not from the record
    // it was applied to.
    engine.Write("good.fvs", good);
    VideoManagerState state;
    EXPECT_TRUE(VideoManagerState::LoadFromFile(Path("good.fvs"), state));
}

TEST_F(VideoManagerStateTest, ATextTooLongForItsLengthByteSavesNothing) {
    // Leaves a valid file of 56 bytes for the failing save to meet.
    ASSERT_TRUE(VideoManagerState::SaveToFile(Path(), VideoManagerState()));
    VideoManagerState state = PlayingRecord();
    // 5 + 250 = 255 characters, and with the closing zero 256, one more than a byte can count.
    state.fileName = "data\\" + std::string(250, 'v');
    ASSERT_EQ(state.fileName.size(), 255u);
    EXPECT_FALSE(VideoManagerState::SaveToFile(Path(), state));
    // The earlier file is still whole, so the texts must be checked before the file is opened for
    // writing.
    EXPECT_EQ(Read().size(), VideoManagerState::kEmptyRecordSize);
    EXPECT_TRUE(engine.Logged(Kestrix::MessageError, L"too long"));
    // 254 characters still fit.
    state.fileName.pop_back();
    // 254 characters and the zero make 255, the largest length the byte holds.
    EXPECT_TRUE(VideoManagerState::SaveToFile(Path(), state));
    VideoManagerState read;
    ASSERT_TRUE(VideoManagerState::LoadFromFile(Path(), read));
    EXPECT_EQ(read.fileName, state.fileName);
}

}  // namespace
