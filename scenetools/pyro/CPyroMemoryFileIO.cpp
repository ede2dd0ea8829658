/*
 * Serves reads, writes and seeks from one string with a single shared position, so reading back
 * what was written needs a Seek first.
 */
#include "scenetools/pyro/CPyroMemoryFileIO.h"

#include <algorithm>
#include <cstring>

namespace PyroParticles {

uint32_t CPyroMemoryFileIO::Read(void* buffer, uint32_t count)
{
    const uint32_t left = position_ < bytes_.size() ? static_cast<uint32_t>(bytes_.size() - position_) : 0;
    const uint32_t got = std::min(count, left);
    if (got > 0) std::memcpy(buffer, bytes_.data() + position_, got);
    position_ += got;
    return got;
}

uint32_t CPyroMemoryFileIO::Write(const void* buffer, uint32_t count)
{
    if (position_ > bytes_.size()) bytes_.resize(position_);
    // Overwrites what lies ahead and appends the rest: with 10 bytes, position 8 and count 4, two
    // bytes are replaced by four and the size becomes 12.
    bytes_.replace(position_, std::min<size_t>(count, bytes_.size() - position_),
                   static_cast<const char*>(buffer), count);
    position_ += count;
    return count;
}

int32_t CPyroMemoryFileIO::Seek(int32_t offset, int32_t origin)
{
    int64_t base = 0;
    if (origin == PyroSeekCurrent) base = position_;
    else if (origin == PyroSeekEnd) base = static_cast<int64_t>(bytes_.size());
    else if (origin != PyroSeekBegin) return -1;
    // Summed in 64 bits so that a large offset cannot wrap. The end itself is a valid target, and
    // a refused seek leaves the position unchanged.
    const int64_t target = base + offset;
    if (target < 0 || target > static_cast<int64_t>(bytes_.size())) return -1;
    position_ = static_cast<uint32_t>(target);
    return 0;
}

}  // namespace PyroParticles
