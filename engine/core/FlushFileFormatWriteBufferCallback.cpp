/*
 * Adds the bytes of each flushed block into running sums that carry over between blocks until a
 * reset.
 */
#include "engine/core/FlushFileFormatWriteBufferCallback.h"

namespace Kestrix {

void FlushFileFormatWriteBufferCallback::OnFlush(const uint8_t* data, uint32_t count) {
    const uint32_t start = skip_header ? kHeaderSize : 0;
    for (uint32_t i = start; i < count; ++i) {
        sum += data[i];
        // Parity follows the file offset: after a first block of 25 bytes, the next block's first
        // byte is odd.
        if ((bytes_seen + i) & 1u) odd_sum += data[i];
        else even_sum += data[i];
    }
    bytes_seen += count;
    skip_header = false;
}

void FlushFileFormatWriteBufferCallback::Reset() {
    skip_header = true;
    bytes_seen = sum = even_sum = odd_sum = 0;
    enabled = true;
}

}  // namespace Kestrix
