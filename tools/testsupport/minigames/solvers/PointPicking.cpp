/*
 * Finds a whole pixel for a click well inside a sprite, or close to a given spot. Both searches
 * hand a filter to one spiral walk, which tries pixels ring by ring from a centre and stops at the
 * first the filter takes. A failed search returns false and leaves the caller's point as it was.
 */
#include "tools/testsupport/minigames/solvers/PointPicking.h"

#include "engine/gui/GUIWindow.h"
#include "gametools/Sprite2D.h"

#include <algorithm>
#include <cmath>

namespace MiniGameTests {

using Kestrix::Vector2;

namespace {

constexpr float kMargin = 2.0f;

// Rings of whole pixels round `centre`, nearest first, until `visit` takes one.
bool Spiral(const Vector2& centre, int radius, const PointFilter& visit, Vector2& at) {
    const Vector2 middle = WholePixel(centre);
    for (int ring = 0; ring <= radius; ++ring) {
        for (int dy = -ring; dy <= ring; ++dy) {
            // The top and bottom rows of a ring are walked pixel by pixel, the rows between only
            // at their two ends. With ring 2 and dy 0 the step is 4, so dx is -2 and then 2.
            const int step = (dy == -ring || dy == ring) ? 1 : 2 * ring;
            for (int dx = -ring; dx <= ring; dx += std::max(step, 1)) {
                const Vector2 candidate(middle.x + float(dx), middle.y + float(dy));
                if (!visit(candidate)) continue;
                at = candidate;
                return true;
            }
        }
    }
    return false;
}

}  // namespace

Vector2 WholePixel(const Vector2& at) { return Vector2(std::round(at.x), std::round(at.y)); }

Vector2 WindowCentre(const Kestrix::GUIWindow& window) {
    return WholePixel(window.GetAbsolutePosition() + window.GetSize() * 0.5f);
}

bool Hits(const GameTools::Sprite2D& sprite, const Vector2& at) {
    const Kestrix::GUIWindow* window = sprite.GetControl();
    return window && window->ContainsPoint(at) && sprite.HitTest(at);
}

bool PointInside(const GameTools::Sprite2D& sprite, Vector2& at, const PointFilter& accept) {
    const Kestrix::GUIWindow* window = sprite.GetControl();
    if (!window) return false;
    const Vector2 size = window->GetSize();
    // Half the longer side, rounded up, lets the rings reach the window's far edges: a 101 by 40
    // window gives 51.
    const int radius = int(std::ceil(std::max(size.x, size.y) * 0.5f));
    return Spiral(WindowCentre(*window), radius, [&](const Vector2& p) {
        for (const Vector2& d : {Vector2(0.0f, 0.0f), Vector2(-kMargin, 0.0f), Vector2(kMargin, 0.0f),
                                 Vector2(0.0f, -kMargin), Vector2(0.0f, kMargin), Vector2(-kMargin, -kMargin),
                                 Vector2(kMargin, kMargin), Vector2(-kMargin, kMargin), Vector2(kMargin, -kMargin)})
            if (!Hits(sprite, p + d)) return false;
        return !accept || accept(p);
    }, at);
}

bool PointNear(const Vector2& around, int radius, const PointFilter& accept, Vector2& at) {
    return Spiral(around, radius, accept, at);
}

}  // namespace MiniGameTests
