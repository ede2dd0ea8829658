#pragma once
// Eight bytes of silence: stands in for a sound that has no name or could not
// be read, so its owner still has something to play.

#include "engine/sound/SoundFileReader.h"

namespace Kestrix {

class SoundFileReaderEMP : public SoundFileReader {
public:
    explicit SoundFileReaderEMP(const std::string& fileName);

    void Open() override;
    void Close() override {}
    void Rewind() override;
    void Read(void* destination, uint32_t n, uint32_t* got, bool* end) override;
    bool Seek(float) override { return false; }
    float Tell() override { return 0.0f; }

private:
    uint32_t position_ = 0;
};

}  // namespace Kestrix
