/*
 * Lays, wipes and hit-tests the chalk line between two dots, reading the dots' screen centres
 * afresh on each call.
 */
#include "game/minigames/runesonthefloorminigame/Rib.h"

#include "engine/gui/GUIWindow.h"
#include "game/minigames/runesonthefloorminigame/Node.h"

#include <cmath>

namespace TheGame {
namespace RunesOnTheFloorMinigame {

void Rib::Draw(int32_t drawn, const GameTools::DataKeeper& keeper, Kestrix::GUIWindow* linesWindow) {
    line = std::make_unique<ChalkLine>(keeper, linesWindow, drawn);
    const Kestrix::Vector2 origin = linesWindow ? linesWindow->GetAbsolutePosition() : Kestrix::Vector2(0.0f, 0.0f);
    line->start = first->GetCentre() - origin;
    line->end = second->GetCentre() - origin;
    line->Update();
    colour = drawn;
}

void Rib::Erase() {
    line.reset();
    colour = 0;
}

bool Rib::IsNear(const Kestrix::Vector2& point) const {
    const Kestrix::Vector2 a = first->GetCentre();
    const Kestrix::Vector2 d = second->GetCentre() - a;
    const float lengthSquared = d.x * d.x + d.y * d.y;
    if (lengthSquared <= 0.0f) return false;
    const Kestrix::Vector2 p = point - a;
    // t is how far along the rib the point falls: on a rib from (0, 0) to (100, 0), the point (30,
    // 5) gives 3000 / 10000 = 0.3 and a distance of 500 / 100 = 5, so it is near; (120, 5) gives
    // 1.2 and is out.
    const float t = (p.x * d.x + p.y * d.y) / lengthSquared;
    if (t < 0.0f || t > 1.0f) return false;
    // |p x d| / |d| is the distance to the line through both dots.
    return std::fabs(p.x * d.y - p.y * d.x) / std::sqrt(lengthSquared) < kNearDistance;
}

}  // namespace RunesOnTheFloorMinigame
}  // namespace TheGame
