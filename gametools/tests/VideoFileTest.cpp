// Theora clips made by ffmpeg at test time: decoded frame by frame, sought
// through a key-frame index written here, and damaged streams refused.

#include "tools/testsupport/gametools/VideoClip.h"

#include "engine/core/Error.h"
#include "engine/core/FileManager.h"
#include "engine/core/StringUtils.h"
#include "tools/testsupport/gui/FontFiles.h"
#include "gametools/VideoFile.h"
#include "tools/testsupport/ScopedGlobal.h"
#include "tools/testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>

using GameTools::VideoFile;

namespace {

// Gives each test a fresh directory with a ten-picture clip in it, and a global file manager that
// finds files there by name. The clip's bytes are also kept in memory, so tests can write damaged
// copies of them.
class VideoFileTest : public ::testing::Test {
protected:
    // The directory is declared before the file manager because its path is needed here; members
    // are built in declaration order.
    VideoFileTest() : files(Kestrix::FromUtf8(data.Path()), false), filesScope(&files) {}

    void SetUp() override {
        // A fatal failure here keeps the test body from running, so a missing ffmpeg is reported
        // once with this hint.
        ASSERT_TRUE(VideoTests::MakeClip(data.File("clip.ogv"), "testsrc=size=64x48:rate=10", 1.0))
            << "ffmpeg with libtheora is needed (tools/setup-deps.sh)";
        clip = VideoTests::ReadAll(data.File("clip.ogv"));
    }

    // Has to run before the VideoFile is made, since the constructor already looks for the index
    // beside the clip. The 10.0 matches the clip's frame rate.
    void WriteIndex() {
        keys = VideoTests::FindKeyFrames(clip, 10.0);
        data.Write("clip.vkf", VideoTests::IndexBytes(keys));
    }

    // Every picture from the start, as Y planes.
    std::vector<std::string> DecodeAll(VideoFile& video) {
        std::vector<std::string> pictures;
        video.Start();
        while (video.Decode(true, 0.0)) pictures.push_back(Luma(video));
        return pictures;
    }

    static std::string Luma(const VideoFile& video) {
        const yuv_buffer& yuv = video.GetYUV();
        std::string out;
        // Copies only the visible width of each row, so stride padding cannot make equal pictures
        // differ.
        for (int row = 0; row < yuv.y_height; ++row)
            out.append(reinterpret_cast<const char*>(yuv.y + row * yuv.y_stride), size_t(yuv.y_width));
        return out;
    }

    GuiTests::TestLog log;
    TestSupport::TempDir data;
    Kestrix::FileManager files;
    TestSupport::ScopedGlobal<Kestrix::FileManager> filesScope;
    std::string clip;
    std::vector<VideoTests::KeyFrame> keys;
};

TEST_F(VideoFileTest, DecodesFrameByFrameToTheEndWithoutAnIndex) {
    VideoFile video("clip.ogv");
    // 64 and 48 are multiples of 16, so the coded and the picture size agree.
    EXPECT_EQ(video.codedWidth, 64u);
    EXPECT_EQ(video.codedHeight, 48u);
    EXPECT_EQ(video.pictureWidth, 64u);
    EXPECT_EQ(video.pictureHeight, 48u);
    EXPECT_EQ(video.GetState(), GameTools::VideoFileReady);
    EXPECT_FALSE(video.HasIndex());
    EXPECT_EQ(video.GetSeekState(), GameTools::SeekIdle);
    // A missing index is logged as one error but does not stop playback. Taking the errors also
    // empties the list, which the later check for none relies on.
    const auto errors = log.TakeErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(L"(VideoFile::LoadSeekFile): File 'clip.vkf' not found!"), std::wstring::npos);

    video.Start();
    double last = 0.0;
    int frames = 0;
    while (video.Decode(true, 0.0)) {
        ++frames;
        // A frame's time is when it ends, so the first one reads 0.1 and the tenth 1.0.
        EXPECT_NEAR(video.GetFrameTime(), frames * 0.1, 1e-6) << "frame " << frames;
        EXPECT_EQ(video.GetYUV().y_width, 64);
        // Kept inside the loop because the frame time falls back to 0 once the video has ended.
        last = video.GetFrameTime();
    }
    EXPECT_EQ(frames, 10);
    EXPECT_NEAR(last, 1.0, 1e-6);
    EXPECT_EQ(video.GetState(), GameTools::VideoFileEnded);
    EXPECT_EQ(video.GetFrameTime(), 0.0);
    EXPECT_TRUE(log.TakeErrors().empty());

