#pragma once
// Indices in system memory: 16-bit, or 32-bit for buffers made for more than
// 65535 indices. The render system draws from `first` on and needs the range
// of vertices the indices use, which is recomputed after every lock.

#include <cstdint>
#include <vector>

namespace Kestrix {

class IndexBuffer {
public:
    IndexBuffer(uint32_t usage, uint32_t capacity);
    virtual ~IndexBuffer();
    IndexBuffer(const IndexBuffer&) = delete;
    IndexBuffer& operator=(const IndexBuffer&) = delete;

    // Pointer to index `first`; null when the range does not fit.
    virtual uint8_t* Lock(uint32_t first, uint32_t count);
    virtual void Unlock();
    virtual void Use() = 0;

    // Copies `count` indices from 0 on, each cut to its low 16 bits in a
    // 16-bit buffer; indices past the capacity are left out.
    void SetIndices(uint32_t count, const uint32_t* indices);
    void UpdateRange();

    uint32_t GetUsage() const { return usage; }
    uint32_t Is32Bit() const { return is32Bit; }
    uint32_t GetIndexSize() const { return indexSize; }
    uint32_t GetCapacity() const { return capacity; }
    uint32_t GetCount() const { return count; }
    // At most the capacity.
    void SetCount(uint32_t newCount);
    uint32_t GetFirst() const { return first; }
    void SetFirst(uint32_t newFirst) {
        first = newFirst;
        ++revision;
    }
    const uint8_t* GetData() const { return data.data(); }
    uint8_t* GetData() {
        ++revision;
        return data.data();
    }
    uint32_t GetIndex(uint32_t i) const;
    bool IsLocked() const { return locked; }
    bool IsRangeDirty() const { return rangeDirty; }
    uint32_t GetMinIndex() const { return minIndex; }
    uint32_t GetVertexSpan() const { return vertexSpan; }
    // Which buffer this is (never reused) and how often its indices, count
    // or first index changed: the same pair means the same primitives.
    uint64_t GetSerial() const { return serial; }
    uint64_t GetRevision() const { return revision; }

protected:
    // Copies usage, layout, count, first and every index of `source`.
    void CopyFrom(const IndexBuffer& source);

    uint32_t usage;
    uint32_t is32Bit;
    uint32_t indexSize;
    uint32_t capacity;
    uint32_t count;
    std::vector<uint8_t> data;
    uint32_t first = 0;
    bool locked = false;
    uint32_t lockFirst = 0;
    uint32_t lockCount = 0;
    bool rangeDirty = true;
    uint32_t minIndex = 0;
    uint32_t vertexSpan = 0;
    uint64_t serial;
    uint64_t revision = 0;
};

}  // namespace Kestrix
