#pragma once
// The curve the bar's slide and the flying collection pieces follow.

#include "engine/core/math/Vector2.h"

namespace TheGame {

// The point at `t` of the curve that leaves `p0` towards `control` and ends
// at `p2`; the end point comes first, as every caller writes it.
Kestrix::Vector2 QuadraticBezier(const Kestrix::Vector2& p2, const Kestrix::Vector2& control,
                                 const Kestrix::Vector2& p0, float t);

}  // namespace TheGame
