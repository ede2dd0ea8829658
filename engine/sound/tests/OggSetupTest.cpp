#include "engine/core/Error.h"
#include "engine/sound/SoundFileReaderOGG.h"
#include "engine/sound/tests/OggEncoder.h"
#include "engine/sound/tests/SoundTestSupport.h"
#include "tools/testsupport/ByteWriter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace Kestrix;
using namespace SoundTest;

namespace {

uint32_t OggCrc(const std::string& bytes, size_t start, size_t size) {
    uint32_t crc = 0;
    for (size_t i = start; i < start + size; ++i) {
        crc ^= static_cast<uint32_t>(static_cast<uint8_t>(bytes[i])) << 24;
        for (int bit = 0; bit < 8; ++bit) crc = crc & 0x80000000u ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

// An Ogg Vorbis file with the byte offsets of its setup header (the third
// packet), so tests can damage the header and make the pages whole again.
struct OggFile {
    explicit OggFile(std::string data) : bytes(std::move(data)) {
        int packet = 0;
        for (size_t at = 0; at + 27 <= bytes.size() && packet < 3;) {
            const size_t segments = static_cast<uint8_t>(bytes[at + 26]);
            size_t body = at + 27 + segments;
            pages.push_back(at);
            for (size_t s = 0; s < segments; ++s) {
                const size_t lace = static_cast<uint8_t>(bytes[at + 27 + s]);
                for (size_t i = 0; i < lace && packet == 2; ++i) setup.push_back(body + i);
                body += lace;
                if (lace < 255) ++packet;
            }
            at = body;
        }
    }

    // Bit `bit` of the setup packet, counted as the decoder reads them.
    bool Bit(size_t bit) const { return (bytes[setup[bit / 8]] >> (bit % 8)) & 1; }
    void SetBit(size_t bit, bool on) {
        char& byte = bytes[setup[bit / 8]];
        byte = static_cast<char>(on ? byte | (1 << (bit % 8)) : byte & ~(1 << (bit % 8)));
    }
    uint32_t Field(size_t bit, int count) const {
        uint32_t v = 0;
        for (int i = 0; i < count; ++i) v |= static_cast<uint32_t>(Bit(bit + i)) << i;
        return v;
    }
    void SetField(size_t bit, int count, uint32_t v) {
        for (int i = 0; i < count; ++i) SetBit(bit + i, (v >> i) & 1);
    }
    // Where each codebook starts: its 24-bit sync pattern, at any bit.
    std::vector<size_t> Codebooks() const {
        std::vector<size_t> found;
        for (size_t bit = 7 * 8; bit + 24 <= setup.size() * 8; ++bit)
            if (Field(bit, 24) == 0x564342) found.push_back(bit);
        return found;
    }
    std::string Sealed() const {
        std::string out = bytes;
        for (size_t at : pages) {
            size_t size = 27 + static_cast<uint8_t>(out[at + 26]);
            for (size_t s = 0; s < static_cast<uint8_t>(out[at + 26]); ++s)
                size += static_cast<uint8_t>(out[at + 27 + s]);
            std::memset(&out[at + 22], 0, 4);
            const uint32_t crc = OggCrc(out, at, size);
            TestSupport::PatchLittleEndian(out, at + 22, crc);
        }
        return out;
    }

    std::string bytes;
    std::vector<size_t> pages;
    std::vector<size_t> setup;
};

class OggSetupTest : public ::testing::Test {
protected:
    // Opens and plays the file to its end; true when it was refused. Every
    // case must finish quickly, whatever the damage.
    bool PlayOrRefuse(const std::string& bytes) {
        const auto start = std::chrono::steady_clock::now();
        bool refused = false;
        try {
            SoundFileReaderOGG reader(env.Write("damaged.ogg", bytes));
            std::string buffer(8192, '\0');
            bool end = false;
            for (int guard = 0; guard < 2000 && !end; ++guard) {
                uint32_t got = 0;
                reader.Read(buffer.data(), 8192, &got, &end);
            }
        } catch (const FileError& error) {
            EXPECT_NE(std::wstring::npos, error.GetMessage().find(L"incorrect format"));
            refused = true;
        }
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        EXPECT_LT(ms, 500);
        return refused;
    }

    SoundEnvironment env{false};
    OggFile good{EncodeOggVorbis(SineSamples(2, 22050, 440.0, 0.5, 8000.0), 2, 22050)};
};

TEST_F(OggSetupTest, TheSealedFileIsTheEncodedOne) {
    ASSERT_GT(good.setup.size(), 100u);
    EXPECT_EQ(good.bytes, good.Sealed());
    EXPECT_FALSE(PlayOrRefuse(good.Sealed()));
}

// Giving every codebook in turn dimensions the decoder cannot divide by, or
// more than its classification book can name: the classification books
// among them are refused, and nothing crashes.
TEST_F(OggSetupTest, CodebookDimensionsThatWouldDivideByZeroAreRefused) {
    const std::vector<size_t> books = good.Codebooks();
    ASSERT_GT(books.size(), 3u);
    int refusedAtZero = 0;
    for (uint32_t dimensions : {0u, 9u, 65535u}) {
        for (size_t book : books) {
            SCOPED_TRACE(testing::Message() << "book at bit " << book << ", dimensions " << dimensions);
            OggFile damaged = good;
            damaged.SetField(book + 24, 16, dimensions);
            const bool refused = PlayOrRefuse(damaged.Sealed());
            if (dimensions == 0) refusedAtZero += refused ? 1 : 0;
        }
    }
    EXPECT_GT(refusedAtZero, 0);
}

// Random damage to the setup header, the pages' checksums made right again.
TEST_F(OggSetupTest, RandomlyDamagedSetupHeadersNeverCrash) {
    std::mt19937 random(20240601);
    std::uniform_int_distribution<size_t> anyBit(7 * 8, good.setup.size() * 8 - 1);
    for (int round = 0; round < 150; ++round) {
        OggFile damaged = good;
        const int flips = 1 + round % 4;
        for (int i = 0; i < flips; ++i) {
            const size_t bit = anyBit(random);
            damaged.SetBit(bit, !damaged.Bit(bit));
        }
        SCOPED_TRACE(round);
        PlayOrRefuse(damaged.Sealed());
    }
}

}  // namespace
