#pragma once
// RIFF WAVE files of 8- or 16-bit PCM, mono or stereo.

#include "engine/sound/SoundFileReader.h"

namespace Kestrix {

class SoundFileReaderWAV : public SoundFileReader {
public:
    // Throws FileError for a missing file or one that is not such a WAV.
    explicit SoundFileReaderWAV(const std::string& fileName);

    void Open() override;
    void Close() override {}
    void Rewind() override;
    void Read(void* destination, uint32_t n, uint32_t* got, bool* end) override;
    bool Seek(float seconds) override;
    float Tell() override;

private:
    // Walks the chunks from offset 12 to the first one named `id`; leaves the
    // file after its header and returns its size, or false when none is found.
    bool FindChunk(const char* id, uint32_t minimumSize, uint32_t* size);
    [[noreturn]] void Fail(const char* reason);

    uint32_t dataOffset_ = 0;
    uint32_t remaining_ = 0;
};

}  // namespace Kestrix
