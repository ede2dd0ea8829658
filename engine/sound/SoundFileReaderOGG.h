#pragma once
// Ogg Vorbis files decoded by vorbisfile, which reads through the engine's
// file object. The output is always 16-bit.

#include "engine/sound/SoundFileReader.h"

#include <memory>

namespace Kestrix {

class SoundFileReaderOGG : public SoundFileReader {
public:
    // Throws FileError for a missing file or one vorbisfile cannot open.
    explicit SoundFileReaderOGG(const std::string& fileName);
    ~SoundFileReaderOGG() override;

    void Open() override;
    void Close() override;
    void Rewind() override;
    void Read(void* destination, uint32_t n, uint32_t* got, bool* end) override;
    bool Seek(float seconds) override;
    float Tell() override;

    struct Decoder;

private:
    bool EnsureOpen();
    // Closes the decoder for good after a decoding error, logging it once;
    // from then on the reader behaves as at the end of its data.
    void Fail();

    std::unique_ptr<Decoder> decoder_;
    bool failed_ = false;
};

}  // namespace Kestrix
