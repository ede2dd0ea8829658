#include "engine/core/Error.h"
#include "engine/sound/Sound.h"
#include "engine/sound/SoundBuffer.h"
#include "engine/sound/SoundFileReaderEMP.h"
#include "engine/sound/SoundFileReaderOGG.h"
#include "engine/sound/VorbisSetupCheck.h"
#include "engine/sound/tests/OggEncoder.h"
#include "engine/sound/tests/SoundTestSupport.h"
#include "tools/testsupport/ByteWriter.h"
#include "tools/testsupport/ProcessorClock.h"

#include <gtest/gtest.h>
#include <ogg/ogg.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <tuple>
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

// Everything the reader gives until it reports the end.
std::string ReadToEnd(SoundFileReader& reader) {
    std::string out;
    std::string buffer(16384, '\0');
    bool end = false;
    for (int guard = 0; guard < 2000 && !end; ++guard) {
        uint32_t got = 0;
        reader.Read(buffer.data(), static_cast<uint32_t>(buffer.size()), &got, &end);
        out.append(buffer.data(), got);
    }
    EXPECT_TRUE(end);
    return out;
}

class OggSetupTest : public ::testing::Test {
protected:
    // Opens and plays the file to its end; true when it was refused. Every
    // case must finish quickly, whatever the damage: each takes a few
    // hundredths of a second of processor time under the sanitizers, a
    // tenth of the bound.
    bool PlayOrRefuse(const std::string& bytes) {
        bool refused = false;
        const double seconds = TestSupport::ProcessorSecondsOf([&] {
            try {
                SoundFileReaderOGG reader(env.Write("damaged.ogg", bytes));
                ReadToEnd(reader);
            } catch (const FileError& error) {
                EXPECT_NE(std::wstring::npos, error.GetMessage().find(L"incorrect format"));
                refused = true;
            }
        });
        EXPECT_LT(seconds, 0.5);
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

// Vorbis fields, least significant bit first, for setup packets built or
// rebuilt by hand.
class BitWriter {
public:
    BitWriter& Put(uint32_t value, int count) {
        for (int i = 0; i < count; ++i) bits.push_back((value >> i) & 1);
        return *this;
    }
    std::string Bytes() const {
        std::string out((bits.size() + 7) / 8, '\0');
        for (size_t i = 0; i < bits.size(); ++i)
            if (bits[i]) out[i / 8] = static_cast<char>(out[i / 8] | (1 << (i % 8)));
        return out;
    }
    std::vector<bool> bits;
};

// A setup packet whose one codebook has `lengths` (0: unused entry) and
// whose floor and residue use it.
std::string SetupWithBook(const std::vector<uint32_t>& lengths, bool ordered = false) {
    BitWriter w;
    w.Put(0, 8);  // one codebook
    w.Put(0x564342, 24).Put(1, 16).Put(static_cast<uint32_t>(lengths.size()), 24).Put(ordered ? 1 : 0, 1);
    if (ordered) {
        // Runs of rising lengths: the first length, then each run's count.
        w.Put(lengths.front() - 1, 5);
        for (size_t entry = 0, length = lengths.front(); entry < lengths.size(); ++length) {
            uint32_t run = 0;
            while (entry + run < lengths.size() && lengths[entry + run] == length) ++run;
            uint32_t bits = 0;
            for (size_t left = lengths.size() - entry; left; left >>= 1) ++bits;
            w.Put(run, static_cast<int>(bits));
            entry += run;
        }
    } else {
        w.Put(1, 1);  // sparse
        for (uint32_t length : lengths) {
            w.Put(length ? 1 : 0, 1);
            if (length) w.Put(length - 1, 5);
        }
    }
    w.Put(0, 4);              // no value table
    w.Put(0, 6).Put(0, 16);   // one time-domain entry
    w.Put(0, 6).Put(1, 16);   // one floor of type 1...
    w.Put(0, 5).Put(0, 2).Put(7, 4);  // ...without partitions
    w.Put(0, 6).Put(0, 16);   // one residue of type 0...
    w.Put(0, 24).Put(0, 24).Put(31, 24).Put(0, 6).Put(0, 8);  // ...classified by book 0...
    w.Put(0, 3).Put(0, 1);    // ...with no value books
    return "\x05vorbis" + w.Bytes();
}

TEST(VorbisSetupCheck, CodeLengthsMustFillTheCodeExactlyUnlessOneEntryIsUsed) {
    struct Case {
        const char* what;
        std::vector<uint32_t> lengths;
        bool ordered;
        bool safe;
    } cases[] = {
        {"complete", {1, 2, 3, 3}, false, true},
        {"complete with unused entries", {2, 0, 2, 0, 2, 3, 3}, false, true},
        {"complete, ordered", {2, 2, 2, 3, 3}, true, true},
        {"complete, thirty-two bits deep", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
                                            22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 32}, false, true},
        {"incomplete", {1, 2, 3}, false, false},
        {"incomplete, lengths of 32", {1, 2, 32, 32}, false, false},
        {"over-full", {1, 2, 2, 3}, false, false},
        {"over-full, ordered", {1, 1, 1}, true, false},
        {"one used entry of one bit", {0, 0, 1, 0}, false, true},
        {"one entry of one bit", {1}, false, true},
        {"one used entry of five bits", {0, 0, 5, 0}, false, false},
        {"no used entry", {0, 0, 0}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string setup = SetupWithBook(c.lengths, c.ordered);
        EXPECT_EQ(c.safe, IsVorbisSetupSafe(reinterpret_cast<const uint8_t*>(setup.data()), setup.size()));
    }
}

// The packets of a one-stream Ogg file, and the file written again from
// them with libogg, so a test can give a header packet another size.
struct OggPackets {
    explicit OggPackets(const std::string& bytes) {
        ogg_sync_state sync;
        ogg_sync_init(&sync);
        char* buffer = ogg_sync_buffer(&sync, static_cast<long>(bytes.size()));
        std::copy(bytes.begin(), bytes.end(), buffer);
        ogg_sync_wrote(&sync, static_cast<long>(bytes.size()));
        ogg_stream_state stream;
        ogg_page page;
        bool started = false;
        while (ogg_sync_pageout(&sync, &page) == 1) {
            if (!started) ogg_stream_init(&stream, serial = ogg_page_serialno(&page));
            started = true;
            ogg_stream_pagein(&stream, &page);
            ogg_packet packet;
            while (ogg_stream_packetout(&stream, &packet) == 1)
                packets.push_back({std::string(reinterpret_cast<char*>(packet.packet), packet.bytes), packet.granulepos,
                                   packet.e_o_s != 0});
        }
        if (started) ogg_stream_clear(&stream);
        ogg_sync_clear(&sync);
    }

    std::string Written() const {
        std::string out;
        ogg_stream_state stream;
        ogg_stream_init(&stream, serial);
        ogg_page page;
        auto append = [&] {
            out.append(reinterpret_cast<char*>(page.header), page.header_len);
            out.append(reinterpret_cast<char*>(page.body), page.body_len);
        };
        for (size_t i = 0; i < packets.size(); ++i) {
            std::string bytes = packets[i].bytes;
            ogg_packet packet{};
            packet.packet = reinterpret_cast<unsigned char*>(bytes.data());
            packet.bytes = static_cast<long>(bytes.size());
            packet.b_o_s = i == 0;
            packet.e_o_s = packets[i].last;
            packet.granulepos = packets[i].granule;
            packet.packetno = static_cast<ogg_int64_t>(i);
            ogg_stream_packetin(&stream, &packet);
            // The headers end on a page of their own, as encoders write them.
            if (i == 2)
                while (ogg_stream_flush(&stream, &page) != 0) append();
            else
                while (ogg_stream_pageout(&stream, &page) != 0) append();
        }
        while (ogg_stream_flush(&stream, &page) != 0) append();
        ogg_stream_clear(&stream);
        return out;
    }

    struct Packet {
        std::string bytes;
        ogg_int64_t granule;
        bool last;
    };
    std::vector<Packet> packets;
    int serial = 0;
};

// Where the length fields of a codebook of the setup header lie (a sparse or
// full list, as libvorbisenc writes them).
struct BookLengths {
    BookLengths(const OggFile& file, size_t book) {
        const size_t bits = file.setup.size() * 8;
        entries = file.Field(book + 40, 24);
        if (file.Field(book + 64, 1) != 0) return;  // ordered: not this kind
        sparse = file.Field(book + 65, 1) != 0;
        start = book + 66;
        size_t at = start;
        for (uint32_t entry = 0; entry < entries && at + 6 <= bits; ++entry) {
            if (sparse && !file.Bit(at++)) continue;
            fields.push_back(at);
            at += 5;
        }
        end = at;
    }
    // The used entry with the longest code.
    size_t Longest(const OggFile& file) const {
        size_t longest = fields.front();
        for (size_t field : fields)
            if (file.Field(field, 5) > file.Field(longest, 5)) longest = field;
        return longest;
    }

    uint32_t entries = 0;
    bool sparse = false;
    size_t start = 0, end = 0;
    std::vector<size_t> fields;
};

class DamagedOggSoundTest : public ::testing::Test {
protected:
    enum Outcome { Refused, Closed };

    // The book with the longest list of lengths.
    DamagedOggSoundTest() {
        for (size_t book : good.Codebooks()) {
            auto candidate = std::make_unique<BookLengths>(good, book);
            if (!lengths || candidate->fields.size() > lengths->fields.size()) lengths = std::move(candidate);
        }
        EXPECT_GT(lengths->fields.size(), 32u);
    }

    // The file with the book's lengths replaced by a list of one used entry.
    std::string WithSingleEntryBook(uint32_t length) const {
        BitWriter w;
        for (size_t bit = 0; bit < lengths->start - 1; ++bit) w.Put(good.Bit(bit), 1);
        w.Put(1, 1);  // sparse
        for (uint32_t entry = 0; entry < lengths->entries; ++entry) {
            w.Put(entry == 0 ? 1 : 0, 1);
            if (entry == 0) w.Put(length - 1, 5);
        }
        for (size_t bit = lengths->end; bit < good.setup.size() * 8; ++bit) w.Put(good.Bit(bit), 1);
        OggPackets packets(good.bytes);
        packets.packets[2].bytes = w.Bytes();
        return packets.Written();
    }

    SoundEnvironment env;
    // Two seconds of stereo, as a real encoder writes it.
    OggFile good{EncodeOggVorbis(SineSamples(2, 44100, 440.0, 2.0, 8000.0), 2, 44100)};
    std::unique_ptr<BookLengths> lengths;
};

// Read, sought, rewound and read again: every damaged file ends as silence
// with one logged error, whether it is refused when opened or its decoder
// fails later and is closed for good.
TEST_F(DamagedOggSoundTest, PlaysAsSilenceWithOneLoggedError) {
    std::vector<std::tuple<const char*, std::string, Outcome>> cases;
    {
        // "FF FF" over two bytes of the length list: codes of 32 bits that
        // leave most of the code unused.
        OggFile damaged = good;
        const size_t byte = (lengths->start + 7) / 8 + 2;
        ASSERT_LT((byte + 2) * 8, lengths->end);
        damaged.bytes[damaged.setup[byte]] = '\xff';
        damaged.bytes[damaged.setup[byte + 1]] = '\xff';
        cases.emplace_back("incomplete code", damaged.Sealed(), Refused);
    }
    {
        OggFile damaged = good;
        const size_t longest = lengths->Longest(good);
        ASSERT_GT(good.Field(longest, 5), 0u);
        damaged.SetField(longest, 5, good.Field(longest, 5) - 1);
        cases.emplace_back("over-full code", damaged.Sealed(), Refused);
    }
    {
        OggFile damaged = good;
        const size_t longest = lengths->Longest(good);
        ASSERT_LT(good.Field(longest, 5), 31u);
        damaged.SetField(longest, 5, good.Field(longest, 5) + 1);
        cases.emplace_back("one code a bit too long", damaged.Sealed(), Refused);
    }
    cases.emplace_back("single-entry book of five bits", WithSingleEntryBook(5), Refused);
    {
        OggPackets packets(good.bytes);
        packets.packets[2].bytes.resize(packets.packets[2].bytes.size() / 2);
        cases.emplace_back("cut setup", packets.Written(), Refused);
        cases.emplace_back("cut in the setup", good.bytes.substr(0, good.setup[good.setup.size() / 2]), Refused);
    }
    {
        // Damage to an audio page that its checksum shows: a hole, then a
        // seek the decoder cannot make.
        std::string damaged = good.bytes;
        const size_t middle = good.setup.back() + (damaged.size() - good.setup.back()) / 2;
        damaged[middle] = static_cast<char>(damaged[middle] ^ 0x40);
        cases.emplace_back("damaged audio page", damaged, Closed);
    }
    for (const auto& [what, bytes, outcome] : cases) {
        SCOPED_TRACE(what);
        env.log->ClearHistory();
        const std::string name = env.Write(std::string("damaged.ogg"), bytes);
        Sound* sound = env.manager->CreateSound(name.c_str(), false, false);
        SoundFileReader* reader = sound->GetBuffer()->GetReader();
        if (outcome == Refused) {
            EXPECT_NE(nullptr, dynamic_cast<SoundFileReaderEMP*>(reader));
            EXPECT_TRUE(env.LoggedError(L"sound file - incorrect format"));
        }
        ReadToEnd(*reader);
        reader->Seek(0.5f);
        reader->Rewind();
        const std::string again = ReadToEnd(*reader);
        EXPECT_FALSE(reader->Seek(0.25f));
        if (outcome == Refused) {
            // The silent reader's eight bytes of 8-bit silence.
            EXPECT_EQ(std::string(8, '\x80'), again);
        } else {
            EXPECT_TRUE(env.LoggedError(L"Failed to decode 'damaged.ogg' sound file"));
            EXPECT_EQ("", again);
        }
        EXPECT_EQ(1u, env.ErrorCount());
        env.manager->PlaySound(sound);
        env.Frame();
        env.manager->DeleteSound(sound);
    }
}

// A book of one used entry of one bit is no code at all, and the decoder
// takes it: so does the check.
TEST_F(DamagedOggSoundTest, ABookOfOneUsedEntryIsTaken) {
    const std::string single = WithSingleEntryBook(1);
    const std::string setup = OggPackets(single).packets[2].bytes;
    EXPECT_TRUE(IsVorbisSetupSafe(reinterpret_cast<const uint8_t*>(setup.data()), setup.size()));
    SoundFileReaderOGG reader(env.Write("single.ogg", single));
    const std::string first = ReadToEnd(reader);
    reader.Rewind();
    EXPECT_EQ(first, ReadToEnd(reader));
    EXPECT_EQ(0u, env.ErrorCount());
}

}  // namespace