    // One call catches up with a target, dropping the pictures between.
    video.ReadHeaders();
    video.Start();
    // The pictures ending at 0.1 to 0.4 are dropped, and the one ending at 0.5 is the first to
    // pass 0.45.
    EXPECT_TRUE(video.Decode(false, 0.45));
    EXPECT_NEAR(video.GetFrameTime(), 0.5, 1e-6);
    // False here means that the current picture still covers the target, not that the video has
    // ended.
    EXPECT_FALSE(video.Decode(false, 0.45));
    // Forcing one packet decodes even behind the clock.
    EXPECT_TRUE(video.Decode(true, 0.0));
    EXPECT_NEAR(video.GetFrameTime(), 0.6, 1e-6);
}

TEST_F(VideoFileTest, SeeksThroughTheIndexToTheSamePicturesAsPlaying) {
    std::vector<std::string> played;
    {
        VideoFile plain("clip.ogv");
        played = DecodeAll(plain);
    }
    ASSERT_EQ(played.size(), 10u);
    // Clears the missing-index error left by the plain playback, so the check after the indexed
    // open starts empty.
    log.TakeErrors();
    WriteIndex();
    // Several key frames are needed for the targets below to start from different index entries.
    ASSERT_GE(keys.size(), 3u);

    VideoFile video("clip.ogv");
    ASSERT_TRUE(video.HasIndex());
    EXPECT_TRUE(log.TakeErrors().empty());
    // Until the first seek an indexed video decodes nothing.
    EXPECT_EQ(video.GetSeekState(), GameTools::SeekIndexLoaded);
    EXPECT_FALSE(video.Decode(true, 0.0));

    // Frames end at 0.1 s steps; the picture shown at t is the first whose end passes t.
    for (double target : {0.55, 0.8, 0.0, 0.35, 0.4}) {
        // The targets jump forwards and backwards, and 0.8 and 0.4 lie exactly on a frame's end.
        video.Seek(target);
        EXPECT_EQ(video.GetSeekState(), GameTools::SeekIdle) << target;
        EXPECT_EQ(video.GetState(), GameTools::VideoFileReady) << target;
        EXPECT_GE(video.GetFrameTime() + 1e-6, target) << target;
        EXPECT_LT(video.GetFrameTime(), target + 0.1 + 1e-6) << target;
        // Adding a half rounds, so 0.6 stored slightly low still becomes 6. Counted from zero,
        // played[6] is the picture after the one ending at 0.6, which is what the next decode must
        // deliver.
        const int shown = int(video.GetFrameTime() * 10.0 + 0.5);
        video.Start();
        ASSERT_TRUE(video.Decode(true, target)) << target;
        ASSERT_LT(size_t(shown), played.size());
        EXPECT_EQ(Luma(video), played[size_t(shown)]) << "after a seek to " << target;
    }
    // Played to the end it ends.
    video.Seek(0.0);
    video.Start();
    // The target lies beyond the one-second clip, so decoding runs on until nothing is left.
    while (video.Decode(false, 5.0)) {
    }
    EXPECT_EQ(video.GetState(), GameTools::VideoFileEnded);
}

TEST_F(VideoFileTest, ADamagedIndexIsIgnoredSilently) {
    WriteIndex();
    std::string good = VideoTests::ReadAll(data.File("clip.vkf"));
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The size word at the start still names the old length, so it no longer agrees with the file.
    std::string longer = good + "x";
    std::string wrongTag = good;
    // The index starts with a 4-byte size, then the tag from byte 4, the version from byte 9 and
    // the entry count in bytes 13 to 16.
    wrongTag[4] = 'Q';
    std::string wrongVersion = good;
    wrongVersion[9] = 101;
    std::string hugeCount = good;
    hugeCount[13] = hugeCount[14] = hugeCount[15] = hugeCount[16] = char(0xFF);
    std::string cut = good.substr(0, 20);
    // The size word is set to 20, low byte first, so the size check passes and the loader gets as
    // far as the entries, of which only 3 bytes remain.
    cut[0] = 20, cut[1] = cut[2] = cut[3] = 0;
    const Case cases[] = {{"one byte more than its size", longer},
                          {"wrong tag", wrongTag},
                          {"wrong version", wrongVersion},
                          {"count beyond the file", hugeCount},
                          {"entries cut short", cut}};
    for (const Case& c : cases) {
        data.Write("clip.vkf", c.bytes);
        // Empties the log first, so the check below sees only what this open wrote. Unlike a
        // missing index, a damaged one logs no error.
        log.TakeErrors();
        VideoFile video("clip.ogv");
        EXPECT_FALSE(video.HasIndex()) << c.name;
        EXPECT_EQ(video.GetSeekState(), GameTools::SeekIdle) << c.name;
        EXPECT_TRUE(log.TakeErrors().empty()) << c.name;
        video.Start();
        EXPECT_TRUE(video.Decode(true, 0.0)) << c.name;
    }
}

