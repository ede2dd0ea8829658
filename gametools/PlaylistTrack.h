#pragma once
// One step of a playlist: a named sound of the sound library, or a silence.

#include <cstdint>
#include <string>

namespace GameTools {

struct PlaylistTrack {
    uint8_t silence = 0;
    float silenceDuration = 0.0f;
    // Empty for a silence.
    std::string music;
    // Seconds of the engine's main timer; far away until the silence starts.
    float endTime = 1e9f;
};

}  // namespace GameTools
