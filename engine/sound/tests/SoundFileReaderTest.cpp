/*
 * Runs the WAV, silent and OGG readers against sound files that are mostly built in memory and
 * written through the fixture's environment. The shared path is to construct a reader on the
 * written name, check the format it reports, drain it with ReadAll, then seek or rewind and read
 * again. Readers keep a position between calls, so the order of Read, Seek and Rewind matters in
 * each test. Bad input is expected to surface as a FileError from the constructor, or as a read
 * that still reaches its end.
 */
#include "engine/core/Error.h"
#include "engine/sound/SoundFileReaderEMP.h"
#include "engine/sound/SoundFileReaderOGG.h"
#include "engine/sound/SoundFileReaderWAV.h"
#include "engine/sound/tests/OggEncoder.h"
#include "engine/sound/tests/SoundTestSupport.h"

#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstdlib>

using namespace Kestrix;
using namespace SoundTest;

namespace {

// Bytes are appended before the end flag is looked at, because one Read may deliver the last data
// and report the end together. The guard turns a reader that never reports the end into a failed
// check instead of a hang. In that case endSeen is left untouched, so callers must set it to false
// first.
std::string ReadAll(SoundFileReader& reader, uint32_t step, bool* endSeen = nullptr) {
    std::string out;
    std::string buffer(step, '\0');
    for (int guard = 0; guard < 100000; ++guard) {
        uint32_t got = 0;
        bool end = false;
        reader.Read(buffer.data(), step, &got, &end);
        out.append(buffer.data(), got);
        if (end) {
            if (endSeen) *endSeen = true;
            break;
        }
    }
    return out;
}

// Frequency from the zero crossings of the first channel.
double MeasuredHz(const std::vector<int16_t>& samples, int channels, int rate) {
    int crossings = 0;
    for (size_t i = channels; i < samples.size(); i += channels)
        if ((samples[i - channels] < 0) != (samples[i] < 0)) ++crossings;
    // A sine changes sign twice per period: 880 crossings in 22050 frames at 22050 Hz give 880 / 2
    // / 1 s = 440 Hz.
    return crossings / 2.0 / (static_cast<double>(samples.size() / channels) / rate);
}

// Needs at least one sample, since an empty vector would divide zero by zero and give NaN.
double Rms(const std::vector<int16_t>& samples) {
    double sum = 0;
    for (int16_t s : samples) sum += static_cast<double>(s) * s;
    return std::sqrt(sum / samples.size());
}

class SoundFileReaderTest : public ::testing::Test {
protected:
    SoundEnvironment env{false};
};

TEST_F(SoundFileReaderTest, WavToneReadsBackWithItsFormatWhateverChunksSurroundIt) {
    const std::string pcm = PcmBytes(SineSamples(1, 22050, 440.0, 0.25, 12000.0));
    struct Case {
        const char* name;
        // Extra chunks placed ahead of the format chunk, and between it and the data chunk. RIFF
        // pads odd chunks to an even length, so after the 3 bytes of "abc" a reader must skip 4 or
        // it looks for the next chunk one byte too early.
        std::string before, between;
    } cases[] = {
        {"plain", "", ""},
        {"list before fmt", Chunk("LIST", "INFOtest"), ""},
        {"odd chunk between", "", Chunk("junk", "abc")},  // followed by its pad byte
        {"odd chunks both", Chunk("odd1", "x"), Chunk("odd2", "12345")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = env.Write("tone.wav", MakeWav(1, 22050, 16, pcm, c.before, c.between));
        SoundFileReaderWAV reader(name);
        EXPECT_EQ(1u, reader.GetChannels());
        EXPECT_EQ(22050u, reader.GetSampleRate());
        EXPECT_EQ(16u, reader.GetBitsPerSample());
        EXPECT_EQ(pcm.size(), reader.GetDataSize());
        bool end = false;
        EXPECT_EQ(pcm, ReadAll(reader, 1000, &end));
        EXPECT_TRUE(end);
        // The second pass uses another step size, so the bytes must depend neither on the step nor
        // on having already reached the end.
        reader.Rewind();
        EXPECT_EQ(pcm, ReadAll(reader, 4096));
    }
}

TEST_F(SoundFileReaderTest, WavThatIsNotPlayablePcmIsRefusedWithItsReason) {
    const std::string pcm(64, '\x10');
    std::string zeroSize = MakeWav(1, 22050, 16, pcm);
    // Bytes 4 to 7 of a RIFF file hold its size field.
    zeroSize.replace(4, 4, std::string(4, '\0'));
    // A format chunk that claims 1000 bytes in a file far shorter.
    std::string longFormat = MakeWav(1, 22050, 16, pcm);
    // Offset 16 is the size field of the format chunk, and e8 03 00 00 is 1000 in little-endian
    // order. The explicit length 4 keeps the zero bytes; without it the string would stop after
    // two bytes and the replacement would shift the rest of the file.
    longFormat.replace(16, 4, std::string("\xe8\x03\0\0", 4));
    // A format the reader can't play is expected to give the same reason as a missing format
    // chunk. In the "no data" case, 36 bytes are the 12-byte RIFF header plus a 24-byte format
    // chunk, so the cut falls just before the data chunk.
    struct Case {
        const char* name;
        std::string bytes;
        const wchar_t* reason;
    } cases[] = {
        {"not riff", "RIFX" + MakeWav(1, 22050, 16, pcm).substr(4), L"no RIFF header"},
        {"zero riff size", zeroSize, L"no RIFF header"},
        {"short file", "RIFF", L"no RIFF header"},
        {"float samples", MakeWav(1, 22050, 32, pcm, "", "", 3), L"no format chunk"},
        {"24-bit", MakeWav(1, 22050, 24, pcm), L"no format chunk"},
        {"three channels", MakeWav(3, 22050, 16, pcm), L"no format chunk"},
        {"zero channels", MakeWav(0, 22050, 16, pcm), L"no format chunk"},
        {"zero rate", MakeWav(1, 0, 16, pcm), L"no format chunk"},
        {"no data", MakeWav(1, 22050, 16, pcm).substr(0, 36), L"no data chunk"},
        {"format chunk runs past the end", longFormat, L"no format chunk"},
        {"chunk runs past the end", MakeWav(1, 22050, 16, pcm, Chunk("LIST", std::string(100, 'x')).substr(0, 20)),
         L"no format chunk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = env.Write("bad.wav", c.bytes);
        // Caught by hand because the whole message is compared, file name included, and not just
        // the exception type.
        try {
            SoundFileReaderWAV reader(name);
            ADD_FAILURE() << "accepted";
        } catch (const FileError& error) {
            EXPECT_EQ(L"Failed to load 'bad.wav' sound file - " + std::wstring(c.reason), error.GetMessage());
        }
    }
    EXPECT_THROW(SoundFileReaderWAV("missing.wav"), FileError);
}

TEST_F(SoundFileReaderTest, WavDataChunkLongerThanTheFileReadsWhatIsThere) {
    std::string bytes = MakeWav(2, 11025, 8, std::string(400, '\x7f'));
    bytes.resize(bytes.size() - 100);
    SoundFileReaderWAV reader(env.Write("cut.wav", bytes));
    // The size comes from the chunk header, which still says 400, while only 300 bytes are left to
    // read. The end must therefore be reported from what the file holds, not from the declared
    // size.
    EXPECT_EQ(400u, reader.GetDataSize());
    bool end = false;
    EXPECT_EQ(300u, ReadAll(reader, 64, &end).size());
    EXPECT_TRUE(end);
}

TEST_F(SoundFileReaderTest, WavSeeksByTimeAndRefusesTheEnd) {
    // Each sample holds its own index, so the first value read after a seek tells exactly where
    // the reader landed. The largest, 22049, still fits in 16 bits.
    std::vector<int16_t> ramp(22050);
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<int16_t>(i);
    SoundFileReaderWAV reader(env.Write("ramp.wav", MakeWav(1, 22050, 16, PcmBytes(ramp))));
    // 0.5 s at 22050 Hz is frame 11025, which leaves the other 11025 samples to read.
    ASSERT_TRUE(reader.Seek(0.5f));
    EXPECT_NEAR(0.5f, reader.Tell(), 0.0001f);
    std::vector<int16_t> rest = PcmSamples(ReadAll(reader, 512));
    ASSERT_EQ(ramp.size() - 11025, rest.size());
    EXPECT_EQ(11025, rest[0]);
    // The ramp lasts exactly one second, so 1.0 is the first position past the last sample.
    EXPECT_FALSE(reader.Seek(1.0f));
    EXPECT_FALSE(reader.Seek(-1.0f));
}

TEST_F(SoundFileReaderTest, SilentReaderGivesEightBytesOf0x80) {
    SoundFileReaderEMP reader("");
    EXPECT_EQ(8u, reader.GetDataSize());
    EXPECT_EQ(1u, reader.GetChannels());
    EXPECT_EQ(8u, reader.GetBitsPerSample());
    EXPECT_EQ(22050u, reader.GetSampleRate());
    unsigned char buffer[8] = {};
    uint32_t got = 0;
    // Starts as true so that the first read has to clear it.
    bool end = true;
    reader.Read(buffer, 5, &got, &end);
    EXPECT_EQ(5u, got);
    EXPECT_FALSE(end);
    reader.Read(buffer + 5, 5, &got, &end);
    EXPECT_EQ(3u, got);
    EXPECT_TRUE(end);
    // 0x80 is the midpoint of unsigned 8-bit samples, which is silence.
    for (unsigned char b : buffer) EXPECT_EQ(0x80, b);
    // A read of zero bytes at the end must still report the end.
    reader.Read(buffer, 0, &got, &end);
    EXPECT_EQ(0u, got);
    EXPECT_TRUE(end);
    EXPECT_FALSE(reader.Seek(0.0f));
}

TEST_F(SoundFileReaderTest, OggToneDecodesToTheToneAtItsLength) {
    const std::vector<int16_t> tone = SineSamples(2, 22050, 440.0, 1.0, 12000.0);
    SoundFileReaderOGG reader(env.Write("tone.ogg", EncodeOggVorbis(tone, 2, 22050)));
    EXPECT_EQ(2u, reader.GetChannels());
    EXPECT_EQ(22050u, reader.GetSampleRate());
    EXPECT_EQ(16u, reader.GetBitsPerSample());
    // The size is that of the decoded 16-bit PCM, two bytes per sample value, not of the
    // compressed file.
    EXPECT_EQ(tone.size() * 2, reader.GetDataSize());

    bool end = false;
    const std::vector<int16_t> decoded = PcmSamples(ReadAll(reader, 5000, &end));
    EXPECT_TRUE(end);
    ASSERT_EQ(tone.size(), decoded.size());
    EXPECT_NEAR(440.0, MeasuredHz(decoded, 2, 22050), 2.0);
    EXPECT_NEAR(Rms(tone), Rms(decoded), Rms(tone) * 0.05);
    // Lossy, but sample by sample close to the original away from the edges.
    double error = 0;
    // Samples are interleaved, so 2000 values skip 1000 stereo frames at each end. The limit is a
    // mean error of 300, about 2.5% of the 12000 the tone was made with.
    for (size_t i = 2000; i < tone.size() - 2000; ++i) error += std::abs(tone[i] - decoded[i]);
    EXPECT_LT(error / (tone.size() - 4000), 300.0);
}

// Sizes that are not whole frames: each read gives whole frames and the
// reads go on to the end of the sound.
TEST_F(SoundFileReaderTest, OggReadsOfPartFramesGoOnToTheEnd) {
    SoundFileReaderOGG reader(env.Write("tone.ogg", EncodeOggVorbis(SineSamples(2, 22050, 440.0, 0.5, 8000.0), 2, 22050)));
    // A stereo 16-bit frame has 4 bytes, and both steps leave a remainder: a read of 1001 can
    // return at most 1000. The rounding must neither lose bytes nor stall near the end, hence the
    // check of the total.
    for (uint32_t step : {1001u, 4099u}) {
        SCOPED_TRACE(step);
        reader.Rewind();
        std::string buffer(step, '\0');
        uint32_t total = 0;
        bool end = false;
        for (int guard = 0; guard < 100000 && !end; ++guard) {
            uint32_t got = 0;
            reader.Read(buffer.data(), step, &got, &end);
            EXPECT_EQ(0u, got % 4);
            total += got;
        }
        EXPECT_TRUE(end);
        EXPECT_EQ(reader.GetDataSize(), total);
    }
}

TEST_F(SoundFileReaderTest, OggSeekBelowTheEndWorksAndAtTheEndIsRefused) {
    SoundFileReaderOGG reader(env.Write("tone.ogg", EncodeOggVorbis(SineSamples(1, 22050, 440.0, 1.0, 8000.0), 1, 22050)));
    EXPECT_FALSE(reader.Seek(1.0f));
    EXPECT_TRUE(reader.Seek(0.99f));
    EXPECT_NEAR(0.99f, reader.Tell(), 0.001f);
    // From 0.99 s about 220 of the 22050 samples remain; the bytes are halved because the sound is
    // mono 16-bit.
    EXPECT_NEAR(0.01 * 22050, ReadAll(reader, 4096).size() / 2.0, 2.0);
    reader.Rewind();
    EXPECT_EQ(22050u * 2, ReadAll(reader, 4096).size());
}

TEST_F(SoundFileReaderTest, DamagedOggIsRefusedOrEndsTheRead) {
    const std::string good = EncodeOggVorbis(SineSamples(1, 22050, 440.0, 2.0, 8000.0), 1, 22050);
    EXPECT_THROW(SoundFileReaderOGG(env.Write("junk.ogg", std::string(5000, 'x'))), FileError);
    // 40 bytes end inside the first Ogg page, before the Vorbis identification header is complete.
    EXPECT_THROW(SoundFileReaderOGG(env.Write("head.ogg", good.substr(0, 40))), FileError);

    // Damage in the audio pages: the read must end, with what could be decoded.
    std::string broken = good;
    for (size_t i = broken.size() / 3; i < broken.size(); i += 7) broken[i] = static_cast<char>(broken[i] ^ 0x5A);
    // Either outcome passes: the constructor may refuse the file as an incorrect format, or the
    // read may end early.
    try {
        SoundFileReaderOGG reader(env.Write("broken.ogg", broken));
        bool end = false;
        const std::string data = ReadAll(reader, 4096, &end);
        EXPECT_TRUE(end);
        EXPECT_LE(data.size(), reader.GetDataSize() + 4096u);
    } catch (const FileError& error) {
        EXPECT_NE(std::wstring::npos, error.GetMessage().find(L"incorrect format"));
    }
}

// A Theora video's sound track beside its pictures: the pictures' stream is
// not the sound decoder's, and the track decodes exactly as vorbisfile alone
// decodes it.
TEST_F(SoundFileReaderTest, TheSoundTrackOfATheoraClipDecodesExactly) {
    const std::string path = env.engine.DataPath() + "/clip.ogv";
    // Needs an ffmpeg on the path with libtheora and libvorbis. The option -ac 2 turns the mono
    // sine into a stereo track.
    const std::string command = "ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc=size=64x48:rate=10 -f lavfi -i "
                                "sine=frequency=440:sample_rate=22050 -t 2 -c:v libtheora -q:v 8 -c:a libvorbis -ac 2 '" +
                                path + "'";
    ASSERT_EQ(0, std::system(command.c_str())) << command;

    std::string expected;
    OggVorbis_File raw;
    ASSERT_EQ(0, ov_fopen(path.c_str(), &raw));
    char buffer[4096];
    // The arguments ask for little-endian, 2-byte, signed samples, the same layout the reader
    // returns. Zero means the end of the stream and negative values are errors, which the
    // assertion below rejects.
    for (long got; (got = ov_read(&raw, buffer, sizeof buffer, 0, 2, 1, nullptr)) != 0;) {
        ASSERT_GT(got, 0);
        expected.append(buffer, static_cast<size_t>(got));
    }
    ov_clear(&raw);
    // More than one second of stereo 16-bit sound (88200 bytes) must be there, so the comparisons
    // below can't pass on an empty decode.
    ASSERT_GT(expected.size(), 22050u * 4);

    SoundFileReaderOGG reader("clip.ogv");
    EXPECT_EQ(2u, reader.GetChannels());
    EXPECT_EQ(22050u, reader.GetSampleRate());
    EXPECT_EQ(expected.size(), reader.GetDataSize());
    bool end = false;
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing the whole track.
    EXPECT_TRUE(expected == ReadAll(reader, 5000, &end));
    EXPECT_TRUE(end);
    reader.Rewind();
    EXPECT_TRUE(expected == ReadAll(reader, 4096));
    // Skipping the picture stream must not be logged as an error.
    EXPECT_EQ(0u, env.ErrorCount());
}

}  // namespace
