/*
 * Defines the shared default material with the values ShaderDescriptor gives itself.
 */
#include "engine/graphics/DefaultShaderDescriptor.h"

namespace Kestrix {

const ShaderDescriptor DefaultShaderDescriptor;

}  // namespace Kestrix
