/*
 * Holds interleaved vertices in one byte array, recolours them in place and converts between the
 * layouts with and without colour. Each writing path raises the revision, so a copy made elsewhere
 * can be recognised as outdated by comparing serial and revision.
 */
#include "engine/graphics/VertexBuffer.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace Kestrix {

namespace {

uint32_t ChannelToByte(float c) {
    if (c >= 1.0f)
        return 255;
    // The negated test also catches NaN, whose conversion to an integer would be undefined. Inside
    // the range the value is rounded: 0.5 gives 128.
    if (!(c > 0.0f))
        return 0;
    return static_cast<uint32_t>(c * 255.0f + 0.5f);
}

const uint32_t kWhite = 0xFFFFFFFFu;

}  // namespace

uint64_t NextBufferSerial() {
    static std::atomic<uint64_t> next{1};
    return next++;
}

VertexBuffer::VertexBuffer(uint32_t usageFlag, uint32_t withColor, uint32_t vertexCount)
    : usage(usageFlag), hasColor(withColor ? 1u : 0u), stride(withColor ? 36 : 32), count(vertexCount),
      data(static_cast<size_t>(vertexCount) * (withColor ? 36 : 32), 0), serial(NextBufferSerial()) {
    // The array starts zeroed, which as a colour would be fully transparent black, so each vertex
    // is set to opaque white.
    if (hasColor)
        for (uint32_t i = 0; i < count; ++i)
            std::memcpy(&data[static_cast<size_t>(i) * stride + ColorOffset], &kWhite, 4);
}

VertexBuffer::~VertexBuffer() = default;

uint8_t* VertexBuffer::Lock(uint32_t first, uint32_t lockedCount) {
    // Subtracting avoids the overflow that first + lockedCount could have. With 10 vertices, first
    // 8 and a count of 3 fail because 3 > 2. A refused lock changes no state.
    if (first > count || lockedCount > count - first)
        return nullptr;
    locked = true;
    // Raised here and again on unlock, so a copy made while the buffer was locked does not pass as
    // current afterwards.
    ++revision;
    lockFirst = first;
    lockCount = lockedCount;
    return data.data() + static_cast<size_t>(first) * stride;
}

void VertexBuffer::Unlock() {
    locked = false;
    ++revision;
}

void VertexBuffer::DwordToColor(Color& color, uint32_t packed) const {
    const float k = 1.0f / 255.0f;
    color.a = static_cast<float>((packed >> 24) & 0xFF) * k;
    color.r = static_cast<float>((packed >> 16) & 0xFF) * k;
    color.g = static_cast<float>((packed >> 8) & 0xFF) * k;
    color.b = static_cast<float>(packed & 0xFF) * k;
}

// Alpha takes the top byte, then red, green and blue: opaque half red becomes 0xFF800000.
uint32_t VertexBuffer::ColorToDword(const Color& color) const {
    return ChannelToByte(color.a) << 24 | ChannelToByte(color.r) << 16 | ChannelToByte(color.g) << 8 |
           ChannelToByte(color.b);
}

uint32_t VertexBuffer::SetDwordAlpha(uint32_t packed, float alpha) const {
    return (packed & 0x00FFFFFFu) | ChannelToByte(alpha) << 24;
}

void VertexBuffer::ConvertFrom(const VertexBuffer& source) {
    uint32_t n = std::min(count, source.count);
    ++revision;
    // The constructor reduces hasColor to 0 or 1, so equal flags mean equal strides and one block
    // copy is enough. Vertices beyond n keep their contents.
    if (source.hasColor == hasColor) {
        std::memcpy(data.data(), source.data.data(), static_cast<size_t>(n) * stride);
        return;
    }
    for (uint32_t i = 0; i < n; ++i) {
        const uint8_t* from = source.data.data() + static_cast<size_t>(i) * source.stride;
        uint8_t* to = data.data() + static_cast<size_t>(i) * stride;
        std::memcpy(to, from, 24);  // position and normal
        // The texture coordinates sit at byte 28 with colour and 24 without, so each side uses its
        // own offset.
        std::memcpy(to + TexCoordOffset(), from + source.TexCoordOffset(), 8);
        if (hasColor)
            std::memcpy(to + ColorOffset, &kWhite, 4);
    }
}

void VertexBuffer::SetColor(const Color& color) {
    if (!hasColor || count == 0)
        return;
    uint32_t packed = ColorToDword(color);
    uint8_t* vertices = Lock(0, count);
    for (uint32_t i = 0; i < count; ++i)
        std::memcpy(vertices + static_cast<size_t>(i) * stride + ColorOffset, &packed, 4);
    Unlock();
}

void VertexBuffer::SetAlpha(float alpha) {
    if (!hasColor || count == 0)
        return;
    uint8_t* vertices = Lock(0, count);
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t* at = vertices + static_cast<size_t>(i) * stride + ColorOffset;
        uint32_t packed;
        // The colour is copied out and back because the vertices are raw bytes; red, green and
        // blue survive the change.
        std::memcpy(&packed, at, 4);
        packed = SetDwordAlpha(packed, alpha);
        std::memcpy(at, &packed, 4);
    }
    Unlock();
}

}  // namespace Kestrix
