#pragma once
// An emitter as the file describes it: its own curves and values (kept in
// file order; this kit draws its particles from the layers alone), its
// layers and its name, by which emitters are created.

#include "scenetools/pyro/CPyroCurve.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace PyroParticles {

class CPyroFile;
class CPyroParticleLayerPrototype;
class PyroArchive;

class CPyroParticleEmitterPrototype {
public:
    // Child emitters nest inside layers; deeper files are refused (as are
    // files of more than CPyroFile::kMaxEmitters emitter records).
    static constexpr uint32_t kMaxNesting = 8;

    CPyroParticleEmitterPrototype();
    ~CPyroParticleEmitterPrototype();
    CPyroParticleEmitterPrototype(const CPyroParticleEmitterPrototype&) = delete;
    CPyroParticleEmitterPrototype& operator=(const CPyroParticleEmitterPrototype&) = delete;

    // depth 0 for an emitter of the file, one more for each layer above.
    void Deserialize(PyroArchive& archive, CPyroFile& file, uint32_t depth);
    void Serialize(PyroArchive& archive, int32_t version) const;

    const std::string& GetName() const { return name; }

    // Curves 1 to 16 of the record; curves[13] (the 14th) is not stored
    // below version 0x25000 and is then the doubled 13th.
    CPyroCurve curves[16];
    uint32_t values17[2] = {};
    uint32_t value17After = 0;
    CPyroCurve curve18;
    std::vector<std::unique_ptr<CPyroParticleLayerPrototype>> layers;
    std::string name;
    float colour[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    bool flag22 = false;
    uint32_t values23[2] = {};     // below 0x25000 only the first is stored
    bool flags24[2] = {};
    uint32_t value25 = 0;
    uint32_t flags26 = 0;
    CPyroCurve curves27[3];
    uint32_t values28[2];          // the second holds the float 100.0 before reading
};

}  // namespace PyroParticles
