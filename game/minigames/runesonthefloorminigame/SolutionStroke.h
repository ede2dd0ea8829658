#pragma once
// One chalk of the skip's replay: it moves at a steady speed along the
// points over a stored solution chain, one segment at a time.

#include "engine/core/math/Vector2.h"

#include <cstdint>
#include <vector>

namespace GameTools {
class Sprite2D;
}

namespace TheGame {
namespace RunesOnTheFloorMinigame {

class SolutionStroke {
public:
    static constexpr float kSpeed = 200.0f;

    // To point 0, heading for point 1.
    void Start();
    // The index of a segment just begun (or, once at the end, of the last
    // one, every frame), or 0 while the chalk is on its way.
    uint32_t Advance(float frameTime);
    // The index the replay counts as the end.
    uint32_t LastSegment() const { return points.size() < 2 ? 0 : uint32_t(points.size() - 2); }

    uint32_t segment = 0;
    Kestrix::Vector2 velocity{0.0f, 0.0f};
    float remaining = 0.0f;
    GameTools::Sprite2D* chalk = nullptr;
    std::vector<Kestrix::Vector2> points;

private:
    void Aim();
};

}  // namespace RunesOnTheFloorMinigame
}  // namespace TheGame
