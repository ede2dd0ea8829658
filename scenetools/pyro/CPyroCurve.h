#pragma once
// A curve of keys over time. A key holds seven values: its time, its value
// and five more the file carries (kept, not used here). The file stores them
// in the order 1, 2, 3, 4, 6, 5, 7.

#include <cstdint>
#include <vector>

namespace PyroParticles {

class PyroArchive;

struct CPyroCurveKey {
    float values[7] = {};
    float GetTime() const { return values[0]; }
    float GetValue() const { return values[1]; }
};

class CPyroCurve {
public:
    void Deserialize(PyroArchive& archive);
    void Serialize(PyroArchive& archive) const;

    // Linear between keys, held flat before the first and after the last.
    // With the flag set, time wraps round the last key's time. A curve
    // without keys gives `fallback`.
    float Evaluate(float time, float fallback) const;

    void SetConstant(float value);
    void AddKey(float time, float value);

    std::vector<CPyroCurveKey> keys;
    bool flag = false;
};

}  // namespace PyroParticles
