#pragma once
// Rectangle of ten floats: the two corners in the order given (not sorted),
// then centre, half size and size derived from them.

#include "engine/core/math/Vector2.h"

namespace Kestrix {

struct Rect {
    Vector2 corner1;
    Vector2 corner2;
    Vector2 centre;
    Vector2 halfSize;
    Vector2 size;

    Rect() = default;
    Rect(const Vector2& first, const Vector2& second);
};

}  // namespace Kestrix
