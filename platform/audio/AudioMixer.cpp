/*
 * Sums the registered buffers as stereo floats, then converts the sum to the output format. One
 * mutex guards the buffer list, the output format, the accumulator and the buffers' play state, so
 * MixInto runs with it held and takes no lock itself. Add and Remove wait for a running mix to
 * finish.
 */
#include "platform/audio/AudioMixer.h"

#include "platform/audio/AudioBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Platform {

AudioMixer::AudioMixer(const AudioFormat& output) : output_(output) {}

void AudioMixer::SetOutputFormat(const AudioFormat& output) {
    std::lock_guard<std::mutex> lock(mutex_);
    output_ = output;
}

AudioFormat AudioMixer::GetOutputFormat() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return output_;
}

size_t AudioMixer::GetBufferCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return buffers_.size();
}

void AudioMixer::Add(AudioBuffer* buffer) {
    std::lock_guard<std::mutex> lock(mutex_);
    buffers_.push_back(buffer);
}

void AudioMixer::Remove(AudioBuffer* buffer) {
    std::lock_guard<std::mutex> lock(mutex_);
    buffers_.erase(std::remove(buffers_.begin(), buffers_.end(), buffer), buffers_.end());
}

void AudioMixer::Mix(void* out, uint32_t frames) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Starts from silence, since each buffer adds to what is there; the vector's memory is reused
    // between calls.
    accumulator_.assign(static_cast<size_t>(frames) * 2, 0.0f);
    for (AudioBuffer* buffer : buffers_) buffer->MixInto(accumulator_.data(), frames, output_.sampleRate);

    uint8_t* bytes = static_cast<uint8_t*>(out);
    const bool stereo = output_.channels == 2;
    for (uint32_t i = 0; i < frames; ++i) {
        const float l = accumulator_[i * 2];
        const float r = accumulator_[i * 2 + 1];
        // A mono output gets the average of both sides, so a sound equal on both keeps its level.
        const float values[2] = {stereo ? l : (l + r) * 0.5f, r};
        for (int c = 0; c < (stereo ? 2 : 1); ++c) {
            // Several loud buffers can sum beyond full scale; a sum of 1.5 is held at 1.0, where
            // the integer casts below would otherwise wrap.
            const float v = std::clamp(values[c], -1.0f, 1.0f);
            // Scaling by 127 around 128 gives bytes from 1 to 255.
            if (output_.bitsPerSample == 8) {
                *bytes++ = static_cast<uint8_t>(std::lround(v * 127.0f) + 128);
            } else {
                const int16_t s = static_cast<int16_t>(std::lround(v * 32767.0f));
                *bytes++ = static_cast<uint8_t>(s & 0xFF);
                *bytes++ = static_cast<uint8_t>((s >> 8) & 0xFF);
            }
        }
    }
}

}  // namespace Platform
