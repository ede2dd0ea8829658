#pragma once
// One secondary buffer: PCM samples that the mixer plays once or in a loop,
// with its own play position, volume and frequency. Duplicates share the
// sample memory. Every call is safe against the mixing thread.

#include "platform/audio/AudioFormat.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Platform {

class AudioMixer;

class AudioBuffer {
public:
    ~AudioBuffer();
    AudioBuffer(const AudioBuffer&) = delete;
    AudioBuffer& operator=(const AudioBuffer&) = delete;

    const AudioFormat& GetFormat() const { return format_; }
    uint32_t GetSize() const { return size_; }
    bool IsStatic() const { return static_; }

    // Hands out the bytes [offset, offset + bytes). A streaming buffer wraps
    // a range that runs past its end into a second part at the start; a
    // static buffer refuses such a range, so a write never lands on its start.
    AudioResult Lock(uint32_t offset, uint32_t bytes, void** part1, uint32_t* bytes1, void** part2,
                     uint32_t* bytes2);
    AudioResult Unlock(void* part1, uint32_t bytes1, void* part2, uint32_t bytes2);

    // Plays from the current position; looping plays until stopped.
    AudioResult Play(bool loop);
    // Stops and keeps the position.
    AudioResult Stop();
    AudioResult SetCurrentPosition(uint32_t bytes);
    AudioResult GetCurrentPosition(uint32_t* play, uint32_t* write);
    AudioResult SetVolume(int32_t hundredthsOfDecibel);
    int32_t GetVolume() const { return volume_; }
    // 0 restores the format's own rate.
    AudioResult SetFrequency(uint32_t hz);
    AudioResult GetStatus(uint32_t* status);
    // Buffers of this device are never lost; kept for the callers that check.
    AudioResult Restore() { return AudioOk; }

private:
    friend class AudioMixer;
    friend class AudioDevice;
    AudioBuffer(AudioMixer* mixer, const AudioFormat& format, uint32_t size, bool isStatic,
                std::shared_ptr<std::vector<uint8_t>> samples);

    // Adds `frames` frames of this buffer to `out` (stereo floats) at the
    // mixer's rate; called by the mixer with its lock held.
    void MixInto(float* out, uint32_t frames, uint32_t outputRate);
    void ReadFrame(uint32_t frame, float* left, float* right) const;

    AudioMixer* mixer_;
    AudioFormat format_;
    uint32_t size_;
    uint32_t frames_;
    bool static_;
    std::shared_ptr<std::vector<uint8_t>> samples_;

    bool playing_ = false;
    bool looping_ = false;
    double position_ = 0.0;  // in frames
    int32_t volume_ = AudioVolumeFull;
    double gain_ = 1.0;
    uint32_t frequency_;
};

}  // namespace Platform
