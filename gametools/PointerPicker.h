#pragma once
// Makes the pointer "fat" while enabled: every control is probed on a grid
// of points over a square around the cursor instead of at the cursor alone,
// and then only the hovered control of highest click priority keeps its
// hover.

#include "engine/core/math/Point.h"
#include "engine/core/math/Vector2.h"

#include <vector>

namespace Kestrix {
class GUIWindow;
struct FrameInput;
}  // namespace Kestrix

namespace GameTools {

class Sprite2D;

struct PointerPicker {
    // Once per frame, right after the sprite manager's update, at the
    // frame's cursor and left button.
    void Update(const Kestrix::FrameInput& input);
    // Probes each control of the list at the grid points, stopping at its
    // first hit.
    void ProbeWindows(const std::vector<Kestrix::GUIWindow*>& windows) const;
    // Whether any grid point hits the sprite's current frame.
    bool HitSprite(const Sprite2D& sprite) const;

    bool enabled = false;
    // Width and height of the probed square, in GUI units.
    Kestrix::Vector2 area{50.0f, 50.0f};
    // Distance between grid points.
    Kestrix::Vector2 step{5.0f, 5.0f};
    // The grid of the current frame: its first point and points per row and
    // column.
    Kestrix::Vector2 origin;
    Kestrix::Point counts;
    bool buttonDown = false;
    bool buttonPressed = false;
};

}  // namespace GameTools
