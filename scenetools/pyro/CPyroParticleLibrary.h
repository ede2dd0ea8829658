#pragma once
// The kit's entry: made with a version and flags, initialised with the
// program's device, it loads effect files.

#include <cstdint>

namespace PyroParticles {

class CPyroFile;
class IDevice;
class IPyroFileIO;

class CPyroParticleLibrary {
public:
    static constexpr uint32_t kVersion = 65807;
    // Keeps the frames of shapes that no layer draws.
    static constexpr uint32_t kKeepUnusedShapes = 4;

    CPyroParticleLibrary(uint32_t version, uint32_t flags) : version_(version), flags_(flags) {}

    void Init(IDevice* device) { device_ = device; }
    // Forgets the device; files and emitters must be gone by then.
    void Done() { device_ = nullptr; }

    // Reads a whole effect file; the caller deletes the result. Throws
    // CPyroException for a damaged file (nothing of it remains).
    CPyroFile* LoadPyroFile(IPyroFileIO* io);

    IDevice* GetDevice() const { return device_; }
    uint32_t GetVersion() const { return version_; }
    uint32_t GetFlags() const { return flags_; }

private:
    uint32_t version_;
    uint32_t flags_;
    IDevice* device_ = nullptr;
};

}  // namespace PyroParticles
