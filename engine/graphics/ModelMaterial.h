#pragma once
// How models reach their material through the shader manager. Without a
// shader manager (tools, tests of geometry alone) a model has no material and
// draws with whatever texture state is bound.

#include <cstdint>

namespace Kestrix {

class Shader;
class ShaderDescriptor;

// With a descriptor: the manager's shader for it (mode = first flag, loaded
// now unless the second flag is set); without one: the default material.
Shader* MakeModelMaterial(const ShaderDescriptor* descriptor, bool shaderFlag1, bool shaderFlag2);
Shader* CloneModelMaterial(Shader* shader);
void ReleaseModelMaterial(Shader* shader);
void ApplyModelMaterial(Shader* shader);
uint32_t ModelMaterialLayerCount(const Shader* shader);

}  // namespace Kestrix
