#pragma once
// Software decoding of DXT1 to DXT5 blocks into red-green-blue-alpha bytes,
// for machines whose device cannot take the blocks as they are.

#include <cstddef>
#include <cstdint>

namespace Kestrix {

// Bytes of one block: 8 for DXT1, 16 for DXT2 to DXT5 (format codes 7 to 11).
uint32_t DxtBlockBytes(uint32_t format);

// Decodes one 4 x 4 block of the given format code into 64 bytes (16 pixels
// in row order, red, green, blue, alpha). DXT2 and DXT4 decode like DXT3 and
// DXT5, whose colours always take the four-colour mode. Returns false for a
// code that is no DXT format.
bool DecodeDxtBlock(uint32_t format, const uint8_t* block, uint8_t* pixels);

// Decodes a whole level stored block row by block row into width x height
// pixels of 4 bytes, rows in the order of the blocks. Needs
// ceil(width / 4) x ceil(height / 4) blocks in `source`; false when the source
// is shorter or the format is no DXT format.
bool DecodeDxtBlocks(uint32_t format, const uint8_t* source, size_t sourceSize, uint32_t width,
                     uint32_t height, uint8_t* destination);

}  // namespace Kestrix
