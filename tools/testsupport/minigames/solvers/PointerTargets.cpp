/*
 * Picks whole-pixel points at which a window, and none of the listed sprites, would take the
 * pointer. Candidates are laid as a grid over the box of the window's hover shape, sorted by
 * distance from its middle and tried in turn against a predicate. For a sprite the predicate is
 * the window test itself; for a scene layer it asks which layer comes first at the point. Windows
 * are read as they stand at the call, so a point may no longer hold once they move.
 */
#include "tools/testsupport/minigames/solvers/PointerTargets.h"

#include "engine/core/math/Matrix4.h"
#include "engine/core/math/Vector3.h"
#include "engine/gui/GUIWindow.h"
#include "gametools/Sprite2D.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/layers/SceneLayerContainer.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace MiniGameTests {

namespace {

using Kestrix::GUIWindow;
using Kestrix::Vector2;

// Candidate points a side: enough to find a point on a ring or between
// overlapping neighbours, few enough for a test under the sanitizers.
constexpr int kSteps = 24;

Vector2 Transformed(const Kestrix::Matrix4& matrix, float x, float y) {
    const Kestrix::Vector3 p = Kestrix::Matrix4::TransformPoint(matrix, Kestrix::Vector3(x, y, 0.0f));
    return Vector2(p.x, p.y);
}

bool TakesWindow(const GUIWindow& window, const GameTools::Sprite2D* sprite, const Vector2& point) {
    if (!window.effectiveVisible || !window.effectiveEnabled || window.effectiveAlpha < GUIWindow::AlphaTolerance)
        return false;
    if (!window.ContainsPoint(point)) return false;
    Vector2 local = point;
    // The mask is read in the window's own space, so under a custom transform the screen point
    // goes back through the inverse matrix. A copy is inverted, as the window still needs its own.
    if (window.customTransform) {
        Kestrix::Matrix4 inverse = window.customMatrix;
        Kestrix::Matrix4::Invert(inverse);
        local = Transformed(inverse, point.x, point.y);
    }
    if (!window.customTransform && !window.ClipAreaContains(point)) return false;
    // Pictures from texture packs are hovered only where their mask is set.
    if (sprite && sprite->GetControl() == &window && sprite->GetTexturePack()) return sprite->HitTest(local);
    return true;
}

// The box of the window's hover shape on the screen.
void ShapeBox(const GUIWindow& window, Vector2& minimum, Vector2& maximum) {
    if (window.customTransform) {
        const float* b = window.bounds;
        const Vector2 corners[4] = {Transformed(window.customMatrix, b[0], b[1]),
                                    Transformed(window.customMatrix, b[2], b[1]),
                                    Transformed(window.customMatrix, b[0], b[3]),
                                    Transformed(window.customMatrix, b[2], b[3])};
        // A rotation can bring any corner to any side, so the box is grown around all four.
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
    // The span of the bounds scales the size: a window of 200 by 100 at (10, 20) with bounds 0, 0,
    // 1, 0.5 gives a box from (10, 20) to (210, 70).
    const float* b = window.bounds;
    minimum = at + Vector2(b[0], b[1]);
    maximum = minimum + Vector2(size.x * (b[2] - b[0]), size.y * (b[3] - b[1]));
}

// The whole-pixel point nearest the shape's middle where `holds` is true at
// the point and at the margin around it.
std::optional<Vector2> Search(const GUIWindow& window, const std::function<bool(const Vector2&)>& holds) {
    Vector2 minimum, maximum;
    ShapeBox(window, minimum, maximum);
    const Vector2 middle = (minimum + maximum) * 0.5f;
    std::vector<Vector2> candidates;
    // Both ends are included, which makes 25 by 25 points. On a box 240 wide they stand 10 pixels
    // apart, so a narrower free patch can be missed; on a very small box rounding repeats pixels,
    // which costs only extra tests.
    for (int j = 0; j <= kSteps; ++j)
        for (int i = 0; i <= kSteps; ++i) {
            const float x = minimum.x + (maximum.x - minimum.x) * float(i) / float(kSteps);
            const float y = minimum.y + (maximum.y - minimum.y) * float(j) / float(kSteps);
            candidates.emplace_back(std::round(x), std::round(y));
        }
    auto distance = [&](const Vector2& p) {
        const Vector2 d = p - middle;
        return d.x * d.x + d.y * d.y;
    };
    // The stable sort leaves equally distant points in row order, so the same windows give the
    // same answer.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [&](const Vector2& a, const Vector2& b) { return distance(a) < distance(b); });
    const float m = kPointerMargin;
    for (const Vector2& p : candidates) {
        bool all = true;
        for (float dy : {-m, 0.0f, m})
            for (float dx : {-m, 0.0f, m}) all = all && holds(p + Vector2(dx, dy));
        if (all) return p;
    }
    return std::nullopt;
}

// Null entries and sprites without a window block nothing.
bool NoneTakes(const std::vector<const GameTools::Sprite2D*>& others, const Vector2& point) {
    return std::none_of(others.begin(), others.end(), [&](const GameTools::Sprite2D* other) {
        return other && other->GetControl() && TakesPointer(*other, point);
    });
}

}  // namespace

bool TakesPointer(const GameTools::Sprite2D& sprite, const Vector2& point) {
    const GUIWindow* window = sprite.GetControl();
    return window && TakesWindow(*window, &sprite, point);
}

const SceneTools::SceneLayer* FirstLayerAt(const SceneTools::ScenePlayer& scene, const Vector2& point) {
    const SceneTools::SceneLayerContainer* container = scene.GetLayerContainer();
    if (!container) return nullptr;
    const auto& layers = container->GetLayers();
    // Walked from the back of the list, so the last layer that takes the point wins. A layer with
    // an owner reports the owner in its place.
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
        const SceneTools::SceneLayer& layer = **it;
        const GUIWindow* window = layer.GetHoverWindow();
        if (window && TakesWindow(*window, layer.GetSprite(), point))
            return layer.GetOwner() ? layer.GetOwner() : &layer;
    }
    return nullptr;
}

std::optional<Vector2> PointOn(const GameTools::Sprite2D& sprite, const std::vector<const GameTools::Sprite2D*>& others) {
    if (!sprite.GetControl()) return std::nullopt;
    // The sprite must not be among the others, as it would then rule out each of its own points.
    return Search(*sprite.GetControl(),
                  [&](const Vector2& p) { return TakesPointer(sprite, p) && NoneTakes(others, p); });
}

std::optional<Vector2> PointOnLayer(const SceneTools::ScenePlayer& scene, const std::string& path,
                                    const std::vector<const GameTools::Sprite2D*>& others) {
    const SceneTools::SceneLayer* layer = scene.GetLayer(path);
    const GUIWindow* window = layer ? layer->GetHoverWindow() : nullptr;
    if (!window) return std::nullopt;
    // A hit on a layer owned by this one counts as this one, because the owner is what gets
    // reported.
    return Search(*window, [&](const Vector2& p) { return FirstLayerAt(scene, p) == layer && NoneTakes(others, p); });
}

}  // namespace MiniGameTests
