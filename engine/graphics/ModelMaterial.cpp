#include "engine/graphics/ModelMaterial.h"

#if __has_include("engine/graphics/ShaderManager.h")
#include "engine/graphics/ShaderManager.h"
#define KX_HAVE_SHADERS 1
#endif

namespace Kestrix {

#ifdef KX_HAVE_SHADERS

Shader* MakeModelMaterial(const ShaderDescriptor* descriptor, bool shaderFlag1, bool shaderFlag2) {
    ShaderManager* shaders = ShaderManager::Get();
    if (!shaders) return nullptr;
    if (descriptor) return shaders->GetShader(*descriptor, shaderFlag1 ? 1 : 0, !shaderFlag2, false);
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

#else

Shader* MakeModelMaterial(const ShaderDescriptor*, bool, bool) { return nullptr; }
Shader* CloneModelMaterial(Shader*) { return nullptr; }
void ReleaseModelMaterial(Shader*) {}
void ApplyModelMaterial(Shader*) {}
uint32_t ModelMaterialLayerCount(const Shader*) { return 0; }

#endif

}  // namespace Kestrix
