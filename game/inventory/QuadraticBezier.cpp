/*
 * Weighs three points by factors that add up to 1: t = 0 gives p0, t = 1 gives p2, t = 0.5 weighs
 * them 0.25, 0.5, 0.25.
 */
#include "game/inventory/QuadraticBezier.h"

namespace TheGame {

Kestrix::Vector2 QuadraticBezier(const Kestrix::Vector2& p2, const Kestrix::Vector2& control,
                                 const Kestrix::Vector2& p0, float t) {
    const float a = (1.0f - t) * (1.0f - t);
    const float b = 2.0f * t * (1.0f - t);
    const float c = t * t;
    return Kestrix::Vector2(a * p0.x + b * control.x + c * p2.x, a * p0.y + b * control.y + c * p2.y);
}

}  // namespace TheGame
