/*
 * Settles who repeats a range: the player through its own loop flag, or this class by counting
 * runs. Looping without a count ends the counting, and a new count clears the player's flag and
 * starts again from zero runs.
 */
#include "scenetools/kinds/SceneLoopRuns.h"

#include <cstdlib>

namespace SceneTools {

void SceneLoopRuns::Apply(bool loop, const char* countText, bool* playerLoop) {
    if (!loop) {
        if (playerLoop != nullptr) *playerLoop = false;
        return;
    }
    if (countText == nullptr) {
        if (playerLoop != nullptr) *playerLoop = true;
        counted = false;
        return;
    }
    const unsigned long count = std::strtoul(countText, nullptr, 10);
    // Text that does not begin with a number also parses as 0 and ends here.
    if (count == 0) return;
    counted = true;
    // Caps counts that a 64-bit unsigned long can hold but loopCount cannot.
    loopCount = count > 0xFFFFFFFFul ? 0xFFFFFFFFu : uint32_t(count);
    runsDone = 0;
    if (playerLoop != nullptr) *playerLoop = false;
}

}  // namespace SceneTools
