#pragma once
// Little-endian reads and writes over a file access, with the effect file's
// strings and the bounds every count is checked against.

#include "scenetools/pyro/IPyroFileIO.h"

#include <cstdint>
#include <string>
#include <vector>

namespace PyroParticles {

class PyroArchive {
public:
    // A reading archive learns the file's size once (seek to the end and
    // back), so counts can be checked against the bytes left.
    PyroArchive(IPyroFileIO* io, bool writing);

    bool IsWriting() const { return writing_; }
    uint64_t GetPosition() const { return position_; }
    uint64_t GetSize() const { return size_; }
    uint64_t GetRemaining() const { return position_ < size_ ? size_ - position_ : 0; }

    // Short reads and writes throw CPyroException.
    void ReadBytes(void* buffer, uint32_t count);
    void WriteBytes(const void* buffer, uint32_t count);
    // A length below 255 in one byte; 0xFF then a u16; a u16 of 0xFFFE or
    // 0xFFFF then a u32.
    void ReadString(std::string& text);
    void WriteString(const std::string& text);

    uint8_t ReadU8();
    uint32_t ReadU32();
    int32_t ReadI32() { return static_cast<int32_t>(ReadU32()); }
    float ReadF32();
    bool ReadBool32() { return ReadU32() != 0; }
    bool ReadBool8() { return ReadU8() != 0; }
    // A count of records of at least bytesEach bytes; refused when they
    // could not fit in the bytes left.
    uint32_t ReadCount(uint32_t bytesEach, const char* what);

    // Writes a count and notes where it went, so a damaged copy can be made
    // with any count changed.
    void WriteCount(size_t count);
    const std::vector<uint64_t>& GetCountOffsets() const { return countOffsets_; }

    void WriteU8(uint8_t value) { WriteBytes(&value, 1); }
    void WriteU32(uint32_t value);
    void WriteI32(int32_t value) { WriteU32(static_cast<uint32_t>(value)); }
    void WriteF32(float value);
    void WriteBool32(bool value) { WriteU32(value ? 1u : 0u); }
    void WriteBool8(bool value) { WriteU8(value ? 1 : 0); }

private:
    IPyroFileIO* io_;
    bool writing_;
    uint64_t position_ = 0;
    uint64_t size_ = 0;
    std::vector<uint64_t> countOffsets_;
};

}  // namespace PyroParticles
