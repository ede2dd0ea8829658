#pragma once
// One layer of an emitter: a shape, its blend, the curves that give its
// particles their birth values and their course over life, and child
// emitters. The values the kit does not use are kept in file order so a
// file reads and writes back unchanged.

#include "scenetools/pyro/CPyroAse.h"
#include "scenetools/pyro/CPyroCurve.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace PyroParticles {

class CPyroFile;
class CPyroParticleEmitterPrototype;
class CPyroParticleShape;
class PyroArchive;

struct CPyroTable20 {
    struct Entry {
        uint32_t values[5] = {};
    };
    std::vector<Entry> entries;
    uint32_t value = 0;
    bool flag = false;
};

struct CPyroTable16 {
    struct Entry {
        uint32_t key = 0;
        const CPyroAse::CObjectRef* reference = nullptr;
        uint32_t amount = 0;
        uint32_t value = 0;
        bool flag = false;
    };
    std::vector<Entry> entries;
    uint64_t totalAmount = 0;
};

// Indices into birthCurves (evaluated at the effect's time when a particle
// is born) and lifeCurves (evaluated at the particle's age / life).
enum PyroBirthCurve : uint32_t {
    BirthRate = 0,           // particles a second
    BirthLife = 1,           // seconds
    BirthLifeVariation = 2,  // fraction, +/-
    BirthSpeed = 3,          // units a second
    BirthSpeedVariation = 4,
    BirthSize = 5,           // units across
    BirthSizeVariation = 6,
    BirthSpin = 7,           // degrees a second
    BirthSpinVariation = 8,  // degrees a second, +/-
    BirthDirection = 9,      // degrees; 0 is +x, 90 is +y (down)
    BirthSpread = 10,        // degrees across the direction
    BirthGravity = 11,       // units a second squared along +y
    BirthCurveCount = 16,
};

enum PyroLifeCurve : uint32_t {
    LifeSize = 0,   // factor on the birth size
    LifeSpeed = 1,  // factor on the birth speed
    LifeSpin = 2,   // factor on the birth spin
    LifeRed = 3,    // 0..1
    LifeGreen = 4,
    LifeBlue = 5,
    LifeAlpha = 6,
    LifeCurveCount = 7,
};

class CPyroParticleLayerPrototype {
public:
    // Option bit: the layer's particles never die.
    static constexpr uint32_t kImmortalParticles = 1;

    CPyroParticleLayerPrototype();
    ~CPyroParticleLayerPrototype();
    CPyroParticleLayerPrototype(const CPyroParticleLayerPrototype&) = delete;
    CPyroParticleLayerPrototype& operator=(const CPyroParticleLayerPrototype&) = delete;

    void Deserialize(PyroArchive& archive, CPyroFile& file, uint32_t depth);
    void Serialize(PyroArchive& archive, int32_t version) const;

    bool IsImmortal() const { return (options & kImmortalParticles) != 0; }

    bool hasShape = false;
    uint32_t shapeId = 0;
    CPyroParticleShape* shape = nullptr;
    std::string name;
    bool flag3 = false;
    int32_t blendSource = 4;       // the engine's blend codes
    int32_t blendDestination = 5;
    bool flags5[2] = {};
    uint32_t options = 0;
    CPyroTable20 table7;
    CPyroCurve birthCurves[BirthCurveCount];
    CPyroCurve curves9[3];         // below 0x26000: copies of birth curves 1, 8, 12
    CPyroCurve lifeCurves[LifeCurveCount];
    CPyroCurve curve11;            // below 0x27000: one key of zeros
    uint32_t value12 = 0;
    bool flag12 = false;
    CPyroCurve curves13[3];
    std::vector<std::unique_ptr<CPyroParticleEmitterPrototype>> children;
    uint32_t values15[4] = {};
    CPyroCurve curves16[9];
    CPyroTable16 table17;
    bool flag18 = false;
    uint32_t value18 = 0;
    CPyroCurve curves19[3];
    uint32_t values20[2] = {};
};

}  // namespace PyroParticles
