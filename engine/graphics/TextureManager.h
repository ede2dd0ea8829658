#pragma once
// Shares textures by texture name with reference counts, and takes the
// device textures of idle on-demand textures away each frame.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kestrix {

struct EngineVariables;
class Image;
class Texture2D;

class TextureManager {
public:
    explicit TextureManager(EngineVariables* configuration = nullptr);
    virtual ~TextureManager();
    TextureManager(const TextureManager&) = delete;
    TextureManager& operator=(const TextureManager&) = delete;

    Texture2D* GetTexture(bool wantsMipMaps, bool skipInfo, const std::string& name, bool onDemand);
    // Takes the image; when the name exists already the image is deleted.
    Texture2D* AddTexture(bool wantsMipMaps, Image* image, const std::string& name, bool onDemand);
    void ReleaseTexture(Texture2D* texture);
    // Once per frame.
    void Update();

    uint32_t GetUsedVideoMemory() const;
    void GetTextures(std::vector<Texture2D*>& out) const;

private:
    bool ShowMipMaps() const;

    Texture2D* Keep(const std::string& name, Texture2D* texture);

    EngineVariables* configuration = nullptr;
    std::map<std::string, std::unique_ptr<Texture2D>> textures;
    // The on-demand ones among them, the only ones the frame's update visits.
    std::vector<Texture2D*> onDemandTextures;
};

}  // namespace Kestrix
