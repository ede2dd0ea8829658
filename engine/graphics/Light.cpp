/*
 * Starts a light with the largest range whose square stays finite.
 */
#include "engine/graphics/Light.h"

#include <cfloat>
#include <cmath>

namespace Kestrix {

Light::Light(int32_t lightIndex) : index(lightIndex), range(std::sqrt(FLT_MAX)) {}

Light::~Light() = default;

}  // namespace Kestrix
