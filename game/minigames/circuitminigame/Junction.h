#pragma once
// A corner of the circuit board where up to four lamps meet, with what the
// contour search keeps of it.

#include "game/minigames/circuitminigame/Lamp.h"

#include <cstdint>
#include <vector>

namespace TheGame {
namespace CircuitMinigame {

struct Junction {
    // Starting at the cursor, the other end of the first lit lamp that does
    // not lead back to `previous`; the cursor moves past every lamp looked at.
    Junction* NextNeighbour(const Junction* previous);

    bool visited = false;
    int32_t cursor = 0;
    // Below, left, right, above: ascending lamp index.
    std::vector<Lamp*> lamps;
};

// Here rather than in a source file of its own: the contour search calls it
// at every step.
inline Junction* Junction::NextNeighbour(const Junction* previous) {
    while (cursor < int32_t(lamps.size())) {
        const Lamp* lamp = lamps[size_t(cursor++)];
        if (!lamp->lit) continue;
        Junction* other = lamp->OtherEnd(this);
        if (other != previous) return other;
    }
    return nullptr;
}

}  // namespace CircuitMinigame
}  // namespace TheGame
