/*
 * Compares colours channel by channel with an absolute tolerance, stopping at the first channel
 * that differs.
 */
#include "engine/core/math/Color.h"

#include <cmath>

namespace Kestrix {

bool ColorDiffers(const Color& a, const Color& b)
{
    return std::fabs(a.r - b.r) >= 0.0001f || std::fabs(a.g - b.g) >= 0.0001f ||
           std::fabs(a.b - b.b) >= 0.0001f || std::fabs(a.a - b.a) >= 0.0001f;
}

}  // namespace Kestrix
