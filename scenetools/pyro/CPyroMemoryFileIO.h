#pragma once
// File access over bytes in memory: reads a copy of given bytes, or collects
// what an archive writes.

#include "scenetools/pyro/IPyroFileIO.h"

#include <cstdint>
#include <string>

namespace PyroParticles {

class CPyroMemoryFileIO : public IPyroFileIO {
public:
    CPyroMemoryFileIO() = default;
    explicit CPyroMemoryFileIO(std::string bytes) : bytes_(std::move(bytes)) {}

    uint32_t Read(void* buffer, uint32_t count) override;
    uint32_t Write(const void* buffer, uint32_t count) override;
    int32_t Seek(int32_t offset, int32_t origin) override;
    uint32_t Tell() override { return position_; }

    const std::string& GetBytes() const { return bytes_; }

private:
    std::string bytes_;
    uint32_t position_ = 0;
};

}  // namespace PyroParticles
