#pragma once
// The save files' checksum, summed as the write buffer goes to the disk so a
// save costs no second pass. Three words: all bytes, and the bytes at odd and
// at even file offsets (so that two swapped bytes show as well). The header
// itself, the first 25 bytes of the first block, is not summed.

#include "engine/core/FlushWriteBufferCallbackBase.h"

#include <cstdint>

namespace Kestrix {

class FlushFileFormatWriteBufferCallback : public FlushWriteBufferCallbackBase {
public:
    static constexpr uint32_t kHeaderSize = 25;

    void OnFlush(const uint8_t* data, uint32_t count) override;
    // Back to the start of a new file, enabled.
    void Reset();

    bool skip_header = true;
    // Bytes seen so far, header included: the file offset of the next block.
    uint32_t bytes_seen = 0;
    uint32_t sum = 0;
    uint32_t even_sum = 0;
    uint32_t odd_sum = 0;
};

}  // namespace Kestrix
