/*
 * Builds the board's graph from lamp indices and finds closed contours of lit lamps in it.
 * FindContour leaves its answer in the junctions' visited marks and SwitchOffOutsideContour reads
 * them, so the second call makes sense only after a successful first one.
 */
#include "game/minigames/circuitminigame/LampGrid.h"


namespace TheGame {
namespace CircuitMinigame {

namespace {

// Lamps per board row: five horizontals, then the six verticals above them.
constexpr int32_t kRowStride = 11;

}  // namespace

LampGrid::LampGrid() {
    for (Junction& junction : junctions) junction.lamps.reserve(4);
    for (int32_t index = 0; index < kLamps; ++index) {
        const int32_t row = index / kRowStride;
        const int32_t place = index % kRowStride;
        Lamp& lamp = lamps[size_t(index)];
        if (place < kSide) {
            lamp.a = &junctions[size_t(6 * row + place)];
            lamp.b = &junctions[size_t(6 * row + place + 1)];
        } else {
            // Lamp 54 is row 4, place 10, so it joins junctions 29 and 35. Row 5 ends with its
            // five horizontals at lamp 59, so row + 1 stays on the grid.
            lamp.a = &junctions[size_t(6 * row + place - kSide)];
            lamp.b = &junctions[size_t(6 * (row + 1) + place - kSide)];
        }
        lamp.a->lamps.push_back(&lamp);
        lamp.b->lamps.push_back(&lamp);
    }
}

bool LampGrid::IsVertical(int32_t lamp) { return lamp % kRowStride >= kSide; }

Kestrix::Vector2 LampGrid::LampPosition(int32_t lamp) {
    const int32_t row = lamp / kRowStride;
    const int32_t place = lamp % kRowStride;
    if (place < kSide) return Kestrix::Vector2(float(69 * place + 432), float(221 + 79 * row));
    return Kestrix::Vector2(float(69 * (place - kSide) + 428), float(229 + 79 * row));
}

Kestrix::Vector2 LampGrid::LampSize(int32_t lamp) {
    return IsVertical(lamp) ? Kestrix::Vector2(32.0f, 128.0f) : Kestrix::Vector2(128.0f, 32.0f);
}

Kestrix::Vector2 LampGrid::CellPosition(int32_t m, int32_t u) {
    return Kestrix::Vector2(float(69 * m + 449), float(79 * u + 245));
}

std::array<int32_t, 4> LampGrid::CellLamps(int32_t m, int32_t u) {
    const int32_t k = kRowStride * u + m;
    // Cell (1, 1) gives k 12 and lamps 12, 17, 18, 23.
    return {k, k + 5, k + 6, k + 11};
}

bool LampGrid::FindContour(Junction& start) {
    for (Junction& junction : junctions) {
        junction.visited = false;
        junction.cursor = 0;
    }
    start.visited = true;
    // A junction is on the path at most once (it is marked while there), so
    // the path never holds more than every junction.
    std::array<Junction*, kJunctions> path;
    size_t depth = 0;
    path[depth++] = &start;
    const Junction* previous = &start;
    while (depth > 0) {
        Junction* last = path[depth - 1];
        // Two junctions share at most one lamp, so leaving out the previous junction is enough to
        // keep the walk from turning straight back.
        Junction* next = last->NextNeighbour(previous);
        if (!next) {
            // A dead end leaves the path; its cursor stays used up, so entering it again ends at
            // once.
            last->visited = false;
            --depth;
            previous = depth >= 2 ? path[depth - 2] : nullptr;
            continue;
        }
        // With path A, B, C, D and D leading to B, A loses its mark and B, C, D keep theirs.
        if (next->visited) {
            // The junctions from `next` on close the contour and keep their marks.
            while (path[depth - 1] != next) --depth;
            --depth;
            for (size_t i = 0; i < depth; ++i) path[i]->visited = false;
            return true;
        }
        path[depth++] = next;
        next->visited = true;
        previous = last;
    }
    return false;
}

void LampGrid::SwitchOffOutsideContour() {
    for (Lamp& lamp : lamps)
        if (lamp.lit && !(lamp.a->visited && lamp.b->visited)) lamp.SetLit(false);
}

}  // namespace CircuitMinigame
}  // namespace TheGame
