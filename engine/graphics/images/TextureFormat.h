#pragma once
// Texture-format codes shared by the texture-name table, texture images, the
// DDS and PVR readers and the upload. A code doubles as the bit number of the
// render system's format-support mask.

#include <cstdint>

namespace Kestrix {

enum TextureFormat : uint32_t {
    FormatUnknown = 0,
    FormatRGB = 1,
    FormatRGBA = 3,
    FormatRGBA4444 = 4,
    FormatRGBA5551 = 5,
    FormatDXT1 = 7,
    FormatDXT2 = 8,
    FormatDXT3 = 9,
    FormatDXT4 = 10,
    FormatDXT5 = 11,
    FormatPVRTC2 = 12,
    FormatPVRTC4 = 13,
};

inline bool IsDxtFormat(uint32_t format) { return format >= FormatDXT1 && format <= FormatDXT5; }

}  // namespace Kestrix
