#pragma once
// Mixes every playing buffer into the output format. The device's audio
// thread calls Mix; tests may call it directly to pull a given number of
// frames.

#include "platform/audio/AudioFormat.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace Platform {

class AudioBuffer;

class AudioMixer {
public:
    explicit AudioMixer(const AudioFormat& output);
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    void SetOutputFormat(const AudioFormat& output);
    AudioFormat GetOutputFormat() const;

    // Writes `frames` frames of the output format into `out`.
    void Mix(void* out, uint32_t frames);

    // A device that has no thread of its own pulls its samples here before
    // any buffer reports its state, so time passes for the buffers.
    void SetPullHook(std::function<void()> hook) { pullHook_ = std::move(hook); }
    void Pull() {
        if (pullHook_) pullHook_();
    }

    size_t GetBufferCount() const;

private:
    friend class AudioBuffer;
    void Add(AudioBuffer* buffer);
    void Remove(AudioBuffer* buffer);

    mutable std::mutex mutex_;
    AudioFormat output_;
    std::vector<AudioBuffer*> buffers_;
    std::vector<float> accumulator_;
    std::function<void()> pullHook_;
};

}  // namespace Platform
