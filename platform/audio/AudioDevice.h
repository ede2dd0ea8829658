#pragma once
// The machine's sound output as the engine sees it: a primary format, the
// secondary buffers mixed into it and a 3D listener. Two devices exist: SDL
// audio, and a null device that pulls its samples on a clock it is given.

#include "platform/audio/AudioBuffer.h"
#include "platform/audio/AudioFormat.h"
#include "platform/audio/AudioMixer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Platform {

class AudioDevice {
public:
    AudioDevice();
    virtual ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // The format every buffer is mixed into.
    virtual AudioResult SetPrimaryFormat(const AudioFormat& format);
    AudioFormat GetPrimaryFormat() const { return mixer_.GetOutputFormat(); }
    AudioResult GetPrimaryStatus(uint32_t* status);
    AudioResult RestorePrimary() { return AudioOk; }

    // A buffer of `size` bytes of silence in `format`.
    AudioResult CreateBuffer(const AudioFormat& format, uint32_t size, bool isStatic,
                             std::unique_ptr<AudioBuffer>* out);
    // A buffer that plays the same sample memory with its own position.
    AudioResult DuplicateBuffer(const AudioBuffer& source, std::unique_ptr<AudioBuffer>* out);

    // The 3D listener is accepted and has no effect on the mix.
    AudioResult SetListenerPosition(float x, float y, float z);
    AudioResult SetListenerOrientation(float frontX, float frontY, float frontZ, float topX,
                                       float topY, float topZ);
    AudioResult CommitListener();

    AudioMixer& GetMixer() { return mixer_; }
    // The system's audio driver behind the device ("pulseaudio", "alsa"), for the log.
    virtual std::string DriverName() const = 0;

protected:
    AudioMixer mixer_;
};

// Opens the default output through SDL audio; null with the reason in
// `error` when there is no usable device.
std::unique_ptr<AudioDevice> OpenSdlAudioDevice(std::wstring* error);

// A device without output: before a buffer reports its state, it mixes the
// frames that the clock (nanoseconds) says have passed.
std::unique_ptr<AudioDevice> CreateNullAudioDevice(std::function<uint64_t()> clockNanoseconds);

}  // namespace Platform
