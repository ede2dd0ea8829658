#pragma once
// Counted runs of a frame range or a video: "loop" with a "count" plays the
// range that many times and then stops, while the player's own loop flag
// stays off so that each run's end can be seen and counted.

#include <cstdint>

namespace SceneTools {

class SceneLoopRuns {
public:
    // Applies an instruction's "loop" value with its "count" text (plain,
    // null when absent). A count of 0 changes nothing; no count hands the
    // looping to the player's own flag.
    void Apply(bool loop, const char* countText, bool* playerLoop);

    // One update with counted runs on and the kind playing: a run that ended
    // (`running` false) is counted and, below the count, `restart` starts the
    // next one. Returns whether the kind still plays.
    template <typename Restart>
    bool Advance(bool running, float layerTime, Restart restart) {
        bool playing = true;
        if (!running) {
            ++runsDone;
            if (runsDone < loopCount)
                restart(layerTime - previousTime);
            else
                playing = false;
        }
        previousTime = layerTime;
        return playing;
    }

    bool counted = false;
    uint32_t loopCount = 0;
    uint32_t runsDone = 0;
    float previousTime = 0.0f;
};

}  // namespace SceneTools
