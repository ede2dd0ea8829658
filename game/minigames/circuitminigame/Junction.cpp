/*
 * Steps a junction through its lit lamps; the cursor keeps its place between calls, so a search
 * that backtracks here goes on with the next lamp.
 */
#include "game/minigames/circuitminigame/Junction.h"

#include "game/minigames/circuitminigame/Lamp.h"

namespace TheGame {
namespace CircuitMinigame {

Junction* Junction::NextNeighbour(const Junction* previous) {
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
