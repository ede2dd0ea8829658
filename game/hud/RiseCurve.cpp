#include "game/hud/RiseCurve.h"

#include <algorithm>
#include <cmath>

namespace TheGame {

namespace {

// y = a t^2 + b t with y(1) = travel and a highest point of +overshoot.
const float kA = -110.0f - 2.0f * std::sqrt(525.0f);
const float kB = kRiseTravel - kA;

}  // namespace

float RiseOffset(float amount) { return kA * amount * amount + kB * amount; }

float Clamp01(float x) { return std::clamp(x, 0.0f, 1.0f); }

}  // namespace TheGame
