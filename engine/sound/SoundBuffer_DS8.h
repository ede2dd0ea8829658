#pragma once
// A sound buffer on the audio device: a static device buffer holding a whole
// short sound, or one looping device buffer through which a long sound is
// streamed chunk by chunk. Which chunks have played is judged from a timer,
// not from the device's play position.

#include "engine/sound/SoundBuffer.h"
#include "platform/audio/AudioBuffer.h"

#include <cstdint>
#include <memory>

namespace Kestrix {

class SoundSystem_DS8;
struct Timer;

class SoundBuffer_DS8 : public SoundBuffer {
public:
    // Two chunks of lag before a chunk counts as played.
    static constexpr uint32_t kRefillLag = 2 * kSoundChunkSize;

    SoundBuffer_DS8(SoundSystem_DS8* system, const std::string& fileName, uint8_t* scratch, bool preload);
    SoundBuffer_DS8(SoundSystem_DS8* system, const SoundBuffer_DS8& source, uint8_t* scratch);
    ~SoundBuffer_DS8() override;

    void CloseReader() override;
    void Load(SoundBuffer* source) override;
    void CreateDeviceBuffer(SoundBuffer* source) override;
    void ReleaseDeviceBuffer() override;
    bool WriteChunk(uint32_t index, uint32_t bytes) override;
    void QueueChunk(uint32_t) override {}
    void UnqueueProcessedBuffers(std::vector<uint32_t>& chunks) override;
    float GetPlayOffset() override { return 0.0f; }
    bool HasDeviceBuffer() const override { return deviceBuffer_ != nullptr; }
    bool SeekDevice(uint32_t bytes) override;

    // False when no device buffer could be made.
    bool Play(bool loop);
    void Stop();
    void Pause();
    void SetVolume(float volume);
    void SetTempo(float tempo);
    bool IsPlaying();
    bool IsLost();
    bool Restore();
    void CreateDirectSoundBuffer();

    // The device's attenuation for a volume in 0..1.
    static int32_t VolumeToHundredthsOfDecibel(float volume);

    Platform::AudioBuffer* GetDeviceBuffer() const { return deviceBuffer_.get(); }
    Timer* GetStreamTimer() const { return streamTimer_; }
    bool HasEnded() const { return ended_; }
    float GetVolume() const { return volume_; }

private:
    void ApplyVolume();
    void ApplyTempo();

    SoundSystem_DS8* system_;
    std::unique_ptr<Platform::AudioBuffer> deviceBuffer_;
    bool has3D_ = false;
    uint32_t lastPosition_ = 0;
    // 64 bits, so music looping for hours keeps its place in the ring.
    uint64_t totalPlayed_ = 0;
    bool ended_ = false;
    float volume_ = 1.0f;
    float tempo_ = 1.0f;
    Timer* streamTimer_ = nullptr;
    bool ownsStreamTimer_ = false;
    // Where in the data the stream restarted after a seek.
    uint32_t streamStartBytes_ = 0;
};

}  // namespace Kestrix
