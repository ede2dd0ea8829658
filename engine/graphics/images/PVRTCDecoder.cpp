/*
 * Turns PVRTC data into RGBA bytes in software. A block of 8 bytes holds 32 bits of modulation and
 * two coarse colours, A and B. DecompressPVRTC checks the data's size, since ReadBlocks reads
 * without checking, and unpacks the blocks into row order. For each pixel it then blends A and B
 * over the four nearest block centres and mixes the two results by a modulation weight in eighths.
 * Positions past an edge wrap to the opposite side, as if the picture were tiled.
 */
#include "engine/graphics/images/PVRTCDecoder.h"

#include <array>
#include <vector>

namespace Kestrix {

namespace {

struct BlockGrid {
    uint32_t blockWidth, blockHeight;
    uint32_t columns, rows;
};

// The minimum of two each way gives a 4 x 4 level in four-bit mode 2 x 2 blocks, 32 bytes, though
// one block would cover it.
BlockGrid MakeGrid(bool twoBit, uint32_t width, uint32_t height) {
    BlockGrid grid;
    grid.blockWidth = twoBit ? 8 : 4;
    grid.blockHeight = 4;
    grid.columns = width / grid.blockWidth;
    grid.rows = height / grid.blockHeight;
    if (grid.columns < 2) grid.columns = 2;
    if (grid.rows < 2) grid.rows = 2;
    return grid;
}

// Blocks lie in Morton order: row bits on even positions, column bits on odd
// ones, up to the smaller dimension; the larger one's high bits follow.
uint32_t TwiddledIndex(const BlockGrid& grid, uint32_t column, uint32_t row) {
    uint32_t smaller = grid.columns < grid.rows ? grid.columns : grid.rows;
    uint32_t index = 0, bit = 1, shift = 0;
    while (bit < smaller) {
        if (row & bit) index |= 1u << (2 * shift);
        if (column & bit) index |= 1u << (2 * shift + 1);
        bit <<= 1;
        ++shift;
    }
    // With 4 columns and 2 rows, column 3, row 1 gives 3 from the loop; the column's high bit then
    // adds 4, so the index is 7, the last block. With equal counts this adds nothing.
    uint32_t rest = grid.columns > grid.rows ? column : row;
    return index | ((rest >> shift) << (2 * shift));
}

struct Block {
    uint32_t modulation;
    bool modeBit;
    // Red, green, blue at 5 bits and alpha at 4 bits, for colours A and B.
    int a[4];
    int b[4];
};

// Repeating the top bits keeps both ends of the range: 15 becomes 31 and 0 stays 0.
int Widen4To5(uint32_t v) { return int((v << 1) | (v >> 3)); }
int Widen3To5(uint32_t v) { return int((v << 2) | (v >> 1)); }

// Colour A is the low half of the word. Its bit 0 is the block's mode bit, so blue has one bit
// less here than in colour B. Bit 15 marks an opaque colour.
void UnpackColourA(uint32_t word, int* out) {
    uint32_t c = word & 0xFFFF;
    if (c & 0x8000) {
        out[0] = int((c >> 10) & 0x1F);
        out[1] = int((c >> 5) & 0x1F);
        uint32_t blue = (c >> 1) & 0xF;
        out[2] = int((blue << 1) | (blue >> 3));
        out[3] = 15;
    } else {
        out[0] = Widen4To5((c >> 8) & 0xF);
        out[1] = Widen4To5((c >> 4) & 0xF);
        out[2] = Widen3To5((c >> 1) & 0x7);
        // Three bits doubled give 0 to 14, so 15 comes only from the opaque form.
        out[3] = int(((c >> 12) & 0x7) << 1);
    }
}

void UnpackColourB(uint32_t word, int* out) {
    uint32_t c = word >> 16;
    if (c & 0x8000) {
        out[0] = int((c >> 10) & 0x1F);
        out[1] = int((c >> 5) & 0x1F);
        out[2] = int(c & 0x1F);
        out[3] = 15;
    } else {
        out[0] = Widen4To5((c >> 8) & 0xF);
        out[1] = Widen4To5((c >> 4) & 0xF);
        out[2] = Widen4To5(c & 0xF);
        out[3] = int(((c >> 12) & 0x7) << 1);
    }
}

uint32_t Read32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// The remainder of a negative number is negative in C++, so -1 in 8 gives -1 and is moved up to 7.
uint32_t Wrap(int64_t v, uint32_t n) {
    int64_t r = v % int64_t(n);
    return uint32_t(r < 0 ? r + n : r);
}

// The blocks of the data in grid order (the data stores them twiddled).
std::vector<Block> ReadBlocks(const uint8_t* source, const BlockGrid& grid) {
    std::vector<Block> blocks(size_t(grid.columns) * grid.rows);
    for (uint32_t row = 0; row < grid.rows; ++row) {
        for (uint32_t column = 0; column < grid.columns; ++column) {
            const uint8_t* data = source + size_t(TwiddledIndex(grid, column, row)) * 8;
            Block& block = blocks[size_t(row) * grid.columns + column];
            block.modulation = Read32(data);
            uint32_t colours = Read32(data + 4);
            block.modeBit = (colours & 1) != 0;
            UnpackColourA(colours, block.a);
            UnpackColourB(colours, block.b);
        }
    }
    return blocks;
}

// The A and B colours at a pixel (dx, dy) past the centre of the first of
// the four blocks around it, blended by distance and widened to 8 bits.
void BlendColours(const BlockGrid& grid, const std::array<const Block*, 4>& around, int dx, int dy,
                  int colourA[4], int colourB[4]) {
    const Block& p = *around[0];
    const Block& q = *around[1];
    const Block& r = *around[2];
    const Block& s = *around[3];
    const int area = int(grid.blockWidth * grid.blockHeight);
    // The four weights add up to the block's area: in a 4 x 4 block, dx 1 and dy 2 give 6, 2, 6
    // and 2, which is 16.
    const int wp = (int(grid.blockWidth) - dx) * (int(grid.blockHeight) - dy);
    const int wq = dx * (int(grid.blockHeight) - dy);
    const int wr = (int(grid.blockWidth) - dx) * dy;
    const int ws = dx * dy;
    for (int k = 0; k < 4; ++k) {
        int sumA = p.a[k] * wp + q.a[k] * wq + r.a[k] * wr + s.a[k] * ws;
        int sumB = p.b[k] * wp + q.b[k] * wq + r.b[k] * wr + s.b[k] * ws;
        // 5-bit colour and 4-bit alpha to 8 bits by repeating the top bits.
        if (k < 3) {
            // Multiplying before dividing keeps the fraction of the blend. A full 31 gives 248,
            // and adding its top bits, 7, makes 255.
            int a8 = sumA * 8 / area, b8 = sumB * 8 / area;
            colourA[k] = a8 + (a8 >> 5);
            colourB[k] = b8 + (b8 >> 5);
        } else {
            int a8 = sumA * 16 / area, b8 = sumB * 16 / area;
            colourA[k] = a8 + (a8 >> 4);
            colourB[k] = b8 + (b8 >> 4);
        }
    }
}

}  // namespace

size_t PVRTCDataSize(bool twoBit, uint32_t width, uint32_t height) {
    BlockGrid grid = MakeGrid(twoBit, width, height);
    return size_t(grid.columns) * grid.rows * 8;
}

bool DecompressPVRTC(const uint8_t* source, size_t sourceSize, bool twoBit, uint32_t width,
                     uint32_t height, uint8_t* destination) {
    const BlockGrid grid = MakeGrid(twoBit, width, height);
    if (sourceSize < PVRTCDataSize(twoBit, width, height)) return false;

    const std::vector<Block> blocks = ReadBlocks(source, grid);
    const uint32_t fullWidth = grid.columns * grid.blockWidth;
    const uint32_t fullHeight = grid.rows * grid.blockHeight;
    // Takes pixel positions, not block numbers, and wraps them first, so callers may pass
    // positions left of or above the picture.
    auto blockAt = [&](int64_t x, int64_t y) -> const Block& {
        uint32_t px = Wrap(x, fullWidth), py = Wrap(y, fullHeight);
        return blocks[size_t(py / grid.blockHeight) * grid.columns + px / grid.blockWidth];
    };

    // Weights of colour B in eighths. The second row is for blocks with the mode bit set, where
    // value 2 also makes the pixel transparent.
    static const int fourBitWeights[2][4] = {{0, 3, 5, 8}, {0, 4, 4, 8}};
    // Weight of a pixel whose value is stored in its block.
    auto storedWeight = [&](int64_t x, int64_t y) -> int {
        const Block& block = blockAt(x, y);
        uint32_t lx = Wrap(x, fullWidth) % grid.blockWidth;
        uint32_t ly = Wrap(y, fullHeight) % grid.blockHeight;
        if (!block.modeBit) return ((block.modulation >> (ly * 8 + lx)) & 1) ? 8 : 0;
        // In this mode two neighbouring pixels share one 2-bit value, which belongs to the one on
        // the checkerboard. Pixel (3, 1) is number 11, so it reads pair 5, at bits 10 and 11.
        uint32_t value = (block.modulation >> (2 * ((ly * 8 + lx) / 2))) & 3;
        return fourBitWeights[0][value];
    };

    const int halfW = int(grid.blockWidth / 2), halfH = int(grid.blockHeight / 2);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            // The four blocks whose centres surround the pixel.
            int64_t fx = int64_t(x) - halfW, fy = int64_t(y) - halfH;
            // Rounds down for negative positions too. With blocks 4 wide, fx = -2 gives bx = -1
            // and dx = 2; plain division would give 0 and a negative dx, and so negative blend
            // weights.
            int64_t bx = fx >= 0 ? fx / grid.blockWidth : -((-fx + grid.blockWidth - 1) / grid.blockWidth);
            int64_t by = fy >= 0 ? fy / grid.blockHeight : -((-fy + grid.blockHeight - 1) / grid.blockHeight);
            int dx = int(fx - bx * grid.blockWidth), dy = int(fy - by * grid.blockHeight);
            const int64_t x0 = bx * grid.blockWidth, y0 = by * grid.blockHeight;
            const int64_t x1 = x0 + grid.blockWidth, y1 = y0 + grid.blockHeight;
            int colourA[4], colourB[4];
            BlendColours(grid, {&blockAt(x0, y0), &blockAt(x1, y0), &blockAt(x0, y1), &blockAt(x1, y1)}, dx, dy,
                         colourA, colourB);

            const Block& own = blockAt(x, y);
            const uint32_t lx = x % grid.blockWidth, ly = y % grid.blockHeight;
            int weight = 0;
            bool punchThrough = false;
            if (!twoBit) {
                uint32_t value = (own.modulation >> (2 * (ly * 4 + lx))) & 3;
                weight = fourBitWeights[own.modeBit ? 1 : 0][value];
                punchThrough = own.modeBit && value == 2;
            } else if (!own.modeBit || (lx & 1) == (ly & 1)) {
                weight = storedWeight(x, y);
            } else {
                // The four direct neighbours of a pixel off the checkerboard are all on it, across
                // block borders too, as both block sides are even. A neighbour in another block is
                // read by that block's own mode.
                int sum = storedWeight(int64_t(x) - 1, y) + storedWeight(int64_t(x) + 1, y) +
                          storedWeight(x, int64_t(y) - 1) + storedWeight(x, int64_t(y) + 1);
                // Adding 2 rounds to the nearest: 8, 8, 3 and 0 add up to 19 and give 5.
                weight = (sum + 2) / 4;
            }
            uint8_t* out = destination + (size_t(y) * width + x) * 4;
            for (int k = 0; k < 4; ++k) out[k] = uint8_t((colourA[k] * (8 - weight) + colourB[k] * weight) / 8);
            // Only alpha is cleared; the colour stays the even mix of A and B.
            if (punchThrough) out[3] = 0;
        }
    }
    return true;
}

}  // namespace Kestrix
