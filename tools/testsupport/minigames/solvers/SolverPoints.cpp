#include "tools/testsupport/minigames/solvers/SolverPoints.h"

#include "engine/gui/GUIWindow.h"
#include "gametools/Sprite2D.h"

#include <algorithm>
#include <cmath>

namespace MiniGameTests {

namespace {

constexpr float kMargin = 2.0f;

bool HitsAround(const Kestrix::Vector2& at, const PointTest& hits) {
    for (float dy : {-kMargin, 0.0f, kMargin})
        for (float dx : {-kMargin, 0.0f, kMargin})
            if (!hits(at + Kestrix::Vector2(dx, dy))) return false;
    return true;
}

// The window's hover rectangle in GUI space; false for a window placed by
// its own matrix, whose rectangle is not axis-aligned.
bool HoverBox(const Kestrix::GUIWindow& window, Kestrix::Vector2& low, Kestrix::Vector2& high) {
    if (window.customTransform) return false;
    const Kestrix::Vector2 at = window.GetAbsolutePosition();
    const Kestrix::Vector2& size = window.GetSize();
    if (window.rectangleFromSize) {
        low = at;
        high = at + size;
    } else {
        low = at + Kestrix::Vector2(window.bounds[0], window.bounds[1]);
        high = low + Kestrix::Vector2(size.x * (window.bounds[2] - window.bounds[0]),
                                      size.y * (window.bounds[3] - window.bounds[1]));
    }
    return true;
}

}  // namespace

std::optional<Kestrix::Vector2> FindPoint(const Kestrix::Vector2& low, const Kestrix::Vector2& high,
                                          const PointTest& hits) {
    const int32_t x0 = int32_t(std::ceil(low.x)), x1 = int32_t(std::floor(high.x));
    const int32_t y0 = int32_t(std::ceil(low.y)), y1 = int32_t(std::floor(high.y));
    if (x0 > x1 || y0 > y1) return std::nullopt;
    const int32_t cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    const int32_t reach = std::max({cx - x0, x1 - cx, cy - y0, y1 - cy});
    auto test = [&](int32_t x, int32_t y) {
        if (x < x0 || x > x1 || y < y0 || y > y1) return false;
        return HitsAround(Kestrix::Vector2(float(x), float(y)), hits);
    };
    // Rings round the middle, nearest first.
    for (int32_t r = 0; r <= reach; ++r) {
        for (int32_t d = -r; d <= r; ++d) {
            for (const auto& at : {std::make_pair(cx + d, cy - r), std::make_pair(cx + d, cy + r),
                                   std::make_pair(cx - r, cy + d), std::make_pair(cx + r, cy + d)})
                if (test(at.first, at.second)) return Kestrix::Vector2(float(at.first), float(at.second));
        }
    }
    return std::nullopt;
}

bool WindowHits(const Kestrix::GUIWindow& window, const Kestrix::Vector2& at) { return window.ContainsPoint(at); }

bool SpriteHits(const GameTools::Sprite2D& sprite, const Kestrix::Vector2& at) {
    const Kestrix::GUIWindow* window = sprite.GetControl();
    return window && window->ContainsPoint(at) && sprite.HitTest(at);
}

std::optional<Kestrix::Vector2> PointInside(const GameTools::Sprite2D& sprite,
                                            const std::vector<const GameTools::Sprite2D*>& others,
                                            const PointTest& also) {
    const Kestrix::GUIWindow* window = sprite.GetControl();
    Kestrix::Vector2 low, high;
    if (!window || !HoverBox(*window, low, high)) return std::nullopt;
    return FindPoint(low, high, [&](const Kestrix::Vector2& at) {
        if (!SpriteHits(sprite, at) || (also && !also(at))) return false;
        for (const GameTools::Sprite2D* other : others)
            if (other && other != &sprite && SpriteHits(*other, at)) return false;
        return true;
    });
}

std::optional<Kestrix::Vector2> PointInside(const Kestrix::GUIWindow& window,
                                            const std::vector<const Kestrix::GUIWindow*>& others,
                                            const PointTest& also) {
    Kestrix::Vector2 low, high;
    if (!HoverBox(window, low, high)) return std::nullopt;
    return FindPoint(low, high, [&](const Kestrix::Vector2& at) {
        if (!WindowHits(window, at) || (also && !also(at))) return false;
        for (const Kestrix::GUIWindow* other : others)
            if (other && other != &window && WindowHits(*other, at)) return false;
        return true;
    });
}

}  // namespace MiniGameTests
