#pragma once
// Where a solver may put the pointer so that a game sees it over one thing:
// whole-pixel points inside a window's hover shape (and its picture's mask),
// with a margin, that no other window named takes and, for scene layers,
// where that layer is the scene's first hovered one. The windows are read as
// the open game has placed them, so a close-up anywhere on the screen works.

#include "engine/core/math/Vector2.h"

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

// Whether the sprite's window takes the pointer at `point`: shown, enabled,
// not transparent, inside its hover shape and clip region, and on a set
// texel of its mask when it has one.
bool TakesPointer(const GameTools::Sprite2D& sprite, const Kestrix::Vector2& point);

// The layer the scene reports as first hovered with the pointer at `point`,
// or null.
const SceneTools::SceneLayer* FirstLayerAt(const SceneTools::ScenePlayer& scene, const Kestrix::Vector2& point);

// A point on the sprite, nearest the middle of its shape, where none of
// `others` takes the pointer; none when there is no such point.
std::optional<Kestrix::Vector2> PointOn(const GameTools::Sprite2D& sprite,
                                        const std::vector<const GameTools::Sprite2D*>& others = {});

// A point where the scene's layer at `path` is the first hovered and none of
// `others` takes the pointer; none when the layer is missing or covered.
std::optional<Kestrix::Vector2> PointOnLayer(const SceneTools::ScenePlayer& scene, const std::string& path,
                                             const std::vector<const GameTools::Sprite2D*>& others = {});

}  // namespace MiniGameTests
