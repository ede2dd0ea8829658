/*
 * Expands DXT blocks into RGBA bytes in software. DecodeDxtBlocks walks a level, has
 * DecodeDxtBlock expand each block into a 64-byte scratch square and copies the part that lies
 * inside the level. In formats with alpha the colour half must be decoded first: it writes all
 * four bytes of each pixel, and the alpha half then replaces the fourth.
 */
#include "engine/graphics/images/DXTDecoder.h"

#include "engine/graphics/images/TextureFormat.h"

#include <cstring>

namespace Kestrix {

namespace {

uint32_t Read16(const uint8_t* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8); }

uint32_t Read32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

void Expand565(uint32_t c, uint8_t* out) {
    uint32_t r = (c >> 11) & 0x1F, g = (c >> 5) & 0x3F, b = c & 0x1F;
    // The top bits are repeated at the bottom so the full range is reached: 31 becomes 248 | 7 =
    // 255, and 16 becomes 128 | 4 = 132.
    out[0] = uint8_t((r << 3) | (r >> 2));
    out[1] = uint8_t((g << 2) | (g >> 4));
    out[2] = uint8_t((b << 3) | (b >> 2));
    out[3] = 255;
}

// Colour part of every DXT block: two 5-6-5 end points and 2-bit indices.
// Only DXT1 has the three-colour mode; the blocks of the formats with alpha
// always interpolate four colours.
void DecodeColours(const uint8_t* block, uint8_t* pixels, bool fourColoursOnly) {
    uint32_t c0 = Read16(block), c1 = Read16(block + 2);
    uint8_t palette[4][4];
    Expand565(c0, palette[0]);
    Expand565(c1, palette[1]);
    // The raw 16-bit end points are compared, not the expanded colours. Equal end points fall into
    // the three-colour mode.
    if (c0 > c1 || fourColoursOnly) {
        for (int i = 0; i < 3; ++i) {
            palette[2][i] = uint8_t((2 * palette[0][i] + palette[1][i]) / 3);
            palette[3][i] = uint8_t((palette[0][i] + 2 * palette[1][i]) / 3);
        }
        palette[2][3] = palette[3][3] = 255;
    } else {
        for (int i = 0; i < 3; ++i) palette[2][i] = uint8_t((palette[0][i] + palette[1][i]) >> 1);
        palette[2][3] = 255;
        // The fourth entry is transparent black, alpha included.
        std::memset(palette[3], 0, 4);
    }
    uint32_t indices = Read32(block + 4);
    // Pixel 0 sits in the lowest two bits, pixel 15 in the highest.
    for (int p = 0; p < 16; ++p) std::memcpy(pixels + p * 4, palette[(indices >> (2 * p)) & 3], 4);
}

void DecodeExplicitAlpha(const uint8_t* block, uint8_t* pixels) {
    for (int p = 0; p < 16; ++p) {
        uint32_t nibble = (block[p / 2] >> ((p & 1) * 4)) & 0xF;
        // 17 spreads 0 to 15 evenly over 0 to 255: 8 gives 136 and 15 gives 255.
        pixels[p * 4 + 3] = uint8_t(nibble * 17);
    }
}

void DecodeInterpolatedAlpha(const uint8_t* block, uint8_t* pixels) {
    uint32_t a0 = block[0], a1 = block[1];
    uint32_t values[8] = {a0, a1};
    if (a0 > a1) {
        // With a0 = 255 and a1 = 0, the first step is 6 * 255 / 7 = 218, rounded down.
        for (uint32_t i = 1; i <= 6; ++i) values[1 + i] = ((7 - i) * a0 + i * a1) / 7;
    } else {
        for (uint32_t i = 1; i <= 4; ++i) values[1 + i] = ((5 - i) * a0 + i * a1) / 5;
        values[6] = 0;
        values[7] = 255;
    }
    // The 3-bit indices cross byte borders, as pixel 2 does with bits 6 to 8, so all 48 bits are
    // gathered first.
    uint64_t bits = 0;
    for (int i = 0; i < 6; ++i) bits |= uint64_t(block[2 + i]) << (8 * i);
    for (int p = 0; p < 16; ++p) pixels[p * 4 + 3] = uint8_t(values[(bits >> (3 * p)) & 7]);
}

}  // namespace

uint32_t DxtBlockBytes(uint32_t format) { return format == FormatDXT1 ? 8 : 16; }

bool DecodeDxtBlock(uint32_t format, const uint8_t* block, uint8_t* pixels) {
    switch (format) {
        case FormatDXT1:
            DecodeColours(block, pixels, false);
            return true;
        case FormatDXT2:
        case FormatDXT3:
            DecodeColours(block + 8, pixels, true);
            DecodeExplicitAlpha(block, pixels);
            return true;
        case FormatDXT4:
        case FormatDXT5:
            DecodeColours(block + 8, pixels, true);
            DecodeInterpolatedAlpha(block, pixels);
            return true;
        default:
            return false;
    }
}

bool DecodeDxtBlocks(uint32_t format, const uint8_t* source, size_t sourceSize, uint32_t width,
                     uint32_t height, uint8_t* destination) {
    if (!IsDxtFormat(format)) return false;
    size_t blocksX = (size_t(width) + 3) / 4, blocksY = (size_t(height) + 3) / 4;
    size_t blockBytes = DxtBlockBytes(format);
    // Only whole blocks count: a 5 x 5 level in DXT1 needs 2 x 2 blocks, 32 bytes, and 31 are
    // refused.
    if (sourceSize / blockBytes < blocksX * blocksY) return false;
    uint8_t pixels[64];
    for (size_t by = 0; by < blocksY; ++by) {
        for (size_t bx = 0; bx < blocksX; ++bx) {
            DecodeDxtBlock(format, source + (by * blocksX + bx) * blockBytes, pixels);
            for (size_t r = 0; r < 4 && by * 4 + r < height; ++r) {
                // Edge blocks are cut to the level: at width 5 the second block supplies one
                // column.
                size_t columns = width - bx * 4 < 4 ? width - bx * 4 : 4;
                std::memcpy(destination + ((by * 4 + r) * width + bx * 4) * 4, pixels + r * 16,
                            columns * 4);
            }
        }
    }
    return true;
}

}  // namespace Kestrix
