#pragma once
// The one shared default material: filtered, not blended, no layers.

#include "engine/graphics/ShaderDescriptor.h"

namespace Kestrix {

extern const ShaderDescriptor DefaultShaderDescriptor;

}  // namespace Kestrix
