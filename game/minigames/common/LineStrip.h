#pragma once
// A drawn line segment: a window whose unit quad is stretched along the
// segment through its own transform, the texture repeating along it.

#include "engine/core/math/Vector2.h"

namespace Kestrix {
class GUIWindow;
}

namespace TheGame {
namespace MiniGameCommon {

// Scales the unit quad to (length, thickness), centres it, turns it by the
// segment's angle and moves it to the segment's midpoint, then by `origin`
// (the absolute position of the window the points are given in).
void PlaceLineStrip(Kestrix::GUIWindow& window, const Kestrix::Vector2& start, const Kestrix::Vector2& end,
                    float thickness, const Kestrix::Vector2& origin);

// Texture coordinates (0, v0), (0, v1), (u, v0), (u, v1) in the quad's
// vertex order, with the material's first layer set to repeat.
void SetLineStripTexture(Kestrix::GUIWindow& window, float u, float v0, float v1);

}  // namespace MiniGameCommon
}  // namespace TheGame
