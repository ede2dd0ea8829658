#pragma once
// One texture layer of a material; layer i is drawn on texture stage i.

#include <cstdint>
#include <string>

namespace Kestrix {

enum ShaderLayerKind : uint32_t {
    LayerSingle = 0,         // one texture
    LayerAtlas = 1,          // a grid of frames in one texture
    LayerFrameSequence = 2,  // numbered texture files, one per frame
};

struct ShaderLayer {
    bool mipMap = false;
    uint32_t kind = LayerSingle;
    uint32_t columns = 1;
    uint32_t rows = 1;
    uint16_t frameCount = 1;
    // Frames per second.
    float speed = 0.0f;
    // 1 wraps, 0 clamps, in both directions.
    uint32_t wrap = 1;
    // The texture name; for frame sequences the name of frame 0, whose
    // trailing digits the frame number replaces.
    std::string path;
};

}  // namespace Kestrix
