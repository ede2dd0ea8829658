/*
 * Checks formats and sizes, then builds buffers that feed the device's one mixer. Each buffer
 * keeps a pointer to that mixer, a member of the device, so the device must outlive its buffers.
 * Sample memory is reference counted instead, which lets a duplicate survive its source.
 */
#include "platform/audio/AudioDevice.h"

#include <new>

namespace Platform {

// The primary format until the owner sets its own.
AudioDevice::AudioDevice() : mixer_(AudioFormat{2, 22050, 16}) {}

AudioDevice::~AudioDevice() = default;

AudioResult AudioDevice::SetPrimaryFormat(const AudioFormat& format) {
    if (!format.IsValid()) return AudioErrorBadFormat;
    mixer_.SetOutputFormat(format);
    return AudioOk;
}

AudioResult AudioDevice::GetPrimaryStatus(uint32_t* status) {
    if (!status) return AudioErrorInvalidParam;
    *status = 0;
    return AudioOk;
}

AudioResult AudioDevice::CreateBuffer(const AudioFormat& format, uint32_t size, bool isStatic,
                                      std::unique_ptr<AudioBuffer>* out) {
    if (!out) return AudioErrorInvalidParam;
    // Cleared before the checks below, so a refused request leaves null and not an earlier buffer.
    out->reset();
    if (!format.IsValid()) return AudioErrorBadFormat;
    // Smaller than one frame: nothing could play it. A partial last frame is never played.
    if (size < format.BlockAlign()) return AudioErrorInvalidParam;
    std::shared_ptr<std::vector<uint8_t>> samples;
    try {
        // Silence is the midpoint 0x80 for unsigned 8-bit samples and 0 for signed 16-bit ones.
        samples = std::make_shared<std::vector<uint8_t>>(size, format.bitsPerSample == 8 ? 0x80 : 0);
    } catch (const std::bad_alloc&) {
        return AudioErrorOutOfMemory;
    }
    out->reset(new AudioBuffer(&mixer_, format, size, isStatic, std::move(samples)));
    return AudioOk;
}

AudioResult AudioDevice::DuplicateBuffer(const AudioBuffer& source, std::unique_ptr<AudioBuffer>* out) {
    if (!out) return AudioErrorInvalidParam;
    // The copy takes the format and samples but no play state: it starts stopped, at frame 0, at
    // full volume and at the format's own rate.
    out->reset(new AudioBuffer(&mixer_, source.format_, source.size_, source.static_, source.samples_));
    return AudioOk;
}

AudioResult AudioDevice::SetListenerPosition(float, float, float) { return AudioOk; }

AudioResult AudioDevice::SetListenerOrientation(float, float, float, float, float, float) {
    return AudioOk;
}

AudioResult AudioDevice::CommitListener() { return AudioOk; }

}  // namespace Platform
