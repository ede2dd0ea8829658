/*
 * Reads one emitter record from an archive and writes it back in the same field order. Reading
 * recurses: an emitter reads its layers and a layer reads its child emitters, with the depth
 * passed along to bound the chain. Fields absent from older layouts are derived from neighbouring
 * ones on reading and left out on writing, so a change in one direction needs its mirror in the
 * other.
 */
#include "scenetools/pyro/CPyroParticleEmitterPrototype.h"

#include "scenetools/pyro/CPyroException.h"
#include "scenetools/pyro/CPyroFile.h"
#include "scenetools/pyro/CPyroParticleLayerPrototype.h"
#include "scenetools/pyro/PyroArchive.h"

#include <cstring>

namespace PyroParticles {

namespace {

// Below this a layer record cannot be; the layer count is checked with it.
constexpr uint32_t kMinLayerBytes = 256;
constexpr uint32_t kHundredBits = 0x42C80000;  // the float 100.0
// Curve 14 is missing before this version and derived from curve 13.
constexpr int32_t kSecondSizeCurveVersion = 0x25000;

// Changes values[1] of each key in place and leaves the keys' other values alone.
void ScaleValues(CPyroCurve& curve, float factor)
{
    for (CPyroCurveKey& key : curve.keys) key.values[1] *= factor;
}

}  // namespace

CPyroParticleEmitterPrototype::CPyroParticleEmitterPrototype() : values28{0, kHundredBits} {}
// Defined here because the header only forward-declares the layer class, and deleting the layers
// needs its full definition.
CPyroParticleEmitterPrototype::~CPyroParticleEmitterPrototype() = default;

void CPyroParticleEmitterPrototype::Deserialize(PyroArchive& archive, CPyroFile& file, uint32_t depth)
{
    // Depth 8 still passes and 9 throws, before any of the record is read.
    if (depth > kMaxNesting)
        throw CPyroException("Invalid or corrupted .pyro file: child emitters nest deeper than " +
                             std::to_string(kMaxNesting));
    file.CountEmitterRecord();
    const int32_t version = file.GetVersion();
    for (int i = 0; i < 13; ++i) curves[i].Deserialize(archive);
    if (version >= kSecondSizeCurveVersion) {
        curves[13].Deserialize(archive);
    } else {
        // Scaling must come before the copy: a stored 3.0 becomes 6.0 here, and both curves then
        // hold 6.0.
        ScaleValues(curves[12], 2.0f);
        curves[13] = curves[12];
    }
    curves[14].Deserialize(archive);
    curves[15].Deserialize(archive);
    values17[0] = archive.ReadU32();
    values17[1] = archive.ReadU32();
    value17After = 0;
    curve18.Deserialize(archive);

    const uint32_t layerCount = archive.ReadCount(kMinLayerBytes, "layer");
    layers.reserve(layerCount);
    for (uint32_t i = 0; i < layerCount; ++i) {
        // The unique_ptr frees the layer if its read throws; only a wholly read layer joins the
        // list.
        std::unique_ptr<CPyroParticleLayerPrototype> layer(new CPyroParticleLayerPrototype);
        // The depth goes on unchanged, since the layer adds one for its own children.
        layer->Deserialize(archive, file, depth);
        layers.push_back(std::move(layer));
    }

    archive.ReadString(name);
    for (float& v : colour) v = archive.ReadF32();
    flag22 = archive.ReadBool32();
    values23[0] = archive.ReadU32();
    values23[1] = version >= kSecondSizeCurveVersion ? archive.ReadU32() : values23[0];
    flags24[0] = archive.ReadBool32();
    flags24[1] = archive.ReadBool32();
    value25 = archive.ReadU32();
    flags26 = archive.ReadU32();
    for (CPyroCurve& curve : curves27) curve.Deserialize(archive);
    values28[0] = archive.ReadU32();
    values28[1] = archive.ReadU32();
}

// The version argument picks the layout, whatever version the record was read from. Below 0x25000
// curves[13] and values23[1] are not written, and a later read derives them again.
void CPyroParticleEmitterPrototype::Serialize(PyroArchive& archive, int32_t version) const
{
    for (int i = 0; i < 12; ++i) curves[i].Serialize(archive);
    if (version >= kSecondSizeCurveVersion) {
        curves[12].Serialize(archive);
        curves[13].Serialize(archive);
    } else {
        // Reading doubles the stored curve, so the old layout stores half.
        CPyroCurve half = curves[12];
        // Scales a copy because the emitter is const here: 6.0 in memory is written as 3.0, which
        // reads back as 6.0.
        ScaleValues(half, 0.5f);
        half.Serialize(archive);
    }
    curves[14].Serialize(archive);
    curves[15].Serialize(archive);
    archive.WriteU32(values17[0]);
    archive.WriteU32(values17[1]);
    curve18.Serialize(archive);

    archive.WriteCount(layers.size());
    for (const std::unique_ptr<CPyroParticleLayerPrototype>& layer : layers) layer->Serialize(archive, version);

    archive.WriteString(name);
    for (float v : colour) archive.WriteF32(v);
    archive.WriteBool32(flag22);
    archive.WriteU32(values23[0]);
    if (version >= kSecondSizeCurveVersion) archive.WriteU32(values23[1]);
    archive.WriteBool32(flags24[0]);
    archive.WriteBool32(flags24[1]);
    archive.WriteU32(value25);
    archive.WriteU32(flags26);
    for (const CPyroCurve& curve : curves27) curve.Serialize(archive);
    archive.WriteU32(values28[0]);
    archive.WriteU32(values28[1]);
}

}  // namespace PyroParticles
