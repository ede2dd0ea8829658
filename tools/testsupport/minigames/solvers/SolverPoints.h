#pragma once
// Where a solver puts the pointer. The game's pointer stands on whole
// pixels, so points are whole, and they keep two pixels inside what they
// must hit (and out of what they must not), so a close-up placed a
// fraction of a pixel elsewhere is still hit where the solver aimed.

#include "engine/core/math/Vector2.h"

#include <functional>
#include <optional>
#include <vector>

namespace GameTools {
class Sprite2D;
}
namespace Kestrix {
class GUIWindow;
}

namespace MiniGameTests {

using PointTest = std::function<bool(const Kestrix::Vector2&)>;

// The whole point of low..high nearest its middle where `hits` holds at the
// point and two pixels round it in every direction; none when no point does.
std::optional<Kestrix::Vector2> FindPoint(const Kestrix::Vector2& low, const Kestrix::Vector2& high,
                                          const PointTest& hits);

// Whether the window's hover rectangle holds the point (as its hover test
// sees it), and, for a sprite, a set pixel of its frame's mask.
bool WindowHits(const Kestrix::GUIWindow& window, const Kestrix::Vector2& at);
bool SpriteHits(const GameTools::Sprite2D& sprite, const Kestrix::Vector2& at);

// A point inside the sprite (its rectangle and its mask) at which none of
// `others` is hit, and for which `also` holds when given.
std::optional<Kestrix::Vector2> PointInside(const GameTools::Sprite2D& sprite,
                                            const std::vector<const GameTools::Sprite2D*>& others = {},
                                            const PointTest& also = nullptr);
// The same for a bare window.
std::optional<Kestrix::Vector2> PointInside(const Kestrix::GUIWindow& window,
                                            const std::vector<const Kestrix::GUIWindow*>& others = {},
                                            const PointTest& also = nullptr);

}  // namespace MiniGameTests
