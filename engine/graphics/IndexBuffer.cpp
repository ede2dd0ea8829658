/*
 * Keeps indices as raw bytes in system memory, two or four bytes each, with a revision that rises
 * at every change. Writers go through Lock and Unlock, which also mark the vertex range as stale
 * until UpdateRange scans the indices again.
 */
#include "engine/graphics/IndexBuffer.h"

#include "engine/graphics/VertexBuffer.h"

#include <cstring>

namespace Kestrix {

// The width follows the number of indices, not their values: 65535 indices take 2 bytes each,
// 65536 take 4. The data member relies on indexSize being declared, and so initialised, before it.
IndexBuffer::IndexBuffer(uint32_t usageFlag, uint32_t indexCount)
    : usage(usageFlag), is32Bit(indexCount > 65535 ? 1u : 0u), indexSize(indexCount > 65535 ? 4u : 2u),
      capacity(indexCount), count(indexCount), data(static_cast<size_t>(indexCount) * indexSize, 0),
      serial(NextBufferSerial()) {}

IndexBuffer::~IndexBuffer() = default;

// The usage and serial stay this buffer's own.
void IndexBuffer::CopyFrom(const IndexBuffer& source) {
    is32Bit = source.is32Bit;
    indexSize = source.indexSize;
    capacity = source.capacity;
    count = source.count;
    first = source.first;
    data = source.data;
    rangeDirty = true;
    ++revision;
}

uint8_t* IndexBuffer::Lock(uint32_t lockedFirst, uint32_t lockedCount) {
    // Subtracting instead of adding keeps large values from wrapping. With capacity 6, first 4 and
    // count 3, 3 exceeds 2 and the lock fails with nothing changed.
    if (lockedFirst > capacity || lockedCount > capacity - lockedFirst)
        return nullptr;
    locked = true;
    rangeDirty = true;
    ++revision;
    lockFirst = lockedFirst;
    lockCount = lockedCount;
    return data.data() + static_cast<size_t>(lockedFirst) * indexSize;
}

void IndexBuffer::Unlock() {
    locked = false;
    // Counted again because the indices may have been written after the revision was read during
    // the lock.
    ++revision;
}

void IndexBuffer::SetCount(uint32_t newCount) {
    count = newCount < capacity ? newCount : capacity;
    rangeDirty = true;
    ++revision;
}

uint32_t IndexBuffer::GetIndex(uint32_t i) const {
    // The position counts from the start of the data, not from `first`.
    if (i >= capacity)
        return 0;
    if (is32Bit) {
        uint32_t value;
        std::memcpy(&value, &data[static_cast<size_t>(i) * 4], 4);
        return value;
    }
    uint16_t value;
    std::memcpy(&value, &data[static_cast<size_t>(i) * 2], 2);
    return value;
}

void IndexBuffer::SetIndices(uint32_t indexCount, const uint32_t* indices) {
    if (indexCount > capacity)
        indexCount = capacity;
    uint8_t* target = Lock(0, indexCount);
    if (!target)
        return;
    for (uint32_t i = 0; i < indexCount; ++i) {
        if (is32Bit) {
            std::memcpy(target + static_cast<size_t>(i) * 4, &indices[i], 4);
        } else {
            uint16_t low = static_cast<uint16_t>(indices[i] & 0xFFFFu);
            std::memcpy(target + static_cast<size_t>(i) * 2, &low, 2);
        }
    }
    Unlock();
}

void IndexBuffer::UpdateRange() {
    rangeDirty = false;
    uint32_t n = count < capacity ? count : capacity;
    if (n == 0) {
        minIndex = 0;
        vertexSpan = 0;
        return;
    }
    uint32_t low = GetIndex(0), high = low;
    for (uint32_t i = 1; i < n; ++i) {
        uint32_t v = GetIndex(i);
        if (v < low) low = v;
        if (v > high) high = v;
    }
    minIndex = low;
    // Indices 5, 3 and 7 give a minimum of 3 and a span of 5, unused vertices between them
    // included.
    vertexSpan = high - low + 1;
}

}  // namespace Kestrix
