#pragma once
// The plain description of a material: filtering, alpha blending with two
// blend codes, and a list of texture layers. Read from ".srf" files or built
// in code.

#include "engine/core/math/Point.h"
#include "engine/graphics/ShaderLayer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kestrix {

class ShaderDescriptor {
public:
    static constexpr uint32_t FileVersion = 302;

    ShaderDescriptor() = default;
    ShaderDescriptor(const ShaderDescriptor& other);
    ShaderDescriptor& operator=(const ShaderDescriptor& other);
    // Reads a ".srf" file; a damaged or missing file raises Error (logged).
    explicit ShaderDescriptor(const std::string& path);
    virtual ~ShaderDescriptor();

    uint32_t AddLayer(const std::string& path, bool mipMap, bool clamp);
    uint32_t AddAtlasLayer(const Point& grid, const std::string& path, uint16_t frameCount, float speed, bool mipMap,
                           bool clamp);
    uint32_t AddFrameSequenceLayer(const std::string& path, uint16_t frameCount, float speed, bool mipMap,
                                   bool clamp);
    // The texture name of a frame: for frame sequences the number replaces
    // the path's last characters.
    void GetFrameFileName(std::string& out, uint32_t layer, uint32_t frame) const;
    void ClearLayers();

    bool filter = true;
    bool alphaBlend = false;
    uint32_t srcBlend = 0;
    uint32_t destBlend = 0;
    std::vector<std::unique_ptr<ShaderLayer>> layers;

private:
    void Read(const std::string& path);
};

}  // namespace Kestrix
