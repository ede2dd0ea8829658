#pragma once
// Files opened by path with the C library ("rb"): the file system the kit
// uses when the program gives it none.

#include "scenetools/pyro/IPyroFileIO.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace PyroParticles {

class CPyroStdioFileIO : public IPyroFileIO {
public:
    // Takes the open file and closes it.
    explicit CPyroStdioFileIO(std::FILE* file) : file_(file) {}
    ~CPyroStdioFileIO() override;
    CPyroStdioFileIO(const CPyroStdioFileIO&) = delete;
    CPyroStdioFileIO& operator=(const CPyroStdioFileIO&) = delete;

    uint32_t Read(void* buffer, uint32_t count) override;
    // Opened to be read only.
    uint32_t Write(const void* buffer, uint32_t count) override;
    int32_t Seek(int32_t offset, int32_t origin) override;
    uint32_t Tell() override;

private:
    std::FILE* file_;
};

class CPyroStdioFileSystem : public IPyroFileSystem {
public:
    bool Exists(const std::string& path) override;
    std::unique_ptr<IPyroFileIO> OpenRead(const std::string& path) override;
};

}  // namespace PyroParticles
