#pragma once
// One volume group of the sound library: a volume the options set and a fade
// the game runs over it.

#include <string>

namespace GameTools {

struct SoundLibraryGroup {
    float fadeStart = 1.0f;
    float fadeTarget = 1.0f;
    // 0..1; 1 once the fade has finished.
    float fadeProgress = 1.0f;
    float fadeDuration = 1.0f;
    float fadeFactor = 1.0f;
    float volume = 1.0f;
    std::string name;
};

}  // namespace GameTools
