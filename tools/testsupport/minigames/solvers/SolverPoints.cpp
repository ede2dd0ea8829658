/*
 * Picks the pixel a click should go to, and tests which window or layer would take the pointer
 * there. The searches for a shape reduce a window to a box on the screen, walk its pixels outwards
 * from the middle in square rings, and accept the first where the caller's condition holds with
 * its margin. The box only limits the candidates; the hover test decides, so a loose box costs
 * time but not correctness. Nothing is stored between calls, so a point found is good only while
 * the windows stay as they were.
 */
#include "tools/testsupport/minigames/solvers/SolverPoints.h"

#include "engine/core/math/Matrix4.h"
#include "engine/core/math/Vector3.h"
#include "engine/gui/GUIWindow.h"
#include "gametools/Sprite2D.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/layers/SceneLayerContainer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace MiniGameTests {

namespace {

using Kestrix::GUIWindow;
using Kestrix::Vector2;

Vector2 Transformed(const Kestrix::Matrix4& matrix, float x, float y) {
    const Kestrix::Vector3 p = Kestrix::Matrix4::TransformPoint(matrix, Kestrix::Vector3(x, y, 0.0f));
    return Vector2(p.x, p.y);
}

// `sprite` is null for a bare window, which then skips the mask test. The mask also counts only
// when the sprite's control is this very window.
bool TakesWindow(const GUIWindow& window, const GameTools::Sprite2D* sprite, const Vector2& point) {
    if (!window.effectiveVisible || !window.effectiveEnabled || window.effectiveAlpha < GUIWindow::AlphaTolerance)
        return false;
    if (!window.ContainsPoint(point)) return false;
    // The hover test reads the clip region at the cursor in the window's own
    // space, which a window placed by its own matrix changes.
    Vector2 local = point;
    if (window.customTransform) {
        // The matrix is inverted in a copy, since the window itself must keep its own to be drawn
        // and hit by.
        Kestrix::Matrix4 inverse = window.customMatrix;
        Kestrix::Matrix4::Invert(inverse);
        local = Transformed(inverse, point.x, point.y);
    }
    if (!window.ClipAreaContains(local)) return false;
    // Pictures from texture packs are hovered only where their mask is set;
    // the mask test takes the screen point, whatever places the window.
    if (sprite && sprite->GetControl() == &window && sprite->GetTexturePack()) return sprite->HitTest(point);
    return true;
}

// The box of the window's hover shape on the screen.
void ShapeBox(const GUIWindow& window, Vector2& minimum, Vector2& maximum) {
    const float* b = window.bounds;
    if (window.customTransform) {
        // All four corners are mapped because under a rotation or a mirroring any of them may
        // become the leftmost or topmost. For a rotated window the box is larger than the shape.
        const Vector2 corners[4] = {Transformed(window.customMatrix, b[0], b[1]),
                                    Transformed(window.customMatrix, b[2], b[1]),
                                    Transformed(window.customMatrix, b[0], b[3]),
                                    Transformed(window.customMatrix, b[2], b[3])};
        // Starting from a real corner keeps the origin out of the box when the window lies far
        // from it.
        minimum = maximum = corners[0];
        for (const Vector2& c : corners) {
            minimum = Vector2(std::min(minimum.x, c.x), std::min(minimum.y, c.y));
            maximum = Vector2(std::max(maximum.x, c.x), std::max(maximum.y, c.y));
        }
        return;
    }
    const Vector2 at = window.GetAbsolutePosition();
    const Vector2& size = window.GetSize();
    if (window.rectangleFromSize) {
        minimum = at;
        maximum = at + size;
        return;
    }
    minimum = at + Vector2(b[0], b[1]);
    maximum = minimum + Vector2(size.x * (b[2] - b[0]), size.y * (b[3] - b[1]));
}

// Rings of whole pixels round (cx, cy), nearest first, out to `reach`,
// until `visit` takes one.
std::optional<Vector2> Rings(int32_t cx, int32_t cy, int32_t reach, const PointTest& visit) {
    // Ring r is the square outline r pixels out, so (3, 3) off the centre comes before (4, 0).
    // Each d gives one pixel on each of the four sides; corners, and the centre at r = 0, are
    // visited more than once, so `visit` must bear repeats. A negative reach visits nothing.
    for (int32_t r = 0; r <= reach; ++r)
        for (int32_t d = -r; d <= r; ++d)
            for (const Vector2 at : {Vector2(float(cx + d), float(cy - r)), Vector2(float(cx + d), float(cy + r)),
                                     Vector2(float(cx - r), float(cy + d)), Vector2(float(cx + r), float(cy + d))})
                if (visit(at)) return at;
    return std::nullopt;
}

bool HoldsAround(const Vector2& at, const PointTest& holds) {
    // The point itself first: most misses are plain misses.
    if (!holds(at)) return false;
    // With a margin of 2 this samples the eight points 2 pixels away, diagonals included. As
    // `holds` also carries the caller's exclusions, the margin applies to those too.
    for (float dy : {-kPointerMargin, 0.0f, kPointerMargin})
        for (float dx : {-kPointerMargin, 0.0f, kPointerMargin})
            if ((dx != 0.0f || dy != 0.0f) && !holds(at + Vector2(dx, dy))) return false;
    return true;
}

// Whether none of `others` but `target` itself takes the pointer.
template <class Target>
bool NoneTakes(const std::vector<const Target*>& others, const Target* target, const Vector2& point) {
    // Null entries and the target itself are skipped, so a caller may pass a whole list of sprites
    // that includes the one it aims at.
    return std::none_of(others.begin(), others.end(), [&](const Target* other) {
        return other && other != target && TakesPointer(*other, point);
    });
}

std::optional<Vector2> SearchShape(const GUIWindow& window, const PointTest& holds) {
    Vector2 minimum, maximum;
    ShapeBox(window, minimum, maximum);
    return FindPoint(minimum, maximum, holds);
}

}  // namespace

