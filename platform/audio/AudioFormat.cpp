/*
 * Gives log texts for result codes and turns volumes in hundredths of a decibel into linear gain.
 */
#include "platform/audio/AudioFormat.h"

#include <cmath>

namespace Platform {

std::wstring AudioResultText(AudioResult result) {
    switch (result) {
        case AudioOk: return L"No error";
        case AudioErrorInvalidParam: return L"An invalid parameter was passed to the returning function";
        case AudioErrorOutOfMemory: return L"Not enough memory to complete the request";
        case AudioErrorBadFormat: return L"The wave format is not supported";
        case AudioErrorNoDevice: return L"No sound output device is available";
        default: return L"Unknown error " + std::to_wstring(result);
    }
}

double AudioVolumeToGain(int32_t hundredthsOfDecibel) {
    // The formula would still give 0.00001 at the floor of -10000, so real silence needs its own
    // case.
    if (hundredthsOfDecibel <= AudioVolumeSilent) return 0.0;
    if (hundredthsOfDecibel >= AudioVolumeFull) return 1.0;
    // Amplitude falls tenfold per 20 dB: -2000 gives 0.1.
    return std::pow(10.0, hundredthsOfDecibel / 2000.0);
}

}  // namespace Platform
