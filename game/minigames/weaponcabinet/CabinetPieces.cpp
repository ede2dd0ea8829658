/*
 * Tells whether a groove joins two slots by searching the zero-based indices in neighbours.
 */
#include "game/minigames/weaponcabinet/CabinetPieces.h"

#include <algorithm>

namespace TheGame {
namespace WeaponCabinet {

bool Slot::HasNeighbour(int32_t other) const {
    return std::find(neighbours.begin(), neighbours.end(), other) != neighbours.end();
}

}  // namespace WeaponCabinet
}  // namespace TheGame
