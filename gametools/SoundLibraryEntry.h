#pragma once
// One voice of a named sound. The variants of a sound share its name, so
// overlapping plays of it need not cut each other off.

#include <cstdint>
#include <string>

namespace Kestrix {
class Sound;
}

namespace GameTools {

struct SoundLibraryEntry {
    std::string name;
    int32_t group = 0;
    Kestrix::Sound* sound = nullptr;
    bool loop = false;
    bool fading = false;
    float fadeProgress = 0.0f;
    float fadeStart = 1.0f;
    float fadeTarget = 1.0f;
    float fadeDuration = 0.0f;
    float fadeFactor = 1.0f;
    bool stopAfterFade = false;
    bool pauseAfterFade = false;
    float volume = 1.0f;
    // Written by the scene player: its scene group's volume.
    float multiplier = 1.0f;
    // Seconds of the engine's main timer.
    float lastStartTime = 0.0f;
};

}  // namespace GameTools
