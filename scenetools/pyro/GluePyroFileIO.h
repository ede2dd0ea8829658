#pragma once
// The kit's file access over the engine's file system (loose files and
// packs), and the file system the kit opens effects and their outside frames
// by path through.

#include "scenetools/pyro/IPyroFileIO.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Kestrix {
class FileBinary;
}

namespace SceneTools {

class PyroFileIO : public PyroParticles::IPyroFileIO {
public:
    // Opens a data path; a file that is nowhere aborts through the log with
    // the file layer's text.
    explicit PyroFileIO(const std::string& path);
    ~PyroFileIO() override;

    uint32_t Read(void* buffer, uint32_t count) override;
    // Effect files are only read.
    uint32_t Write(const void* buffer, uint32_t count) override;
    int32_t Seek(int32_t offset, int32_t origin) override;
    uint32_t Tell() override;

private:
    std::unique_ptr<Kestrix::FileBinary> file;
};

class PyroFileSystem : public PyroParticles::IPyroFileSystem {
public:
    bool Exists(const std::string& path) override;
    // A file that is nowhere aborts through the log, as PyroFileIO does.
    std::unique_ptr<PyroParticles::IPyroFileIO> OpenRead(const std::string& path) override;
};

}  // namespace SceneTools
