#pragma once
// What the kit draws through: the program implements the device, its
// textures and its vertex buffers over its own renderer.
//
// Contracts the kit relies on:
// - A bitmap is 32-bit RGBA (bytes r, g, b, a), rows top-down, no padding.
//   A device may put it in the top-left corner of a power-of-two texture;
//   the kit's texture coordinates address width / pow2(width) and
//   height / pow2(height) of the texture, so a device that does not pad
//   must still behave as if it had.
// - A vertex buffer holds vertexCount * stride bytes that the kit fills
//   between Lock and Unlock with CPyroVertex records, four per quad, going
//   round the quad: 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left.
// - Positions are in the kit's space, whose y axis points down.
// - Embedded pictures are read through the device, since the program knows
//   their formats; the kit checks their sizes before it asks for pixels.
// - The kit deletes the textures and vertex buffers it created (through
//   their virtual destructors) while the device still exists.

#include <cstdint>
#include <string>
#include <vector>

namespace PyroParticles {

// x, y, two values the kit sets to 0 and 1 (z and a reciprocal w), the
// colour as ARGB (alpha in the top byte), texture u and v.
struct CPyroVertex {
    float x;
    float y;
    float z;
    float rhw;
    uint32_t colour;
    float u;
    float v;
};
static_assert(sizeof(CPyroVertex) == 28, "the vertex is seven four-byte values");

// The format code of CPyroVertex (position with w, diffuse colour, one
// texture coordinate pair).
constexpr uint32_t kPyroVertexFormat = 0x144;
constexpr uint32_t kPyroBitmapRGBA = 0;

struct CBitmap {
    const uint8_t* pixels = nullptr;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t format = kPyroBitmapRGBA;
};

// A picture read from an embedded picture file.
struct CPyroPicture {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> pixels;  // RGBA, rows top-down; empty when only the size was read
};

class ITexture {
public:
    virtual ~ITexture() = default;
};

class IVertexBuffer {
public:
    virtual ~IVertexBuffer() = default;
    virtual int32_t Lock() { return 0; }
    virtual int32_t Unlock() { return 0; }
    // vertexCount * stride bytes.
    virtual void* GetBuffer() = 0;
};

class IDevice {
public:
    virtual ~IDevice() = default;
    // Blend factors as the engine's blend codes (4 source alpha, 5 one minus
    // source alpha, ...); they hold for the draws that follow.
    virtual int32_t SetBlendMode(int32_t source, int32_t destination) = 0;
    // 0 on success with *buffer set.
    virtual int32_t CreateVertexBuffer(IVertexBuffer** buffer, uint32_t vertexCount, uint32_t stride,
                                       uint32_t format) = 0;
    // 0 on success with *texture set; the bitmap's pixels are only borrowed.
    virtual int32_t CreateTexture(ITexture** texture, const CBitmap& bitmap) = 0;
    // Reads an embedded picture file (`label` names it in messages); without
    // `withPixels` only its size. 0 on success; otherwise `error` may say
    // why. The default reads no picture.
    virtual int32_t ReadPicture(const std::string& label, const std::vector<uint8_t>& data, bool withPixels,
                                CPyroPicture& picture, std::string& error);
    // A bitmap record over the given values; the kit deletes it.
    virtual int32_t CreateBitmap(CBitmap** bitmap, const uint8_t* pixels, uint32_t width, uint32_t height,
                                 uint32_t format);
    // Null draws untextured quads.
    virtual int32_t SetTexture(ITexture* texture) = 0;
    // Draws the first quadCount quads of the buffer; triangleQuadCount is
    // the number of quads whose two triangles are drawn (the same here).
    virtual int32_t DrawQuads(IVertexBuffer* buffer, uint32_t quadCount, uint32_t triangleQuadCount) = 0;
};

}  // namespace PyroParticles
