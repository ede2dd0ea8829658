#pragma once
// The circuit's graph: 36 junctions in a 6 x 6 grid (rows from the bottom)
// and the 60 lamps between neighbours, with the board's geometry and the
// contour search over the lit lamps.

#include "engine/core/math/Vector2.h"
#include "game/minigames/circuitminigame/Junction.h"
#include "game/minigames/circuitminigame/Lamp.h"

#include <array>
#include <cstdint>

namespace TheGame {
namespace CircuitMinigame {

class LampGrid {
public:
    static constexpr int32_t kLamps = 60;
    static constexpr int32_t kJunctions = 36;
    static constexpr int32_t kSide = 5;

    // Every lamp joined to its two junctions; no sprites yet.
    LampGrid();
    LampGrid(const LampGrid&) = delete;
    LampGrid& operator=(const LampGrid&) = delete;

    static bool IsVertical(int32_t lamp);
    // The lamp's lower-left corner under the board's "back" window.
    static Kestrix::Vector2 LampPosition(int32_t lamp);
    static Kestrix::Vector2 LampSize(int32_t lamp);
    // The cell (m, u), u counted from the bottom.
    static Kestrix::Vector2 CellPosition(int32_t m, int32_t u);
    // Below, left, right, above.
    static std::array<int32_t, 4> CellLamps(int32_t m, int32_t u);

    // Walks the lit lamps from `start`; on a closed contour its junctions,
    // and only those, stay marked visited. False (and nothing to rely on in
    // the marks) when there is none.
    bool FindContour(Junction& start);
    // Every lit lamp not joining two visited junctions goes out.
    void SwitchOffOutsideContour();

    std::array<Lamp, kLamps> lamps;
    std::array<Junction, kJunctions> junctions;
};

}  // namespace CircuitMinigame
}  // namespace TheGame
