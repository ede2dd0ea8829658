/*
 * Creates shaders and tracks them until they are released. Every request builds a new Shader with
 * its own clocks; what shaders with equal keys share is the ShaderTextures of each layer, counted
 * by useCount. keyMap finds a shader to share with, updateList holds those registered for
 * updating, and movingList is the part of it that Update walks. Callers hand shaders back through
 * ReleaseShader, and the destructor deletes what keyMap still holds.
 */
#include "engine/graphics/ShaderManager.h"

#include "engine/core/Error.h"
#include "engine/graphics/images/Image.h"
#include "engine/graphics/ShaderTextures.h"
#include "engine/graphics/ShaderTexturesManager.h"
#include "engine/graphics/TextureManager.h"

#include <algorithm>

namespace Kestrix {

ShaderManager::ShaderManager()
    : textureManager(std::make_unique<TextureManager>()),
      texturesManager(std::make_unique<ShaderTexturesManager>(textureManager.get())) {
    ShaderDescriptor descriptor;
    descriptor.AddLayer("bad_texture", true, true);
    // Built with noTextures set, so its single texture slot stays null until the generated image
    // is put in below.
    badTexture = GetShader(descriptor, ShaderPrivate, true, true);
    auto* image = new Image();
    image->MakeBadTexture();
    ShaderTextures* textures = badTexture->layerStates[0]->textures;
    textures->frameTextures[0] = textureManager->AddTexture(true, image, "bad_texture", false);
}

ShaderManager::~ShaderManager() {
    // This shader is private and so not in keyMap; the loop below would miss it.
    ReleaseShader(badTexture);
    badTexture = nullptr;
    // Deleting shaders can release textures through the texture manager, so this must come before
    // the managers are reset. Private shaders and those without layers aren't in the map: their
    // holders must release them before the manager goes.
    for (auto& entry : keyMap) delete entry.second;
    keyMap.clear();
    updateList.clear();
    movingList.clear();
    texturesManager.reset();
    textureManager.reset();
}

std::string ShaderManager::MakeShaderKey(const ShaderDescriptor& descriptor) {
    std::string key;
    // Two layers, one frame of "a" and four of "b", give "1_a4_b". Blending, speed and wrap are
    // left out since they don't affect the textures. The mip-map flag is left out too, so a
    // sharing shader uses the setting of the set it joins.
    for (const auto& layer : descriptor.layers) key += std::to_string(layer->frameCount) + "_" + layer->path;
    return key;
}

Shader* ShaderManager::MakeShader(const ShaderDescriptor& descriptor, const Shader* sharing, bool loadNow,
                                  bool noTextures) {
    auto* shader = new Shader(descriptor, texturesManager.get());
    for (size_t i = 0; i < shader->layerStates.size(); ++i) {
        ShaderTextures* textures = nullptr;
        if (sharing != nullptr && i < sharing->layerStates.size()) textures = sharing->layerStates[i]->textures;
        // loadNow and noTextures matter only when a new set is made; a shared one keeps the way it
        // was loaded.
        if (textures == nullptr)
            textures = new ShaderTextures(!loadNow, !noTextures, textureManager.get(), descriptor, uint32_t(i));
        // Paired with the decrement in the Shader destructor, for new and shared sets alike.
        ++textures->useCount;
        shader->layerStates[i]->textures = textures;
    }
    return shader;
}

Shader* ShaderManager::GetShader(const ShaderDescriptor& descriptor, uint32_t mode, bool loadNow, bool noTextures) {
    if (descriptor.layers.empty()) return MakeShader(descriptor, nullptr, loadNow, noTextures);
    if (mode != ShaderShared && mode != ShaderSharedStatic) {
        Shader* shader = MakeShader(descriptor, nullptr, loadNow, noTextures);
        shader->noUpdate = true;
        return shader;
    }
    const std::string key = MakeShaderKey(descriptor);
    auto found = keyMap.find(key);
    // The new shader takes over the found one's texture pointers only, so either can be released
    // first.
    Shader* shader = MakeShader(descriptor, found != keyMap.end() ? found->second : nullptr, loadNow, noTextures);
    // The multimap keeps one entry per shader, also under equal keys.
    keyMap.emplace(key, shader);
    if (mode == ShaderSharedStatic)
        shader->noUpdate = true;
    else
        AddToUpdateList(shader);
    return shader;
}

Shader* ShaderManager::LoadShader(bool loadNow, const std::string& path, uint32_t mode) {
    std::unique_ptr<ShaderDescriptor> descriptor;
    try {
        descriptor = std::make_unique<ShaderDescriptor>(path);
    } catch (const Error&) {
        // Already logged by the reader; the material draws untextured.
        descriptor = std::make_unique<ShaderDescriptor>();
    }
    return GetShader(*descriptor, mode, loadNow, false);
}

Shader* ShaderManager::CloneShader(const Shader* source) {
    if (source == nullptr) return nullptr;
    // Only the description part of the source is copied here. Passing the source directly shares
    // its textures even if it is private and not in keyMap.
    Shader* shader = MakeShader(*source, source, true, false);
    // The clock is copied by value, so the clone starts at the source's frame and then runs on its
    // own.
    for (size_t i = 0; i < shader->layerStates.size() && i < source->layerStates.size(); ++i) {
        ShaderLayerState& state = *shader->layerStates[i];
        const ShaderLayerState& from = *source->layerStates[i];
        *state.animation = *from.animation;
        state.textureIndex = from.textureIndex;
        state.scaleU = from.scaleU;
        state.scaleV = from.scaleV;
        state.offsetU = from.offsetU;
        state.offsetV = from.offsetV;
    }
    // noUpdate isn't copied: a clone of a private or static shader is registered and updated like
    // a shared one.
    if (!shader->layers.empty()) {
        keyMap.emplace(MakeShaderKey(*shader), shader);
        AddToUpdateList(shader);
    }
    return shader;
}

void ShaderManager::AddToUpdateList(Shader* shader) {
    updateList.push_back(shader);
    if (shader->still)
        shader->pickFrameOnApply = true;
    else
        movingList.push_back(shader);
}

void ShaderManager::RemoveFromUpdateList(Shader* shader) {
    for (std::vector<Shader*>* list : {&updateList, &movingList}) {
        auto it = std::find(list->begin(), list->end(), shader);
        // A still shader is only in the first list, so a miss moves on to the next. The last entry
        // fills the gap, which changes the order: removing B from A, B, C, D leaves A, D, C.
        if (it == list->end()) continue;
        *it = list->back();
        list->pop_back();
    }
}

void ShaderManager::ReleaseShader(Shader* shader) {
    if (shader == nullptr) return;
    if (shader->layers.empty()) {
        delete shader;
        return;
    }
    // noUpdate must still be as it was at registration; setting it later would leave a dangling
    // pointer in the lists.
    if (!shader->noUpdate) RemoveFromUpdateList(shader);
    // The key is rebuilt from the layers, so their paths and frame counts must not change while
    // the shader is in keyMap, or its entry would not be found.
    const std::string key = MakeShaderKey(*shader);
    auto range = keyMap.equal_range(key);
    for (auto it = range.first; it != range.second; ++it) {
        // Other shaders may have the same key, so the entry is matched by pointer.
        if (it->second == shader) {
            keyMap.erase(it);
            break;
        }
    }
    delete shader;
}

void ShaderManager::Update() {
    // Shaders must not be added or released during this walk, as that could invalidate the
    // iteration.
    for (Shader* shader : movingList) shader->Update();
    textureManager->Update();
}

}  // namespace Kestrix
