/*
 * Reads, writes and samples keyed curves. Deserialize and Serialize walk the same field order, so
 * they must change together. Neither reading nor AddKey sorts the keys, and Evaluate scans them as
 * stored, so their times must rise.
 */
#include "scenetools/pyro/CPyroCurve.h"

#include "scenetools/pyro/PyroArchive.h"

#include <cmath>

namespace PyroParticles {

namespace {

// The file swaps the fifth and sixth values of a key.
constexpr int kFileOrder[7] = {0, 1, 2, 3, 5, 4, 6};

}  // namespace

void CPyroCurve::Deserialize(PyroArchive& archive)
{
    const uint32_t count = archive.ReadCount(7 * 4, "curve key");
    keys.assign(count, CPyroCurveKey());
    for (CPyroCurveKey& key : keys)
        for (int field : kFileOrder) key.values[field] = archive.ReadF32();
    flag = archive.ReadBool32();
}

void CPyroCurve::Serialize(PyroArchive& archive) const
{
    archive.WriteCount(keys.size());
    for (const CPyroCurveKey& key : keys)
        for (int field : kFileOrder) archive.WriteF32(key.values[field]);
    archive.WriteBool32(flag);
}

float CPyroCurve::Evaluate(float time, float fallback) const
{
    if (keys.empty()) return fallback;
    const float last = keys.back().GetTime();
    // With the last key at 2, time 5 wraps to 1, while time 2 itself stays. Testing last keeps a
    // zero divisor from fmod.
    if (flag && last > 0.0f && time > last) time = std::fmod(time, last);
    if (!(time > keys.front().GetTime())) return keys.front().GetValue();
    for (size_t i = 1; i < keys.size(); ++i) {
        const CPyroCurveKey& right = keys[i];
        if (time > right.GetTime()) continue;
        const CPyroCurveKey& left = keys[i - 1];
        const float span = right.GetTime() - left.GetTime();
        // Time lies above the left key here, so only a right key whose time is not a number gets
        // this far.
        if (!(span > 0.0f)) return right.GetValue();
        const float f = (time - left.GetTime()) / span;
        // Keys (0, 10) and (2, 20) at time 0.5 give f = 0.25 and the value 12.5.
        return left.GetValue() + (right.GetValue() - left.GetValue()) * f;
    }
    return keys.back().GetValue();
}

void CPyroCurve::SetConstant(float value)
{
    keys.clear();
    AddKey(0.0f, value);
}

void CPyroCurve::AddKey(float time, float value)
{
    CPyroCurveKey key;
    key.values[0] = time;
    key.values[1] = value;
    keys.push_back(key);
}

}  // namespace PyroParticles
