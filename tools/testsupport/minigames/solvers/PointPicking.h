#pragma once
// Where a solver points. The game sees the pointer in whole window pixels,
// so every point is whole, and lies at least two pixels inside what it is
// meant to hit (the window, and its mask where the picture has one).

#include "engine/core/math/Vector2.h"

#include <functional>

namespace Kestrix {
class GUIWindow;
}

namespace GameTools {
class Sprite2D;
}

namespace MiniGameTests {

using PointFilter = std::function<bool(const Kestrix::Vector2& at)>;

Kestrix::Vector2 WholePixel(const Kestrix::Vector2& at);
// The window's middle, in whole pixels.
Kestrix::Vector2 WindowCentre(const Kestrix::GUIWindow& window);
// Whether the point hits the sprite as the sprite manager's hover test does:
// inside its window and on a set pixel of its mask.
bool Hits(const GameTools::Sprite2D& sprite, const Kestrix::Vector2& at);
// The whole pixel nearest the window's middle that hits the sprite with
// every point two pixels around it, and that `accept` (when given) takes.
// False when there is none.
bool PointInside(const GameTools::Sprite2D& sprite, Kestrix::Vector2& at, const PointFilter& accept = nullptr);
// The whole pixel nearest `around`, at most `radius` away, that `accept` takes.
bool PointNear(const Kestrix::Vector2& around, int radius, const PointFilter& accept, Kestrix::Vector2& at);

}  // namespace MiniGameTests
