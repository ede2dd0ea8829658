/*
 * Parses the headers once in the constructor, then serves the data chunk as raw bytes. The format
 * and data chunks are each searched for from the first chunk on, so their order in the file does
 * not matter. After that, remaining_ and the file position must move together: Read lowers the one
 * as it advances the other, Rewind and Seek set both, and Tell works out the time from remaining_
 * alone.
 */
#include "engine/sound/SoundFileReaderWAV.h"

#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"
#include "engine/core/PathUtils.h"
#include "engine/core/StringUtils.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Kestrix {
namespace {

// Fields are put together byte by byte as little-endian, so neither alignment nor the host's byte
// order matters.
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace

SoundFileReaderWAV::SoundFileReaderWAV(const std::string& fileName) : SoundFileReader(fileName, true) {
    uint8_t header[12];
    uint32_t got = 0;
    file_->Read(1, header, 12, &got);
    if (got != 12 || std::memcmp(header, "RIFF", 4) != 0 || U32(header + 4) == 0 ||
        std::memcmp(header + 8, "WAVE", 4) != 0)
        Fail("no RIFF header");

    uint32_t size = 0;
    // The fields read below take up 16 bytes; a shorter chunk of this name is passed over and the
    // search goes on.
    if (!FindChunk("fmt ", 16, &size)) Fail("no format chunk");
    // The rest of the format chunk is skipped; it must end inside the file.
    if (static_cast<uint64_t>(file_->GetPosition()) + size > file_->GetSize()) Fail("no format chunk");
    uint8_t format[16];
    file_->Read(1, format, 16, &got);
    const uint16_t tag = U16(format);
    channels_ = U16(format + 2);
    sampleRate_ = U32(format + 4);
    // Bytes 8 to 13 are not used: Seek and Tell work out the frame size and byte rate from the
    // other fields.
    bitsPerSample_ = U16(format + 14);
    // Zero channels or a zero rate would divide by zero further on.
    if (got != 16 || tag != 1 || channels_ == 0 || channels_ > 2 || sampleRate_ == 0 ||
        (bitsPerSample_ != 8 && bitsPerSample_ != 16))
        Fail("no format chunk");

    if (!FindChunk("data", 0, &size)) Fail("no data chunk");
    dataOffset_ = file_->GetPosition();
    // This is the size the header states; a file that ends sooner is noticed in Read.
    dataSize_ = size;
    remaining_ = size;
}

void SoundFileReaderWAV::Fail(const char* reason) {
    file_.reset();
    throw FileError(L"Failed to load '" + ShownPath(path_) + L"' sound file - " + ToWide(reason));
}

bool SoundFileReaderWAV::FindChunk(const char* id, uint32_t minimumSize, uint32_t* size) {
    const uint64_t fileSize = file_->GetSize();
    // 64 bits wide, so a chunk size near 4 GB moves past the end of the file instead of wrapping
    // back to an earlier chunk. A 16-byte chunk at 12 puts the next at 36; a 5-byte one puts it at
    // 12 + 8 + 5 + 1 = 26.
    uint64_t position = 12;
    // A chunk header that would end past the file ends the search.
    while (position + 8 <= fileSize) {
        file_->Seek(static_cast<int32_t>(position), FromStart);
        uint8_t header[8];
        uint32_t got = 0;
        file_->Read(1, header, 8, &got);
        if (got != 8) return false;
        const uint32_t chunkSize = U32(header + 4);
        if (std::memcmp(header, id, 4) == 0 && chunkSize >= minimumSize) {
            *size = chunkSize;
            return true;
        }
        // Chunks of odd size are followed by one pad byte.
        position += 8 + static_cast<uint64_t>(chunkSize) + (chunkSize & 1);
        if (position > fileSize) return false;
    }
    return false;
}

void SoundFileReaderWAV::Open() { Rewind(); }

void SoundFileReaderWAV::Rewind() {
    remaining_ = dataSize_;
    file_->Seek(static_cast<int32_t>(dataOffset_), FromStart);
}

void SoundFileReaderWAV::Read(void* destination, uint32_t n, uint32_t* got, bool* end) {
    if (n == 0) {
        *got = 0;
        *end = true;
        return;
    }
    const uint32_t k = std::min(n, remaining_);
    remaining_ -= k;
    uint32_t read = 0;
    file_->Read(1, destination, k, &read);
    // A short read means the file ends before the stated size. Clearing the count makes this read
    // report the end, so a caller looping until then does not wait for bytes that never come.
    if (read < k) remaining_ = 0;
    *got = read;
    *end = remaining_ == 0;
}

bool SoundFileReaderWAV::Seek(float seconds) {
    const uint32_t block = channels_ * bitsPerSample_ / 8;
    // Written as a negation so that NaN is refused too.
    if (!(seconds >= 0.0f) || block == 0) return false;
    // Rounding down to a whole frame keeps samples and channels aligned: 0.25 s of 16-bit stereo
    // at 22050 Hz is frame 5512, byte 22048, where the unrounded 22050 would land in mid-frame.
    const double frame = std::floor(static_cast<double>(seconds) * sampleRate_);
    const double offset = frame * block;
    // Compared as a double, before the cast, so a huge time cannot overflow the integer.
    if (offset >= dataSize_) return false;
    const uint32_t bytes = static_cast<uint32_t>(offset);
    if (!file_->Seek(static_cast<int32_t>(dataOffset_ + bytes), FromStart)) return false;
    // Changed only once the file has moved, so a failed seek leaves the count as it was.
    remaining_ = dataSize_ - bytes;
    return true;
}

float SoundFileReaderWAV::Tell() {
    const uint32_t bytesPerSecond = channels_ * bitsPerSample_ / 8 * sampleRate_;
    if (bytesPerSecond == 0) return 0.0f;
    // After a short read this gives the full length, because Read has cleared remaining_.
    return static_cast<float>(static_cast<double>(dataSize_ - remaining_) / bytesPerSecond);
}

}  // namespace Kestrix
