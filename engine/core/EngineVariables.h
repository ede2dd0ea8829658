#pragma once
// The storage of the engine's own console variables. The render system, the
// texture loading and the option screens keep a pointer to it and read the
// fields directly, so the fields and their order stay as they are.

#include <cstdint>
#include <string>

namespace Kestrix {

struct EngineVariables {
    std::string mode;           // v_mode
    bool fullscreen = false;    // v_fullscreen
    bool widescreen = false;    // v_widescreen
    bool vsync = true;          // v_vsync
    float brightness = 1.0f;    // v_brightness
    float contrast = 1.0f;      // v_contrast
    float gamma = 1.0f;         // v_gamma
    bool useMipMapping = true;  // r_use_mip_mapping
    bool showOctreeNodes = false;    // r_show_octree_nodes
    bool showFacesEdges = false;     // r_show_faces_edges
    bool showFacesNormals = false;   // r_show_faces_normals
    bool showMipMaps = false;        // r_show_mip_maps
    int32_t textureAnisotropy = 1;   // r_texture_anisotropy
    bool invertMouse = false;        // c_invert_mouse
    int32_t screenshotFormat = 0;    // sc_take_screenshot_format
};

}  // namespace Kestrix
