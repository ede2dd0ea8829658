#pragma once
// Turns a sound file into raw PCM bytes for the sound buffers: format fields
// read once, then sequential reads, rewinds and, where the format allows,
// seeks by time.

#include <cstdint>
#include <memory>
#include <string>

namespace Kestrix {

class FileBinary;

class SoundFileReader {
public:
    // Files up to this size are read whole into memory when opened.
    static constexpr uint32_t kInMemoryThreshold = 0x200000;

    virtual ~SoundFileReader();
    SoundFileReader(const SoundFileReader&) = delete;
    SoundFileReader& operator=(const SoundFileReader&) = delete;

    // Prepares reading from the start.
    virtual void Open() = 0;
    // Releases decoding state; the file stays open.
    virtual void Close() = 0;
    virtual void Rewind() = 0;
    // Writes at most n bytes; `got` is the count, `end` whether the data is
    // exhausted. Never throws.
    virtual void Read(void* destination, uint32_t n, uint32_t* got, bool* end) = 0;
    // True when the next Read continues at that time.
    virtual bool Seek(float seconds) = 0;
    virtual float Tell() = 0;

    const std::string& GetFileName() const { return fileName_; }
    uint32_t GetDataSize() const { return dataSize_; }
    uint32_t GetChannels() const { return channels_; }
    uint32_t GetBitsPerSample() const { return bitsPerSample_; }
    uint32_t GetSampleRate() const { return sampleRate_; }

protected:
    // With `openFile`, opens the file through the file manager; a missing
    // file throws FileError.
    SoundFileReader(const std::string& fileName, bool openFile);

    std::string fileName_;
    std::string path_;
    std::unique_ptr<FileBinary> file_;
    uint32_t dataSize_ = 0;
    uint32_t channels_ = 0;
    uint32_t bitsPerSample_ = 0;
    uint32_t sampleRate_ = 0;
};

}  // namespace Kestrix
