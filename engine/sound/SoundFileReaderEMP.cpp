/*
 * Produces a fixed run of 8-bit mono silence without opening a file, so a missing one cannot make
 * construction fail.
 */
#include "engine/sound/SoundFileReaderEMP.h"

#include <algorithm>
#include <cstring>

namespace Kestrix {

SoundFileReaderEMP::SoundFileReaderEMP(const std::string& fileName) : SoundFileReader(fileName, false) {
    dataSize_ = 8;
    channels_ = 1;
    bitsPerSample_ = 8;
    sampleRate_ = 22050;
}

void SoundFileReaderEMP::Open() { Rewind(); }

void SoundFileReaderEMP::Rewind() { position_ = 0; }

void SoundFileReaderEMP::Read(void* destination, uint32_t n, uint32_t* got, bool* end) {
    if (n == 0) {
        *got = 0;
        *end = true;
        return;
    }
    // position_ never passes dataSize_, so the subtraction cannot wrap: after a read of 5, asking
    // for 10 gives 3 and reports the end.
    const uint32_t k = std::min(n, dataSize_ - position_);
    position_ += k;
    // Unsigned 8-bit PCM rests at 0x80; zeros would be a full negative swing.
    std::memset(destination, 0x80, k);
    *got = k;
    *end = position_ == dataSize_;
}

}  // namespace Kestrix
