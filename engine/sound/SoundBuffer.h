#pragma once
// The decoded data of one sound: its reader, its format, and for long sounds
// the streaming through a ring of chunks that are refilled as they play.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kestrix {

class SoundFileReader;

// The streaming design: a ring of 48 chunks. Data larger than the ring is
// streamed; the scratch buffer that every decode passes through is as large.
constexpr uint32_t kSoundChunkSize = 0xC000;
constexpr uint32_t kSoundChunkCount = 48;
constexpr uint32_t kSoundStreamBufferSize = kSoundChunkSize * kSoundChunkCount;

enum StreamState : int32_t {
    StreamReset = 0,  // the next play fills every chunk from the start of the data
    StreamPaused = 1,
    StreamPlaying = 2,
};

class SoundBuffer {
public:
    SoundBuffer(const std::string& fileName, uint8_t* scratch, bool preload);
    // Shares the source's file; the format is read again by Load.
    SoundBuffer(const SoundBuffer& source, uint8_t* scratch);
    virtual ~SoundBuffer();
    SoundBuffer& operator=(const SoundBuffer&) = delete;

    // Per frame: refills the played chunks of a playing stream.
    virtual void Update();
    virtual void CloseReader();
    // Opens the reader and makes the device buffer; with a source, shares it.
    virtual void Load(SoundBuffer* source);
    virtual void CreateDeviceBuffer(SoundBuffer* source) = 0;
    virtual void ReleaseDeviceBuffer() = 0;
    // Copies `bytes` from the start of the scratch buffer to chunk `index`.
    virtual bool WriteChunk(uint32_t index, uint32_t bytes) = 0;
    virtual void QueueChunk(uint32_t index) = 0;
    // The chunks that have played and may be refilled.
    virtual void UnqueueProcessedBuffers(std::vector<uint32_t>& chunks) = 0;
    virtual float GetPlayOffset() = 0;
    virtual bool HasDeviceBuffer() const = 0;
    // Moves the device to `bytes` into the data: the play position of a
    // whole sound, or the start of a stream that was refilled from there.
    virtual bool SeekDevice(uint32_t bytes) = 0;

    // Reads up to `bytes` into chunk `index`, silence after the data.
    bool FillChunk(uint32_t bytes, uint32_t index);
    // Carries out the seek that SetPosition asked for; false when the sound
    // cannot continue from there.
    bool ApplyPendingSeek();

    const std::string& GetFileName() const { return fileName_; }
    uint32_t GetDataSize() const { return dataSize_; }
    uint32_t GetSampleRate() const { return sampleRate_; }
    uint32_t GetBitsPerSample() const { return bitsPerSample_; }
    uint32_t GetChannels() const { return channels_; }
    bool IsStreamed() const { return streamed_; }
    bool GetStreamLoop() const { return streamLoop_; }
    void SetStreamLoop(bool loop) { streamLoop_ = loop; }
    StreamState GetStreamState() const { return streamState_; }
    void SetStreamState(StreamState state) { streamState_ = state; }
    bool GetPreload() const { return preload_; }
    float GetBytesPerSecond() const { return bytesPerSecond_; }
    float GetStreamPosition() const { return streamPosition_; }
    void SetStreamPosition(float seconds) { streamPosition_ = seconds; }
    float GetLength() const { return length_; }
    float GetPlayOffsetSeconds() const { return playOffset_; }
    float GetPendingSeek() const { return pendingSeek_; }
    void SetPendingSeek(float seconds) { pendingSeek_ = seconds; }
    SoundFileReader* GetReader() const { return reader_.get(); }

protected:
    void OpenReader();
    // Reads `bytes` into the scratch buffer, going round to the start of a
    // looping stream; returns the count and whether the reader ended.
    uint32_t ReadIntoScratch(uint32_t bytes, bool* end);

    std::string fileName_;
    uint32_t dataSize_ = 0;
    uint32_t sampleRate_ = 0;
    uint32_t bitsPerSample_ = 0;
    uint32_t channels_ = 0;
    bool streamed_ = false;
    bool streamLoop_ = false;
    std::unique_ptr<SoundFileReader> reader_;
    uint8_t* scratch_ = nullptr;
    StreamState streamState_ = StreamReset;
    bool preload_ = false;
    float bytesPerSecond_ = 0.0f;
    float streamPosition_ = 0.0f;
    float length_ = 0.0f;
    float playOffset_ = 0.0f;
    float pendingSeek_ = 0.0f;

private:
    std::vector<uint32_t> played_;  // kept to spare an allocation per frame
};

}  // namespace Kestrix