// Halves round away from zero: 2.5 becomes 3 and -2.5 becomes -3.
Vector2 WholePixel(const Vector2& at) { return Vector2(std::round(at.x), std::round(at.y)); }

bool TakesPointer(const GUIWindow& window, const Vector2& point) { return TakesWindow(window, nullptr, point); }

bool TakesPointer(const GameTools::Sprite2D& sprite, const Vector2& point) {
    const GUIWindow* window = sprite.GetControl();
    return window && TakesWindow(*window, &sprite, point);
}

// Layers are asked from the end of the list, so a later layer hides an earlier one. Passing the
// layer's sprite lets the pointer through unset texels of a masked picture to the layers before
// it. A hit on a layer with an owner is reported as the owner.
const SceneTools::SceneLayer* FirstLayerAt(const SceneTools::ScenePlayer& scene, const Vector2& point) {
    const SceneTools::SceneLayerContainer* container = scene.GetLayerContainer();
    if (!container) return nullptr;
    const auto& layers = container->GetLayers();
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
        const SceneTools::SceneLayer& layer = **it;
        const GUIWindow* window = layer.GetHoverWindow();
        if (window && TakesWindow(*window, layer.GetSprite(), point))
            return layer.GetOwner() ? layer.GetOwner() : &layer;
    }
    return nullptr;
}

std::optional<Vector2> FindPoint(const Vector2& low, const Vector2& high, const PointTest& holds) {
    // Rounding inwards keeps the pixels within the box: 10.3 to 14.8 gives 11 to 14, with the
    // middle at 12. A box between two pixels, such as 10.2 to 10.8, gives 11 to 10 and so no
    // point.
    const int32_t x0 = int32_t(std::ceil(low.x)), x1 = int32_t(std::floor(high.x));
    const int32_t y0 = int32_t(std::ceil(low.y)), y1 = int32_t(std::floor(high.y));
    if (x0 > x1 || y0 > y1) return std::nullopt;
    const int32_t cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    // The farthest side sets the reach, so the rings cover the whole box; for 11 to 14 round 12
    // that is 2. On a narrow box they run past the shorter sides, hence the range check before
    // `holds` is asked.
    const int32_t reach = std::max({cx - x0, x1 - cx, cy - y0, y1 - cy});
    return Rings(cx, cy, reach, [&](const Vector2& at) {
        return x0 <= at.x && at.x <= x1 && y0 <= at.y && at.y <= y1 && HoldsAround(at, holds);
    });
}

// The radius counts along x and y separately, so a corner of the last ring may be taken.
std::optional<Vector2> PointNear(const Vector2& around, int radius, const PointTest& accept) {
    const Vector2 middle = WholePixel(around);
    return Rings(int32_t(middle.x), int32_t(middle.y), radius, accept);
}

std::optional<Vector2> PointInside(const GameTools::Sprite2D& sprite,
                                   const std::vector<const GameTools::Sprite2D*>& others, const PointTest& also) {
    if (!sprite.GetControl()) return std::nullopt;
    // `also` runs last, only at points the sprite takes and the others leave free, and it is asked
    // at the margin samples as well as at the point itself.
    return SearchShape(*sprite.GetControl(), [&](const Vector2& p) {
        return TakesPointer(sprite, p) && NoneTakes(others, &sprite, p) && (!also || also(p));
    });
}

std::optional<Vector2> PointInside(const GUIWindow& window, const std::vector<const GUIWindow*>& others,
                                   const PointTest& also) {
    return SearchShape(window, [&](const Vector2& p) {
        return TakesPointer(window, p) && NoneTakes(others, &window, p) && (!also || also(p));
    });
}

std::optional<Vector2> PointOnLayer(const SceneTools::ScenePlayer& scene, const std::string& path,
                                    const std::vector<const GameTools::Sprite2D*>& others, const PointTest& also) {
    const SceneTools::SceneLayer* layer = scene.GetLayer(path);
    const GUIWindow* window = layer ? layer->GetHoverWindow() : nullptr;
    if (!window) return std::nullopt;
    const GameTools::Sprite2D* own = layer->GetSprite();
    // The comparison is with the layer `FirstLayerAt` reports, so a hit on a part owned by this
    // layer counts as this layer, though only within the box of the layer's own hover window.
    return SearchShape(*window, [&](const Vector2& p) {
        return FirstLayerAt(scene, p) == layer && NoneTakes(others, own, p) && (!also || also(p));
    });
}

}  // namespace MiniGameTests
