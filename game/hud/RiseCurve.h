#pragma once
// The rise of the HUD's bottom strips (the mini-game description and the
// object list): a parabola through the rest position at amount 0 and 100
// units below it at amount 1 that overshoots the rest by 5 units on the way
// up, so a strip comes up, passes its place a little and settles.

namespace TheGame {

constexpr float kRiseOvershoot = 5.0f;
constexpr float kRiseTravel = -100.0f;

// The vertical offset from the rest position at `amount` (0 at rest, 1 down).
float RiseOffset(float amount);

// x limited to 0..1.
float Clamp01(float x);

}  // namespace TheGame
