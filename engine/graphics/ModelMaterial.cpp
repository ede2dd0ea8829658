/*
 * Makes, clones and releases model materials through the shader manager, fetched anew on each of
 * those calls, so without one making and cloning give null and releasing does nothing. Applying
 * and counting layers go straight to the shader and treat null as no material.
 */
#include "engine/graphics/ModelMaterial.h"

#include "engine/graphics/ShaderManager.h"

namespace Kestrix {

Shader* MakeModelMaterial(const ShaderDescriptor* descriptor, bool shaderFlag1, bool shaderFlag2) {
    ShaderManager* shaders = ShaderManager::Get();
    if (!shaders) return nullptr;
    // The second flag is inverted here, so false loads at once.
    if (descriptor) return shaders->GetShader(*descriptor, shaderFlag1 ? 1 : 0, !shaderFlag2, false);
    // The default material: an empty descriptor, which always gives a
    // private shader without textures.
    ShaderDescriptor empty;
    return shaders->GetShader(empty, 0, true, false);
}

Shader* CloneModelMaterial(Shader* shader) {
    ShaderManager* shaders = ShaderManager::Get();
    return shaders && shader ? shaders->CloneShader(shader) : nullptr;
}

void ReleaseModelMaterial(Shader* shader) {
    if (ShaderManager* shaders = ShaderManager::Get()) shaders->ReleaseShader(shader);
}

void ApplyModelMaterial(Shader* shader) {
    if (shader) shader->Apply();
}

uint32_t ModelMaterialLayerCount(const Shader* shader) {
    return shader ? static_cast<uint32_t>(shader->layers.size()) : 0;
}

}  // namespace Kestrix
