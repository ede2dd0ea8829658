#pragma once
// The file access the kit reads effect files through. The program supplies
// one over its own file system; CPyroMemoryFileIO serves bytes held in memory.
// Files named by path (an effect loaded by its path, and the pictures of
// shapes whose frames lie beside it) are opened through a file system: the
// program's, or the C library's (CPyroStdioFileIO.h).

#include <cstdint>
#include <memory>
#include <string>

namespace PyroParticles {

enum PyroSeekOrigin : int32_t {
    PyroSeekBegin = 0,
    PyroSeekCurrent = 1,
    PyroSeekEnd = 2,
};

class IPyroFileIO {
public:
    virtual ~IPyroFileIO() = default;
    // Returns the bytes read; fewer than asked means the end was reached.
    virtual uint32_t Read(void* buffer, uint32_t count) = 0;
    // Returns the bytes written.
    virtual uint32_t Write(const void* buffer, uint32_t count) = 0;
    // 0 on success, -1 on failure (the position is then unchanged).
    virtual int32_t Seek(int32_t offset, int32_t origin) = 0;
    virtual uint32_t Tell() = 0;
};

class IPyroFileSystem {
public:
    virtual ~IPyroFileSystem() = default;
    virtual bool Exists(const std::string& path) = 0;
    // The file opened for reading, or null when it cannot be opened.
    virtual std::unique_ptr<IPyroFileIO> OpenRead(const std::string& path) = 0;
};

}  // namespace PyroParticles
