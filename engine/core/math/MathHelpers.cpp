/*
 * Limits values to 0..1 and wraps the standard float functions, with angles in radians.
 */
#include "engine/core/math/MathHelpers.h"

#include <cmath>

namespace Kestrix {

float Clamp01(float x)
{
    if (x < 0.0f) return 0.0f;
    if (x > 1.0f) return 1.0f;
    return x;
}

float Abs(float x) { return std::fabs(x); }
float Sin(float x) { return std::sin(x); }
float Cos(float x) { return std::cos(x); }

}  // namespace Kestrix