TEST_F(VideoFileTest, DamagedOrOversizedStreamsAreRefused) {
    // The info header: "\x80theora", version (3 bytes), then the size in
    // 16-pixel blocks (16 bits each, big-endian).
    const size_t info = clip.find("\x80theora");
    ASSERT_NE(info, std::string::npos);
    // The info header lies in the Ogg page starting at the nearest capture pattern before it; that
    // page's checksum has to be renewed after each change.
    const size_t page = clip.rfind("OggS", info);
    // Writes the same block count for width and height: 0x02 and 0x01 make 513 blocks, or 8208
    // pixels a side. The new checksum lets the page through, so the size itself is what gets
    // refused.
    auto withBlocks = [&](uint8_t high, uint8_t low) {
        std::string bytes = clip;
        bytes[info + 10] = char(high);
        bytes[info + 11] = char(low);
        bytes[info + 12] = char(high);
        bytes[info + 13] = char(low);
        VideoTests::FixPageChecksum(bytes, page);
        return bytes;
    };
    std::string garbage(4096, '\0');
    // A fixed formula gives the same bytes on each run.
    for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = char((i * 7919u) >> 3);
    // Cuts before the comment header, the second of Theora's three, so the info header arrives but
    // the set stays incomplete.
    std::string noHeaders = clip.substr(0, clip.find("\x81theora"));
    std::string flipped = clip;
    // Turns the first e of theora into a capital, leaving a valid Ogg page with an unknown codec
    // name.
    flipped[info + 3] ^= 0x20;
    VideoTests::FixPageChecksum(flipped, page);
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty", ""},
        {"not Ogg", garbage},
        {"headers cut short", noHeaders},
        {"not a Theora stream", flipped},
        {"65535 blocks a side", withBlocks(0xFF, 0xFF)},
        {"just over the size bound", withBlocks(0x02, 0x01)},
        {"no size", withBlocks(0, 0)},
    };
    for (const Case& c : cases) {
        data.Write("bad.ogv", c.bytes);
        try {
            VideoFile video("bad.ogv");
            // Reached only if the constructor did not throw; an exception of a type not caught
            // here also fails the test.
            ADD_FAILURE() << c.name << " was accepted";
        } catch (const Kestrix::FileError& error) {
            EXPECT_EQ(error.GetMessage(), L"Incorrect file 'bad.ogv' format") << c.name;
        }
    }

    // Damage after the headers ends playback instead of crashing it.
    std::string tail = clip;
    // Starts at the middle to leave the headers at the front intact, and changes every third byte
    // from there.
    for (size_t i = clip.size() / 2; i < clip.size(); i += 3) tail[i] = char(tail[i] ^ 0x5A);
    data.Write("tail.ogv", tail);
    VideoFile video("tail.ogv");
    video.Start();
    // The limit of 100 in the loop keeps a decoder that never ends from hanging the test; the clip
    // holds only 10 pictures.
    int frames = 0;
    while (video.Decode(true, 0.0) && frames < 100) ++frames;
    EXPECT_LE(frames, 10);
    EXPECT_EQ(video.GetState(), GameTools::VideoFileEnded);
}

TEST_F(VideoFileTest, AMissingVideoIsFatal) {
    // A file that is absent throws FatalError, while the unreadable ones above are caught as
    // FileError.
    EXPECT_THROW(VideoFile("nowhere.ogv"), Kestrix::FatalError);
}

}  // namespace
