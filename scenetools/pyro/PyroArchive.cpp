/*
 * Reads and writes the basic values of an effect file as little-endian bytes, whatever the
 * machine's own order. All traffic goes through ReadBytes and WriteBytes, which keep the position
 * in step with the file and throw on a short transfer, so callers need no checks after each value.
 * Counts and text lengths read from a file are compared with the bytes left before they are used,
 * which keeps damaged data from causing huge allocations.
 */
#include "scenetools/pyro/PyroArchive.h"

#include "scenetools/pyro/CPyroException.h"

#include <cstring>

namespace PyroParticles {

PyroArchive::PyroArchive(IPyroFileIO* io, bool writing) : io_(io), writing_(writing)
{
    if (writing_) return;
    // Measuring the size moves the file to its end, so the starting position is kept and restored;
    // an archive may therefore begin in the middle of a file.
    const uint32_t start = io_->Tell();
    if (io_->Seek(0, PyroSeekEnd) != 0) throw CPyroException("Archive serialization error: Cannot seek");
    size_ = io_->Tell();
    io_->Seek(static_cast<int32_t>(start), PyroSeekBegin);
    position_ = start;
}

void PyroArchive::ReadBytes(void* buffer, uint32_t count)
{
    const uint32_t got = count == 0 ? 0 : io_->Read(buffer, count);
    // Advanced by what really arrived, before the throw, so it matches the file even after a short
    // read.
    position_ += got;
    if (got != count)
        throw CPyroException("Archive serialization error: Cannot read " + std::to_string(count) + " bytes, " +
                             std::to_string(got) + " readed");
}

void PyroArchive::WriteBytes(const void* buffer, uint32_t count)
{
    const uint32_t put = count == 0 ? 0 : io_->Write(buffer, count);
    position_ += put;
    if (put != count)
        throw CPyroException("Archive serialization error: Cannot write " + std::to_string(count) + " bytes, " +
                             std::to_string(put) + " writed");
}

uint8_t PyroArchive::ReadU8()
{
    uint8_t value = 0;
    ReadBytes(&value, 1);
    return value;
}

uint32_t PyroArchive::ReadU32()
{
    uint8_t b[4];
    ReadBytes(b, 4);
    return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) | (static_cast<uint32_t>(b[2]) << 16) |
           (static_cast<uint32_t>(b[3]) << 24);
}

// Copies the bit pattern instead of converting the number: 0x3F800000 becomes 1.0.
float PyroArchive::ReadF32()
{
    const uint32_t bits = ReadU32();
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

uint32_t PyroArchive::ReadCount(uint32_t bytesEach, const char* what)
{
    const uint32_t count = ReadU32();
    // The 64-bit product matters: 0x40000001 items of 4 bytes would wrap to 4 in 32 bits and look
    // harmless.
    if (static_cast<uint64_t>(count) * bytesEach > GetRemaining())
        throw CPyroException("Invalid or corrupted .pyro file: " + std::string(what) + " count " +
                             std::to_string(count) + " exceeds the bytes left");
    return count;
}

void PyroArchive::WriteU32(uint32_t value)
{
    const uint8_t b[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                          static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    WriteBytes(b, 4);
}

void PyroArchive::WriteCount(size_t count)
{
    if (count > 0xFFFFFFFFu) throw CPyroException("Archive serialization error: a count of " + std::to_string(count));
    // Noted before the write, so the offset is that of the count's first byte.
    countOffsets_.push_back(position_);
    WriteU32(static_cast<uint32_t>(count));
}

void PyroArchive::WriteF32(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    WriteU32(bits);
}

void PyroArchive::ReadString(std::string& text)
{
    // A length below 255 is this one byte. 0xFF announces a 16-bit length, so 300 is stored as FF
    // 2C 01.
    uint32_t length = ReadU8();
    if (length == 0xFF) {
        uint8_t b[2];
        ReadBytes(b, 2);
        length = static_cast<uint32_t>(b[0] | (b[1] << 8));
        // Both 0xFFFE and 0xFFFF lead to a 32-bit length, though WriteString produces only 0xFFFF.
        if (length >= 0xFFFE) length = ReadU32();
    }
    if (length > GetRemaining())
        throw CPyroException("Invalid or corrupted .pyro file: a text of " + std::to_string(length) +
                             " bytes exceeds the bytes left");
    text.assign(length, '\0');
    if (length > 0) ReadBytes(&text[0], length);
}

void PyroArchive::WriteString(const std::string& text)
{
    const uint64_t length = text.size();
    if (length < 0xFF) {
        WriteU8(static_cast<uint8_t>(length));
    } else {
        WriteU8(0xFF);
        // 0xFFFD is the longest length the 16-bit form can hold, since ReadString takes the two
        // values above it as marks. A text of 65534 bytes therefore starts with FF FF FF FE FF 00
        // 00.
        const uint32_t word = length <= 0xFFFD ? static_cast<uint32_t>(length) : 0xFFFFu;
        const uint8_t b[2] = {static_cast<uint8_t>(word), static_cast<uint8_t>(word >> 8)};
        WriteBytes(b, 2);
        if (word == 0xFFFF) WriteU32(static_cast<uint32_t>(length));
    }
    if (length > 0) WriteBytes(text.data(), static_cast<uint32_t>(length));
}

}  // namespace PyroParticles
