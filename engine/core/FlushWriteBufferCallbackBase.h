#pragma once
// A hook that sees every block of a buffered write on its way to the disk, in
// file order (the save files' checksum is one).

#include <cstdint>

namespace Kestrix {

class FlushWriteBufferCallbackBase {
public:
    virtual ~FlushWriteBufferCallbackBase() = default;
    virtual void OnFlush(const uint8_t* data, uint32_t count) = 0;

    // The file calls OnFlush only while this is set.
    bool enabled = true;
};

}  // namespace Kestrix
