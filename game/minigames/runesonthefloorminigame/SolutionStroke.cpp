/*
 * Moves one chalk along a list of points: Start aims it along the first segment, and Advance
 * counts down that segment's time, then steps on and aims again.
 */
#include "game/minigames/runesonthefloorminigame/SolutionStroke.h"

#include "gametools/Sprite2D.h"

#include <cmath>

namespace TheGame {
namespace RunesOnTheFloorMinigame {

void SolutionStroke::Aim() {
    if (chalk && segment < points.size()) chalk->SetPosition(points[segment]);
    const Kestrix::Vector2 d =
        segment + 1 < points.size() ? points[segment + 1] - points[segment] : Kestrix::Vector2(0.0f, 0.0f);
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    // The closing segment repeats its dot; it has no direction.
    velocity = length > 0.0f ? d * (kSpeed / length) : Kestrix::Vector2(0.0f, 0.0f);
    remaining = length / kSpeed;
}

void SolutionStroke::Start() {
    segment = 0;
    Aim();
}

uint32_t SolutionStroke::Advance(float frameTime) {
    remaining -= frameTime;
    if (remaining > 0.0f) {
        if (chalk) chalk->SetPosition(chalk->GetPosition() + velocity * frameTime);
        return 0;
    }
    if (segment >= LastSegment()) {
        velocity = Kestrix::Vector2(0.0f, 0.0f);
        remaining = 1000.0f;
        return segment;
    }
    // Time left over from the ended segment is dropped and Aim puts the chalk exactly on the next
    // point, so errors do not add up. With frames of 0.05 s, 85 units (0.425 s) take 9 frames.
    ++segment;
    Aim();
    return segment;
}

}  // namespace RunesOnTheFloorMinigame
}  // namespace TheGame
