/*
 * Scales a plane's four coefficients by one length so Distance gives true distances.
 */
#include "engine/graphics/Plane.h"

#include <cmath>

namespace Kestrix {

void Plane::Normalize() {
    float length = std::sqrt(a * a + b * b + c * c);
    if (length < 0.0001f)
        return;
    a /= length;
    b /= length;
    c /= length;
    d /= length;
}

}  // namespace Kestrix
