#pragma once
// Vertices in system memory, drawn straight from there by the render system.
// Every vertex is 32 bytes (position, normal, u, v) or 36 bytes (position,
// normal, packed A8R8G8B8 colour, u, v).

#include "engine/core/math/Color.h"

#include <cstdint>
#include <vector>

namespace Kestrix {

// A serial for a new vertex or index buffer, never given twice in a run.
uint64_t NextBufferSerial();

class VertexBuffer {
public:
    VertexBuffer(uint32_t usage, uint32_t hasColor, uint32_t count);
    virtual ~VertexBuffer();
    VertexBuffer(const VertexBuffer&) = delete;
    VertexBuffer& operator=(const VertexBuffer&) = delete;

    virtual void Unlock();
    // Makes the buffer's vertex layout the device's; before every draw.
    virtual void Use() = 0;
    virtual void DwordToColor(Color& color, uint32_t packed) const;
    virtual uint32_t ColorToDword(const Color& color) const;
    virtual uint32_t SetDwordAlpha(uint32_t packed, float alpha) const;
    // Pointer to vertex `first`; null when the range does not fit.
    virtual uint8_t* Lock(uint32_t first, uint32_t count);

    // Copies the source's vertices (as many as both hold) into this
    // buffer's layout: same layout byte for byte; colour dropped, or added
    // as white.
    void ConvertFrom(const VertexBuffer& source);

    // Buffers with colour only.
    void SetColor(const Color& color);
    void SetAlpha(float alpha);

    uint32_t GetUsage() const { return usage; }
    uint32_t HasColor() const { return hasColor; }
    uint16_t GetStride() const { return stride; }
    uint32_t GetCount() const { return count; }
    const uint8_t* GetData() const { return data.data(); }
    uint8_t* GetData() {
        ++revision;
        return data.data();
    }
    bool IsLocked() const { return locked; }
    uint32_t GetLockFirst() const { return lockFirst; }
    uint32_t GetLockCount() const { return lockCount; }

    // Byte offsets inside one vertex.
    static constexpr uint32_t NormalOffset = 12;
    static constexpr uint32_t ColorOffset = 24;
    uint32_t TexCoordOffset() const { return hasColor ? 28u : 24u; }

    // Which buffer this is (never reused) and how often its vertices were
    // opened for writing: the same pair means the same vertices.
    uint64_t GetSerial() const { return serial; }
    uint64_t GetRevision() const { return revision; }

protected:
    uint32_t usage;
    uint32_t hasColor;
    uint16_t stride;
    uint32_t count;
    std::vector<uint8_t> data;
    bool locked = false;
    uint32_t lockFirst = 0;
    uint32_t lockCount = 0;
    uint64_t serial;
    uint64_t revision = 0;
};

}  // namespace Kestrix
