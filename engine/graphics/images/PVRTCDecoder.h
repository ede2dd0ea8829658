#pragma once
// Software decoding of PowerVR texture compression (2 and 4 bits a pixel).

#include <cstddef>
#include <cstdint>

namespace Kestrix {

// Bytes of compressed data a width x height level needs: 8 bytes a block of
// 8 x 4 (two-bit mode) or 4 x 4 pixels, at least 2 x 2 blocks.
size_t PVRTCDataSize(bool twoBit, uint32_t width, uint32_t height);

// Decodes a level into width x height pixels of 4 bytes (red, green, blue,
// alpha), rows in the order of the data. False when `sourceSize` is smaller
// than the level needs.
bool DecompressPVRTC(const uint8_t* source, size_t sourceSize, bool twoBit, uint32_t width,
                     uint32_t height, uint8_t* destination);

}  // namespace Kestrix
