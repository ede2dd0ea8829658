#pragma once
// Sample formats and result codes shared by the audio device, its buffers and
// the mixer.

#include <cstdint>
#include <string>

namespace Platform {

// Every audio call reports one of these; 0 is success.
using AudioResult = int32_t;
enum : AudioResult {
    AudioOk = 0,
    AudioErrorInvalidParam = -1,
    AudioErrorOutOfMemory = -2,
    AudioErrorBadFormat = -3,
    AudioErrorNoDevice = -4,
};

// A readable description of a result code, for the log.
std::wstring AudioResultText(AudioResult result);

// Linear PCM, interleaved, little-endian; 8-bit samples are unsigned.
struct AudioFormat {
    uint16_t channels = 2;
    uint32_t sampleRate = 22050;
    uint16_t bitsPerSample = 16;

    uint32_t BlockAlign() const { return static_cast<uint32_t>(channels) * bitsPerSample / 8; }
    uint32_t BytesPerSecond() const { return sampleRate * BlockAlign(); }
    bool IsValid() const {
        return (channels == 1 || channels == 2) && (bitsPerSample == 8 || bitsPerSample == 16) &&
               sampleRate >= 100 && sampleRate <= 200000;
    }
};

// Status bits of a buffer.
enum : uint32_t {
    AudioStatusPlaying = 0x1,
    AudioStatusLost = 0x2,
    AudioStatusLooping = 0x4,
};

// Volumes are attenuations in hundredths of a decibel, from silence to full.
constexpr int32_t AudioVolumeSilent = -10000;
constexpr int32_t AudioVolumeFull = 0;

// Gain factor of an attenuation in hundredths of a decibel.
double AudioVolumeToGain(int32_t hundredthsOfDecibel);

}  // namespace Platform
