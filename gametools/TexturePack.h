#pragma once
// An atlas: one multi-texture material and named layers, each a sequence of
// frames cut out of the material's textures, optionally with a one-bit hit
// mask per frame. Read from "GFTPF" files of three layouts (101: no frame
// rates and masks; 102: with them; 103: with rotated frames too).

#include "engine/core/math/Vector2.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kestrix {
class Shader;
class TextureManager;
}  // namespace Kestrix

namespace GameTools {

class TexturePack {
public:
    struct Frame {
        // Which texture of the material holds the frame; -1 none.
        int32_t texture_index = 0;
        float u_min = 0.0f;
        float v_min = 0.0f;
        float u_max = 0.0f;
        float v_max = 0.0f;
        // Stored turned a quarter in the atlas.
        bool rotated = false;
        Kestrix::Vector2 offset;
        // Sizes of the upright picture (swapped on reading for a rotated frame).
        int32_t mask_width = 0;
        int32_t mask_height = 0;
        // Bit i = y * mask_width + x in byte i / 8, least significant first.
        std::vector<uint8_t> mask;
    };

    struct Layer {
        float frame_rate = 0.0f;
        std::vector<std::unique_ptr<Frame>> frames;
    };

    // Loads a pack file (a data name) and its material, the name with the
    // extension "srf"; `materialFlag` reaches the shader manager negated.
    // Raises Kestrix::Error when the file cannot be read or is damaged.
    TexturePack(const std::string& fileName, bool materialFlag);
    // The default pack over a clone of `material`: one layer "default" with
    // one frame covering the whole first texture.
    explicit TexturePack(const Kestrix::Shader* material);
    virtual ~TexturePack();
    TexturePack(const TexturePack&) = delete;
    TexturePack& operator=(const TexturePack&) = delete;

    // An unknown name is logged and answered with the first layer.
    const Layer* GetLayer(const std::string& layerName) const;
    // An unknown name is logged and answered with 1.
    uint32_t GetFrameCount(const std::string& layerName) const;

    static void DeleteFrames(std::vector<std::unique_ptr<Frame>>& frames);
    void DeleteLayers();

    const std::string& GetName() const { return name; }
    Kestrix::Shader* GetMaterial() const { return material; }
    const std::map<std::string, std::unique_ptr<Layer>>& GetLayers() const { return layers; }

private:
    void ReadPack(const std::string& fileName);
    void ReleaseMaterial();
    void LogMissingLayer(const std::string& layerName) const;

    Kestrix::TextureManager* textures = nullptr;
    std::string name;
    Kestrix::Shader* material = nullptr;
    std::map<std::string, std::unique_ptr<Layer>> layers;
};

}  // namespace GameTools
