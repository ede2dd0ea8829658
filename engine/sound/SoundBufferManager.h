#pragma once
// Owns every sound buffer. Sounds of one short file share its decoded data;
// all decoding passes through one scratch buffer lent to every buffer.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace Kestrix {

class SoundBuffer;

class SoundBufferManager {
public:
    SoundBufferManager();
    ~SoundBufferManager();
    SoundBufferManager(const SoundBufferManager&) = delete;
    SoundBufferManager& operator=(const SoundBufferManager&) = delete;

    // A new loaded buffer of the file, sharing the data of an earlier
    // buffer of it when that one is not streamed.
    SoundBuffer* GetBuffer(const std::string& fileName, bool preload);
    void ReleaseBuffer(SoundBuffer* buffer);

    // Update of every live buffer, in the order of their ids' use.
    void UpdateBuffers();

    uint8_t* GetScratch() const { return scratch_.get(); }
    // The live buffers, in the order of their ids' use.
    std::vector<SoundBuffer*> GetLiveBuffers() const;

private:
    std::deque<uint32_t> freeIds_;
    std::vector<uint32_t> usedIds_;
    std::vector<SoundBuffer*> buffers_;
    std::unique_ptr<uint8_t[]> scratch_;
};

}  // namespace Kestrix
