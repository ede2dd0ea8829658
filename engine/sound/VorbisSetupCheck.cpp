#include "engine/sound/VorbisSetupCheck.h"

#include "engine/core/FileBinary.h"

#include <ogg/ogg.h>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>

namespace Kestrix {

namespace {

// Vorbis packs its fields least significant bit first.
class BitReader {
public:
    BitReader(const uint8_t* data, size_t size) : data_(data), bits_(static_cast<uint64_t>(size) * 8) {}

    // False once a read runs past the end; every later read fails too.
    bool Read(uint32_t count, uint32_t& value) {
        value = 0;
        if (!Skip(0) || bits_ - position_ < count) {
            failed_ = true;
            return false;
        }
        for (uint32_t i = 0; i < count; ++i, ++position_)
            value |= static_cast<uint32_t>((data_[position_ >> 3] >> (position_ & 7)) & 1) << i;
        return true;
    }
    bool Skip(uint64_t count) {
        if (failed_ || bits_ - position_ < count) {
            failed_ = true;
            return false;
        }
        position_ += count;
        return true;
    }

private:
    const uint8_t* data_;
    uint64_t bits_;
    uint64_t position_ = 0;
    bool failed_ = false;
};

uint32_t BitsFor(uint32_t value) {
    uint32_t bits = 0;
    for (; value; value >>= 1) ++bits;
    return bits;
}

struct Codebook {
    uint32_t dimensions = 0;
    uint32_t entries = 0;
};

// Adds up the share of the code space each used entry takes (2^-length,
// counted in units of 2^-32) and how many entries are used.
class CodeSpace {
public:
    // False for a length no code can have.
    bool Add(uint32_t length, uint64_t entries = 1) {
        if (length == 0 || length > 32) return false;
        used_ += entries;
        // At most 2^24 entries of 2^31 units each: no overflow.
        units_ += entries << (32 - length);
        return true;
    }
    // The decoder builds its code from the lengths and refuses one that does
    // not fill the code space exactly; it leaves the books after a refused
    // one unset, and a second set-up divides by their zero sizes. A single
    // used entry of one bit, half the space, is the one exception it takes.
    bool Complete() const {
        return used_ == 1 ? units_ == (uint64_t{1} << 31) : units_ == (uint64_t{1} << 32);
    }

private:
    uint64_t used_ = 0;
    uint64_t units_ = 0;
};

// Reads one codebook: its code lengths must make a complete code; its value
// table is skipped.
bool ReadCodebook(BitReader& in, Codebook& book) {
    uint32_t sync = 0, ordered = 0;
    if (!in.Read(24, sync) || sync != 0x564342) return false;
    if (!in.Read(16, book.dimensions) || !in.Read(24, book.entries) || !in.Read(1, ordered)) return false;
    CodeSpace code;
    if (ordered) {
        // Runs of entries, each run one bit longer than the one before.
        uint32_t length = 0;
        if (!in.Read(5, length)) return false;
        ++length;
        for (uint32_t entry = 0; entry < book.entries; ++length) {
            uint32_t number = 0;
            if (!in.Read(BitsFor(book.entries - entry), number) || number > book.entries - entry) return false;
            if (number > 0 && !code.Add(length, number)) return false;
            entry += number;
        }
    } else {
        uint32_t sparse = 0;
        if (!in.Read(1, sparse)) return false;
        for (uint32_t entry = 0; entry < book.entries; ++entry) {
            uint32_t used = 1, length = 0;
            if (sparse && !in.Read(1, used)) return false;
            if (used && (!in.Read(5, length) || !code.Add(length + 1))) return false;
        }
    }
    if (!code.Complete()) return false;
    uint32_t lookup = 0;
    if (!in.Read(4, lookup)) return false;
    if (lookup == 0) return true;
    if (lookup > 2 || book.dimensions == 0) return false;
    uint32_t valueBits = 0, sequence = 0;
    if (!in.Skip(64) || !in.Read(4, valueBits) || !in.Read(1, sequence)) return false;
    uint64_t values = 0;
    if (lookup == 1) {
        // The largest count whose power of the dimensions fits in the entries.
        auto fits = [&](uint64_t r) {
            uint64_t power = 1;
            for (uint32_t i = 0; i < book.dimensions; ++i)
                if ((power *= r) > book.entries) return false;
            return true;
        };
        values = static_cast<uint64_t>(std::pow(static_cast<double>(book.entries), 1.0 / book.dimensions));
        while (values > 0 && !fits(values)) --values;
        while (fits(values + 1)) ++values;
    } else {
        values = static_cast<uint64_t>(book.entries) * book.dimensions;
    }
    return in.Skip(values * (valueBits + 1));
}

bool ReadFloor(BitReader& in, const std::unique_ptr<Codebook[]>& book, uint32_t books) {
    uint32_t type = 0;
    if (!in.Read(16, type)) return false;
    uint32_t v = 0;
    if (type == 0) {
        uint32_t count = 0;
        if (!in.Skip(8 + 16 + 16 + 6 + 8) || !in.Read(4, count)) return false;
        // The decoder steps through its coefficients by each book's dimensions.
        for (uint32_t i = 0; i <= count; ++i)
            if (!in.Read(8, v) || v >= books || book[v].dimensions == 0) return false;
        return true;
    }
    if (type != 1) return false;
    uint32_t partitions = 0;
    if (!in.Read(5, partitions)) return false;
    uint32_t partitionClass[32] = {};
    uint32_t classes = 0;
    for (uint32_t i = 0; i < partitions; ++i) {
        if (!in.Read(4, partitionClass[i])) return false;
        if (partitionClass[i] + 1 > classes) classes = partitionClass[i] + 1;
    }
    uint32_t dimensions[16] = {};
    for (uint32_t c = 0; c < classes; ++c) {
        uint32_t subclasses = 0;
        if (!in.Read(3, dimensions[c]) || !in.Read(2, subclasses)) return false;
        ++dimensions[c];
        if (subclasses && (!in.Read(8, v) || v >= books)) return false;
        for (uint32_t s = 0; s < (1u << subclasses); ++s) {
            // Stored plus one; zero means no book.
            if (!in.Read(8, v) || (v > 0 && v - 1 >= books)) return false;
        }
    }
    uint32_t rangeBits = 0;
    if (!in.Skip(2) || !in.Read(4, rangeBits)) return false;
    for (uint32_t i = 0; i < partitions; ++i)
        if (!in.Skip(static_cast<uint64_t>(dimensions[partitionClass[i]]) * rangeBits)) return false;
    return true;
}

bool ReadResidue(BitReader& in, const std::unique_ptr<Codebook[]>& book, uint32_t books) {
    uint32_t type = 0, classifications = 0, classbook = 0;
    if (!in.Read(16, type) || type > 2) return false;
    if (!in.Skip(24 + 24 + 24) || !in.Read(6, classifications) || !in.Read(8, classbook)) return false;
    ++classifications;
    if (classbook >= books) return false;
    // The decoder splits each classification word into `dimensions` classes
    // and divides by the dimensions; the class combinations must all be
    // codes of the book.
    const Codebook& classes = book[classbook];
    if (classes.dimensions == 0) return false;
    uint64_t combinations = 1;
    for (uint32_t i = 0; i < classes.dimensions; ++i)
        if ((combinations *= classifications) > classes.entries) return false;
    uint32_t cascade[64] = {};
    for (uint32_t c = 0; c < classifications; ++c) {
        uint32_t low = 0, flag = 0, high = 0;
        if (!in.Read(3, low) || !in.Read(1, flag) || (flag && !in.Read(5, high))) return false;
        cascade[c] = high * 8 + low;
    }
    for (uint32_t c = 0; c < classifications; ++c) {
        for (uint32_t pass = 0; pass < 8; ++pass) {
            if (!(cascade[c] & (1u << pass))) continue;
            uint32_t v = 0;
            // A value book splits the partition by its dimensions too.
            if (!in.Read(8, v) || v >= books || book[v].dimensions == 0) return false;
        }
    }
    return true;
}

bool IsVorbisIdentification(const ogg_packet& packet) {
    return packet.bytes >= 7 && packet.packet[0] == 1 && std::memcmp(packet.packet + 1, "vorbis", 6) == 0;
}

}  // namespace

bool IsVorbisSetupSafe(const uint8_t* packet, size_t size) {
    if (size < 7 || packet[0] != 5 || std::memcmp(packet + 1, "vorbis", 6) != 0) return false;
    BitReader in(packet + 7, size - 7);
    uint32_t books = 0;
    if (!in.Read(8, books)) return false;
    ++books;
    std::unique_ptr<Codebook[]> book(new Codebook[books]);
    for (uint32_t i = 0; i < books; ++i)
        if (!ReadCodebook(in, book[i])) return false;
    uint32_t count = 0, v = 0;
    if (!in.Read(6, count)) return false;
    for (uint32_t i = 0; i <= count; ++i)
        if (!in.Read(16, v) || v != 0) return false;
    if (!in.Read(6, count)) return false;
    for (uint32_t i = 0; i <= count; ++i)
        if (!ReadFloor(in, book, books)) return false;
    if (!in.Read(6, count)) return false;
    for (uint32_t i = 0; i <= count; ++i)
        if (!ReadResidue(in, book, books)) return false;
    return true;
}

bool AreOggSetupHeadersSafe(FileBinary& file) {
    struct Stream {
        ogg_stream_state state{};
        int packets = 0;
        bool done = false;
        bool other = false;
    };
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    std::map<int, Stream> streams;
    bool safe = true;
    const uint32_t start = file.GetPosition();
    file.Seek(0, FromStart);
    for (bool more = true; safe && more;) {
        ogg_page page;
        for (int result; safe && (result = ogg_sync_pageout(&sync, &page)) != 0;) {
            if (result < 0) continue;  // bytes skipped to the next page
            const int serial = ogg_page_serialno(&page);
            auto found = streams.find(serial);
            if (found == streams.end()) {
                if (!ogg_page_bos(&page)) continue;
                found = streams.emplace(serial, Stream{}).first;
                ogg_stream_init(&found->second.state, serial);
            }
            Stream& stream = found->second;
            if (stream.done) continue;
            ogg_stream_pagein(&stream.state, &page);
            ogg_packet packet;
            while (!stream.done && ogg_stream_packetout(&stream.state, &packet) == 1) {
                // Other streams beside the sound (a video's pictures) are
                // not the decoder's to set up.
                if (++stream.packets == 1 && !IsVorbisIdentification(packet)) stream.done = stream.other = true;
                if (stream.done || stream.packets < 3) continue;
                stream.done = true;
                safe = IsVorbisSetupSafe(packet.packet, static_cast<size_t>(packet.bytes));
            }
        }
        char* buffer = ogg_sync_buffer(&sync, 65536);
        uint32_t got = 0;
        file.Read(1, buffer, 65536, &got);
        ogg_sync_wrote(&sync, static_cast<long>(got));
        more = got > 0;
    }
    bool sound = false;
    for (auto& entry : streams) {
        // A stream whose setup header never came cannot be decoded either;
        // one still without its first packet may yet be a sound.
        if (!entry.second.done) safe = false;
        if (!entry.second.other) sound = true;
        ogg_stream_clear(&entry.second.state);
    }
    ogg_sync_clear(&sync);
    file.Seek(static_cast<int32_t>(start), FromStart);
    return safe && sound;
}

}  // namespace Kestrix
