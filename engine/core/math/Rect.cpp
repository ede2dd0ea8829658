/*
 * Derives size, half size and centre from two corners; a second corner left of the first gives
 * negative width.
 */
#include "engine/core/math/Rect.h"

namespace Kestrix {

Rect::Rect(const Vector2& first, const Vector2& second)
    : corner1(first), corner2(second)
{
    size = Vector2(second.x - first.x, second.y - first.y);
    halfSize = Vector2(size.x * 0.5f, size.y * 0.5f);
    centre = Vector2(first.x + halfSize.x, first.y + halfSize.y);
}

}  // namespace Kestrix
