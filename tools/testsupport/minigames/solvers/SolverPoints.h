#pragma once
// Where a solver puts the pointer so that a game sees it over one thing.
// The game's pointer stands on whole pixels, so points are whole, and they
// keep a margin inside what they must hit (and out of what they must not),
// so a close-up placed a fraction of a pixel elsewhere is still hit where
// the solver aimed. Windows are read as the open game has placed them, so a
// close-up anywhere on the screen works.

#include "engine/core/math/Vector2.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace GameTools {
class Sprite2D;
}
namespace Kestrix {
class GUIWindow;
}
namespace SceneTools {
class SceneLayer;
class ScenePlayer;
}  // namespace SceneTools

namespace MiniGameTests {

// The distance a chosen point keeps from every edge of its shape.
constexpr float kPointerMargin = 2.0f;

using PointTest = std::function<bool(const Kestrix::Vector2&)>;

Kestrix::Vector2 WholePixel(const Kestrix::Vector2& at);

// Whether the window takes the pointer at `point` as its hover test does:
// shown, enabled, not transparent, inside its hover shape and clip region,
// and, for a sprite's picture from a texture pack, on a set texel of its mask.
bool TakesPointer(const Kestrix::GUIWindow& window, const Kestrix::Vector2& point);
bool TakesPointer(const GameTools::Sprite2D& sprite, const Kestrix::Vector2& point);

// The layer the scene reports as first hovered with the pointer at `point`,
// or null.
const SceneTools::SceneLayer* FirstLayerAt(const SceneTools::ScenePlayer& scene, const Kestrix::Vector2& point);

// The whole point of low..high nearest its middle where `holds` is true at
// the point and at the margin round it in every direction; none when no
// point is.
std::optional<Kestrix::Vector2> FindPoint(const Kestrix::Vector2& low, const Kestrix::Vector2& high,
                                          const PointTest& holds);

// The whole point nearest `around`, at most `radius` pixels away, that
// `accept` takes; no margin, for targets that are not windows.
std::optional<Kestrix::Vector2> PointNear(const Kestrix::Vector2& around, int radius, const PointTest& accept);

// A point, nearest the middle of the shape, that the sprite (or bare window)
// takes, none of `others` takes, and `also` holds for when given.
std::optional<Kestrix::Vector2> PointInside(const GameTools::Sprite2D& sprite,
                                            const std::vector<const GameTools::Sprite2D*>& others = {},
                                            const PointTest& also = nullptr);
std::optional<Kestrix::Vector2> PointInside(const Kestrix::GUIWindow& window,
                                            const std::vector<const Kestrix::GUIWindow*>& others = {},
                                            const PointTest& also = nullptr);

// The same where the scene's layer at `path` is the first hovered; none
// when the layer is missing or covered.
std::optional<Kestrix::Vector2> PointOnLayer(const SceneTools::ScenePlayer& scene, const std::string& path,
                                             const std::vector<const GameTools::Sprite2D*>& others = {},
                                             const PointTest& also = nullptr);

}  // namespace MiniGameTests
