#pragma once
// Builds little-endian byte strings for test files and data generators:
// headers, tables and payloads of every binary format the project reads.

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

namespace TestSupport {

// Overwrites `width` bytes (up to 8) of bytes already built, from `at`, with
// `value` little-endian: a field set or damaged after the fact.
template <class Bytes>
void PatchLittleEndian(Bytes& bytes, size_t at, uint64_t value, size_t width = 4) {
    using Byte = std::decay_t<decltype(bytes[0])>;
    for (size_t i = 0; i < width; ++i) bytes[at + i] = static_cast<Byte>(static_cast<uint8_t>(value >> (8 * i)));
}

class ByteWriter {
public:
    ByteWriter& U8(uint32_t v) { data.push_back(static_cast<char>(static_cast<uint8_t>(v))); return *this; }
    ByteWriter& U16(uint32_t v) { return U8(v).U8(v >> 8); }
    ByteWriter& U32(uint32_t v) { return U16(v & 0xFFFFu).U16(v >> 16); }
    ByteWriter& U64(uint64_t v) { return U32(static_cast<uint32_t>(v)).U32(static_cast<uint32_t>(v >> 32)); }
    ByteWriter& I32(int32_t v) { return U32(static_cast<uint32_t>(v)); }
    ByteWriter& F32(float f) {
        uint32_t v = 0;
        std::memcpy(&v, &f, sizeof v);
        return U32(v);
    }
    ByteWriter& Bool(bool v) { return U8(v ? 1 : 0); }
    ByteWriter& Raw(const std::string& s) { data += s; return *this; }
    ByteWriter& Raw(const void* bytes, size_t size) { data.append(static_cast<const char*>(bytes), size); return *this; }
    ByteWriter& Raw(const std::vector<uint8_t>& s) { data.append(s.begin(), s.end()); return *this; }
    // The file's string convention: one byte counting the terminator, then
    // the characters and a zero (wide: UTF-16LE code units).
    ByteWriter& Short(const std::string& s) { U8(static_cast<uint32_t>(s.size() + 1)); data += s; return U8(0); }
    ByteWriter& Zeros(size_t count) { data.append(count, '\0'); return *this; }

    // Overwrites four bytes already written (a length or offset known late).
    void PatchU32(size_t at, uint32_t v) { PatchLittleEndian(data, at, v, 4); }
    size_t Size() const { return data.size(); }

    std::string data;
};

// A save file with the 25-byte checksummed header whose size and three sums
// (every byte after the header, those at odd file offsets, those at even
// ones) are made to fit its bytes: damage the header alone would not show.
inline std::string SealedWithChecksum(std::string bytes) {
    constexpr size_t kHeaderSize = 25;
    uint32_t sums[3] = {};
    for (size_t i = kHeaderSize; i < bytes.size(); ++i) {
        const uint8_t b = static_cast<uint8_t>(bytes[i]);
        sums[0] += b;
        sums[i % 2 ? 1 : 2] += b;
    }
    PatchLittleEndian(bytes, 0, bytes.size());
    for (size_t i = 0; i < 3; ++i) PatchLittleEndian(bytes, 13 + 4 * i, sums[i]);
    return bytes;
}

}  // namespace TestSupport
