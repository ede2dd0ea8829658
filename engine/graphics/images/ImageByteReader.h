/*
 * Walks a cursor through a block of bytes held by the caller. Byte, Word and Dword go through
 * Read, and Read and Skip call Require before moving, so a failed call leaves the position where
 * it was. The position never exceeds the size, which the unsigned subtractions here rely on.
 */
#pragma once
// Little-endian reads over a file's bytes for the image readers. Running past
// the end raises the same FileError a short file read does.

#include "engine/core/Error.h"
#include "engine/core/StringUtils.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace Kestrix {

class ImageByteReader {
public:
    // Neither the path nor the bytes are copied, so both must outlive the reader.
    ImageByteReader(const std::string& path, const uint8_t* data, uint32_t size)
        : path_(path), data_(data), size_(size) {}

    uint32_t GetPosition() const { return position_; }
    uint32_t GetSize() const { return size_; }
    uint32_t GetRemaining() const { return size_ - position_; }
    // Not bounds-checked: call Require before reading through this pointer.
    const uint8_t* GetCurrent() const { return data_ + position_; }

    void Read(void* destination, uint64_t count)
    {
        Require(count);
        std::memcpy(destination, data_ + position_, static_cast<size_t>(count));
        position_ += static_cast<uint32_t>(count);
    }
    void Skip(uint64_t count)
    {
        Require(count);
        position_ += static_cast<uint32_t>(count);
    }
    // Returns false when the position lies past the end.
    bool SeekTo(uint64_t position)
    {
        // The end itself is a valid position with nothing remaining. A refused seek does not move
        // the cursor.
        if (position > size_) return false;
        position_ = static_cast<uint32_t>(position);
        return true;
    }
    uint8_t Byte()
    {
        uint8_t v;
        Read(&v, 1);
        return v;
    }
    uint16_t Word()
    {
        uint8_t b[2];
        Read(b, 2);
        return static_cast<uint16_t>(b[0] | (b[1] << 8));
    }
    uint32_t Dword()
    {
        uint8_t b[4];
        Read(b, 4);
        // Widened before shifting, since a top byte of 0x80 or more would overflow a signed int.
        return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
               (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
    }

    void Require(uint64_t count) const
    {
        // Compared with what remains, not added to the position, so a huge 64-bit count cannot
        // wrap past the test.
        if (count > static_cast<uint64_t>(size_ - position_))
            throw FileError(L"Failed to read " + ConvertNarrowToWide(std::to_string(count).c_str()) +
                            L" bytes from '" + ConvertNarrowToWide(path_.c_str()) + L"' file");
    }

private:
    const std::string& path_;
    const uint8_t* data_;
    uint32_t size_;
    uint32_t position_ = 0;
};

}  // namespace Kestrix
