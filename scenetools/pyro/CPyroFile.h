#pragma once
// A loaded effect file: the mesh library, the shapes and the emitter
// prototypes. Emitters are created from it by name; the file outlives the
// textures it creates, and its emitters may be deleted after it.

#include "scenetools/pyro/CPyroAse.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace PyroParticles {

class CPyroParticleEmitter;
class CPyroParticleEmitterPrototype;
class CPyroParticleLibrary;
class CPyroParticleShape;
class PyroArchive;

class CPyroFile {
public:
    static constexpr uint32_t kMagic = 0x4F525950;  // "PYRO"
    static constexpr int32_t kOldestVersion = 0x24000;
    static constexpr int32_t kNewestVersion = 0x28000;
    // The decoded frames of one file take at most this much: small pictures
    // compress well, so their stored size says nothing of it.
    static constexpr uint64_t kMaxDecodedPictureBytes = 64u * 1024u * 1024u;
    // Emitter records of one file, child emitters included; a file with more
    // is refused. Each runs as an emitter of its own when its effect plays.
    static constexpr uint32_t kMaxEmitters = 256;

    explicit CPyroFile(CPyroParticleLibrary* library);
    ~CPyroFile();
    CPyroFile(const CPyroFile&) = delete;
    CPyroFile& operator=(const CPyroFile&) = delete;

    // Reads the whole file; throws CPyroException.
    void Deserialize(PyroArchive& archive);
    // Writes the file in the given version (kOldestVersion..kNewestVersion).
    void Serialize(PyroArchive& archive, int32_t version) const;

    // Textures for the frames of every shape that kept them, through the
    // library's device.
    void CreateTextures();
    void DestroyTextures();

    CPyroParticleEmitterPrototype* GetFileEmitter(uint32_t index) const;
    // A new emitter of the prototype with that name, or none; the caller
    // deletes it.
    CPyroParticleEmitter* CreateEmitter(const std::string& name) const;

    CPyroParticleShape* FindShape(uint32_t id) const;
    // Counts one more emitter record read; throws CPyroException past
    // kMaxEmitters.
    void CountEmitterRecord();
    int32_t GetVersion() const { return version; }

    int32_t version = kNewestVersion;
    CPyroAse mesh;
    std::vector<std::unique_ptr<CPyroParticleShape>> shapes;
    std::vector<std::unique_ptr<CPyroParticleEmitterPrototype>> emitters;
    uint32_t trailer[13] = {};

private:
    CPyroParticleLibrary* library_;
    uint32_t emitterRecords_ = 0;
};

}  // namespace PyroParticles
