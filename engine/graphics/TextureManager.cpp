/*
 * Keeps one texture per name and counts its uses: asking for a held name raises the count, and
 * releasing the last use destroys the texture. The map owns the textures, while the on-demand list
 * holds plain pointers to some of them, so a texture has to leave the list before it is erased
 * from the map. The frame update walks only that list.
 */
#include "engine/graphics/TextureManager.h"

#include "engine/core/Config.h"
#include "engine/core/EngineVariables.h"
#include "engine/graphics/images/Image.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/graphics/Texture2D.h"

#include <algorithm>

namespace Kestrix {

// Settings come from the argument, else the render system, else the global configuration. They may
// stay null, in which case mip display counts as off.
TextureManager::TextureManager(EngineVariables* settings) : configuration(settings) {
    if (configuration == nullptr) {
        if (RenderSystem* renderSystem = RenderSystem::Get()) configuration = renderSystem->GetSettings();
    }
    if (configuration == nullptr) {
        if (Config* config = Config::Get()) configuration = &config->GetValues();
    }
}

TextureManager::~TextureManager() = default;

bool TextureManager::ShowMipMaps() const { return configuration != nullptr && configuration->showMipMaps; }

Texture2D* TextureManager::GetTexture(bool wantsMipMaps, bool skipInfo, const std::string& fullName, bool onDemand) {
    // Textures keep at most 259 characters of their name; the map key must
    // be that same name, or a long name could never be released.
    const std::string name = fullName.substr(0, 259);
    // On a hit the other arguments are ignored: the texture keeps the mip and on-demand choices of
    // its first request.
    auto found = textures.find(name);
    if (found != textures.end()) {
        ++found->second->refCount;
        return found->second.get();
    }
    RenderSystem* renderSystem = RenderSystem::Get();
    // Without a device the texture still resolves its files and size.
    Texture2D* texture = renderSystem != nullptr
                             ? renderSystem->CreateTexture(name, wantsMipMaps, skipInfo, onDemand, ShowMipMaps())
                             : new Texture2D(name, wantsMipMaps, skipInfo, onDemand, ShowMipMaps());
    return Keep(name, texture);
}

Texture2D* TextureManager::AddTexture(bool wantsMipMaps, Image* image, const std::string& fullName, bool onDemand) {
    const std::string name = fullName.substr(0, 259);
    auto found = textures.find(name);
    if (found != textures.end()) {
        delete image;
        ++found->second->refCount;
        return found->second.get();
    }
    RenderSystem* renderSystem = RenderSystem::Get();
    Texture2D* texture =
        renderSystem != nullptr
            ? renderSystem->CreateTexture(name, image, nullptr, wantsMipMaps, onDemand, ShowMipMaps())
            : new Texture2D(name, image, nullptr, wantsMipMaps, onDemand, ShowMipMaps());
    return Keep(name, texture);
}

// Takes ownership of the new texture and gives the caller the first reference. A null texture is
// not stored, so the next request for that name tries again. Callers must have looked the name up
// first, since reset would destroy a texture already held under it.
Texture2D* TextureManager::Keep(const std::string& name, Texture2D* texture) {
    if (texture == nullptr) return nullptr;
    texture->refCount = 1;
    textures[name].reset(texture);
    if (texture->onDemand) onDemandTextures.push_back(texture);
    return texture;
}

void TextureManager::ReleaseTexture(Texture2D* texture) {
    if (texture == nullptr) return;
    // The key is read from the texture itself, so the pointer must still be alive here.
    auto found = textures.find(texture->name);
    // Only a texture this manager holds is counted down.
    if (found == textures.end() || found->second.get() != texture) return;
    if (texture->refCount > 0) --texture->refCount;
    if (texture->refCount > 0) return;
    if (texture->onDemand) {
        // The last element fills the gap, which avoids shifting the rest; the order of this list
        // carries no meaning.
        auto kept = std::find(onDemandTextures.begin(), onDemandTextures.end(), texture);
        if (kept != onDemandTextures.end()) {
            *kept = onDemandTextures.back();
            onDemandTextures.pop_back();
        }
    }
    textures.erase(found);
}

void TextureManager::Update() {
    for (Texture2D* texture : onDemandTextures) {
        // Testing before counting spares a texture for one update: at 0 it is only raised to 1,
        // and the next update releases the device texture unless the counter was set back in
        // between.
        if (texture->framesUnused > 0) texture->ReleaseDeviceTexture();
        ++texture->framesUnused;
    }
}

uint32_t TextureManager::GetUsedVideoMemory() const {
    uint32_t total = 0;
    for (const auto& entry : textures) total += entry.second->byteSize;
    return total;
}

// The pointers come in name order and are borrowed: no reference count is raised for them.
void TextureManager::GetTextures(std::vector<Texture2D*>& out) const {
    out.clear();
    for (const auto& entry : textures) out.push_back(entry.second.get());
}

}  // namespace Kestrix
