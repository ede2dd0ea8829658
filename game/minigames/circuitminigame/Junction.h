#pragma once
// A corner of the circuit board where up to four lamps meet, with what the
// contour search keeps of it.

#include <cstdint>
#include <vector>

namespace TheGame {
namespace CircuitMinigame {

class Lamp;

struct Junction {
    // Starting at the cursor, the other end of the first lit lamp that does
    // not lead back to `previous`; the cursor moves past every lamp looked at.
    Junction* NextNeighbour(const Junction* previous);

    bool visited = false;
    int32_t cursor = 0;
    // Below, left, right, above: ascending lamp index.
    std::vector<Lamp*> lamps;
};

}  // namespace CircuitMinigame
}  // namespace TheGame
