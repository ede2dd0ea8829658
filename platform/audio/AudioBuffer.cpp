/*
 * Turns stored PCM bytes into stereo floats and keeps the play state that drives this. A buffer
 * registers with its mixer when built; from then on AudioMixer::Mix calls MixInto, which steps a
 * fractional frame position and reads samples through ReadFrame. The control calls first let the
 * mixer catch up through Pull, then read or change the state under the mixer's mutex. That order
 * matters, since a pull hook may itself call Mix, which takes the same non-recursive mutex.
 */
#include "platform/audio/AudioBuffer.h"

#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace Platform {

AudioBuffer::AudioBuffer(AudioMixer* mixer, const AudioFormat& format, uint32_t size, bool isStatic,
                         std::shared_ptr<std::vector<uint8_t>> samples)
    : mixer_(mixer),
      format_(format),
      size_(size),
      frames_(size / format.BlockAlign()),
      static_(isStatic),
      samples_(std::move(samples)),
      frequency_(format.sampleRate) {
    // Registration comes last, because the mixing thread may call MixInto as soon as the buffer is
    // in the list.
    mixer_->Add(this);
}

// Remove waits for the mixer's mutex, so a mix in progress is done with this buffer before its
// members go. The mixer must still exist here.
AudioBuffer::~AudioBuffer() { mixer_->Remove(this); }

AudioResult AudioBuffer::Lock(uint32_t offset, uint32_t bytes, void** part1, uint32_t* bytes1,
                              void** part2, uint32_t* bytes2) {
    if (!part1 || !bytes1 || bytes == 0 || bytes > size_ || offset >= size_) return AudioErrorInvalidParam;
    // In a 64-byte buffer, 32 bytes from offset 48 split into 16 at the end and 16 from byte 0. As
    // bytes is at most size_, the two parts can't overlap.
    const uint32_t first = std::min(bytes, size_ - offset);
    const uint32_t rest = bytes - first;
    if (rest > 0 && (static_ || !part2 || !bytes2)) return AudioErrorInvalidParam;
    *part1 = samples_->data() + offset;
    *bytes1 = first;
    if (part2) *part2 = rest > 0 ? samples_->data() : nullptr;
    if (bytes2) *bytes2 = rest;
    return AudioOk;
}

// Lock hands out pointers straight into the sample memory, so nothing is copied back; this just
// checks that both ranges lie within the buffer. A null part passes if its length is 0, as after a
// lock that did not wrap.
AudioResult AudioBuffer::Unlock(void* part1, uint32_t bytes1, void* part2, uint32_t bytes2) {
    const uint8_t* begin = samples_->data();
    const uint8_t* end = begin + size_;
    auto inside = [&](void* p, uint32_t n) {
        if (!p) return n == 0;
        const uint8_t* b = static_cast<const uint8_t*>(p);
        return b >= begin && b + n <= end;
    };
    return inside(part1, bytes1) && inside(part2, bytes2) ? AudioOk : AudioErrorInvalidParam;
}

AudioResult AudioBuffer::Play(bool loop) {
    // Time that passed so far belongs to the old state.
    mixer_->Pull();
    std::lock_guard<std::mutex> lock(mixer_->mutex_);
    if (frames_ == 0) return AudioErrorInvalidParam;
    // position_ is left alone, so a stopped buffer resumes where it was, and a call during play
    // changes just the looping.
    playing_ = true;
    looping_ = loop;
    return AudioOk;
}

AudioResult AudioBuffer::Stop() {
    mixer_->Pull();
    std::lock_guard<std::mutex> lock(mixer_->mutex_);
    playing_ = false;
    return AudioOk;
}

AudioResult AudioBuffer::SetCurrentPosition(uint32_t bytes) {
    mixer_->Pull();
    std::lock_guard<std::mutex> lock(mixer_->mutex_);
    if (bytes >= size_) return AudioErrorInvalidParam;
    // Rounds down to a whole frame: with 4-byte frames, byte 7 gives frame 1.
    position_ = bytes / format_.BlockAlign();
    return AudioOk;
}

