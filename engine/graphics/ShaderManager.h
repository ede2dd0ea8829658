#pragma once
// Makes and releases shaders, shares the textures of shaders with the same
// key, advances the animated ones every frame, and owns the texture manager
// and the "bad_texture" material.

#include "engine/core/GlobalPointerHolder.h"
#include "engine/graphics/Shader.h"
#include "engine/graphics/ShaderDescriptor.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kestrix {

class ShaderTexturesManager;
class TextureManager;

enum ShaderMode : uint32_t {
    ShaderShared = 0,        // shared and advanced every frame
    ShaderSharedStatic = 1,  // shared, not advanced by the manager
    ShaderPrivate = 2,       // any other value: neither shared nor advanced
};

class ShaderManager : public GlobalPointerHolder<ShaderManager> {
public:
    ShaderManager();
    virtual ~ShaderManager();
    ShaderManager(const ShaderManager&) = delete;
    ShaderManager& operator=(const ShaderManager&) = delete;

    Shader* GetShader(const ShaderDescriptor& descriptor, uint32_t mode, bool loadNow, bool noTextures);
    // Reads a ".srf"; a file that cannot be read gives a shader without layers.
    Shader* LoadShader(bool loadNow, const std::string& path, uint32_t mode);
    Shader* CloneShader(const Shader* shader);
    void ReleaseShader(Shader* shader);
    // Once per frame.
    void Update();

    static std::string MakeShaderKey(const ShaderDescriptor& descriptor);

    TextureManager* GetTextureManager() const { return textureManager.get(); }
    Shader* GetBadTextureShader() const { return badTexture; }
    size_t GetUpdateCount() const { return updateList.size(); }
    size_t GetShaderCount() const { return keyMap.size(); }

private:
    Shader* MakeShader(const ShaderDescriptor& descriptor, const Shader* sharing, bool loadNow, bool noTextures);
    void RemoveFromUpdateList(Shader* shader);
    void AddToUpdateList(Shader* shader);

    std::unique_ptr<TextureManager> textureManager;
    std::unique_ptr<ShaderTexturesManager> texturesManager;
    std::multimap<std::string, Shader*> keyMap;
    std::vector<Shader*> updateList;
    // The shaders of the update list whose clocks move; the still ones pick
    // their frame when applied, so a frame need not visit them.
    std::vector<Shader*> movingList;
    Shader* badTexture = nullptr;
};

}  // namespace Kestrix
