#pragma once
// The kit's entry: made with a version and flags, initialised with the
// program's device, it loads effect files.

#include <cstdint>
#include <string>

namespace PyroParticles {

class CPyroFile;
class IDevice;
class IPyroFileIO;
class IPyroFileSystem;

class CPyroParticleLibrary {
public:
    static constexpr uint32_t kVersion = 65807;
    // Keeps the frames of shapes that no layer draws.
    static constexpr uint32_t kKeepUnusedShapes = 4;

    CPyroParticleLibrary(uint32_t version, uint32_t flags) : version_(version), flags_(flags) {}

    void Init(IDevice* device) { device_ = device; }
    // Forgets the device; files and emitters must be gone by then.
    void Done() { device_ = nullptr; }

    // The file system files named by path are opened through (borrowed);
    // null, the default, opens them with the C library.
    void SetFileSystem(IPyroFileSystem* files) { files_ = files; }

    // Reads a whole effect file; the caller deletes the result. Throws
    // CPyroException for a damaged file (nothing of it remains). Shapes
    // whose frames lie outside the file get no pictures: there is no folder
    // to find them in.
    CPyroFile* LoadPyroFile(IPyroFileIO* io);
    // The same load from a path ("\\" or "/" between folders). A shape whose
    // frames lie outside the file takes its one frame from the picture file
    // its source names beside the effect; a missing or unreadable picture
    // refuses the file, naming the picture's path.
    CPyroFile* LoadPyroFileFromPath(const std::string& path);

    // While a file loads by path: the file system and the effect's folder
    // (with its trailing separator) that outside frames are read from;
    // null outside such a load.
    IPyroFileSystem* GetShapeFileSystem() const { return shapeFiles_; }
    const std::string& GetShapeFolder() const { return shapeFolder_; }

    IDevice* GetDevice() const { return device_; }
    uint32_t GetVersion() const { return version_; }
    uint32_t GetFlags() const { return flags_; }

private:
    CPyroFile* Load(IPyroFileIO* io, const std::string& refusal);

    uint32_t version_;
    uint32_t flags_;
    IDevice* device_ = nullptr;
    IPyroFileSystem* files_ = nullptr;
    IPyroFileSystem* shapeFiles_ = nullptr;
    std::string shapeFolder_;
};

}  // namespace PyroParticles