AudioResult AudioBuffer::GetCurrentPosition(uint32_t* play, uint32_t* write) {
    mixer_->Pull();
    std::lock_guard<std::mutex> lock(mixer_->mutex_);
    const uint32_t block = format_.BlockAlign();
    const uint32_t playBytes = static_cast<uint32_t>(position_) * block;
    if (play) *play = playBytes;
    // The lead is cut to whole frames: 22050 Hz stereo 16-bit gives 882 bytes, cut to 880. Past
    // the end it wraps to the start.
    if (write) {
        // The device has already taken about 10 ms beyond the play position.
        const uint32_t ahead = playing_ ? (format_.BytesPerSecond() / 100) / block * block : 0;
        *write = size_ ? (playBytes + ahead) % size_ : 0;
    }
    return AudioOk;
}

AudioResult AudioBuffer::SetVolume(int32_t hundredthsOfDecibel) {
    if (hundredthsOfDecibel < AudioVolumeSilent || hundredthsOfDecibel > AudioVolumeFull)
        return AudioErrorInvalidParam;
    mixer_->Pull();
    std::lock_guard<std::mutex> lock(mixer_->mutex_);
    volume_ = hundredthsOfDecibel;
    // Worked out once here, so the mixing loop needs no pow call.
    gain_ = AudioVolumeToGain(hundredthsOfDecibel);
    return AudioOk;
}

AudioResult AudioBuffer::SetFrequency(uint32_t hz) {
    if (hz != 0 && (hz < 100 || hz > 200000)) return AudioErrorInvalidParam;
    mixer_->Pull();
    std::lock_guard<std::mutex> lock(mixer_->mutex_);
    frequency_ = hz == 0 ? format_.sampleRate : hz;
    return AudioOk;
}

AudioResult AudioBuffer::GetStatus(uint32_t* status) {
    if (!status) return AudioErrorInvalidParam;
    mixer_->Pull();
    std::lock_guard<std::mutex> lock(mixer_->mutex_);
    *status = (playing_ ? AudioStatusPlaying : 0u) | (playing_ && looping_ ? AudioStatusLooping : 0u);
    return AudioOk;
}

void AudioBuffer::ReadFrame(uint32_t frame, float* left, float* right) const {
    const uint8_t* p = samples_->data() + static_cast<size_t>(frame) * format_.BlockAlign();
    auto sample = [&](int index) -> float {
        // 8-bit samples centre on 128, so 0 gives -1.0 and 255 about 0.992.
        if (format_.bitsPerSample == 8) return (static_cast<int>(p[index]) - 128) / 128.0f;
        const int16_t v = static_cast<int16_t>(p[index * 2] | (p[index * 2 + 1] << 8));
        return v / 32768.0f;
    };
    *left = sample(0);
    *right = format_.channels == 2 ? sample(1) : *left;
}

void AudioBuffer::MixInto(float* out, uint32_t frames, uint32_t outputRate) {
    if (!playing_ || frames_ == 0) return;
    // Source frames per output frame: 11025 Hz into a 22050 Hz mix steps by 0.5, so every second
    // output frame falls between two samples and is interpolated.
    const double step = static_cast<double>(frequency_) / outputRate;
    const float gain = static_cast<float>(gain_);
    for (uint32_t i = 0; i < frames && playing_; ++i) {
        const uint32_t f0 = static_cast<uint32_t>(position_);
        const float t = static_cast<float>(position_ - f0);
        uint32_t f1 = f0 + 1;
        // When looping, the last frame blends into the first; otherwise there is no next frame and
        // the last sample is held.
        if (f1 >= frames_) f1 = looping_ ? 0 : f0;
        float l0, r0, l1, r1;
        ReadFrame(f0, &l0, &r0);
        ReadFrame(f1, &l1, &r1);
        out[i * 2] += (l0 + (l1 - l0) * t) * gain;
        out[i * 2 + 1] += (r0 + (r1 - r0) * t) * gain;
        position_ += step;
        if (position_ >= frames_) {
            if (looping_) {
                // fmod keeps the fraction, so the pitch stays even across the seam, and copes with
                // steps longer than the buffer: with 10 frames, 11.5 becomes 1.5.
                position_ = std::fmod(position_, static_cast<double>(frames_));
            } else {
                // A finished buffer rests at its start, ready to play again.
                playing_ = false;
                position_ = 0.0;
            }
        }
    }
}

}  // namespace Platform
