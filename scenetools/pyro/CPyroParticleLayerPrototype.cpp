/*
 * Reads and writes one layer record: its shape id, blend and options, its curves, two tables and
 * its child emitters. Reading also resolves ids to pointers, the shape through the file and the
 * table references through the file's mesh, while writing stores just the ids and keys. Child
 * emitters are read through the emitter class, which reads layers in turn, so the two classes
 * recurse into each other. The small helpers come in read and write pairs whose field order must
 * stay matched.
 */
#include "scenetools/pyro/CPyroParticleLayerPrototype.h"

#include "scenetools/pyro/CPyroException.h"
#include "scenetools/pyro/CPyroFile.h"
#include "scenetools/pyro/CPyroParticleEmitterPrototype.h"
#include "scenetools/pyro/PyroArchive.h"

namespace PyroParticles {

namespace {

// Below this an emitter record cannot be; a child count is checked with it.
constexpr uint32_t kMinEmitterBytes = 128;

// The record holds no count for these curves, so the caller's count must equal the one used in
// writing or the fields after them shift.
void ReadCurves(PyroArchive& archive, CPyroCurve* curves, int count)
{
    for (int i = 0; i < count; ++i) curves[i].Deserialize(archive);
}

void WriteCurves(PyroArchive& archive, const CPyroCurve* curves, int count)
{
    for (int i = 0; i < count; ++i) curves[i].Serialize(archive);
}

// An entry is five 32-bit values, 20 bytes, the size its count is checked with. The value and flag
// that follow belong to the table, not to an entry.
void ReadTable(PyroArchive& archive, CPyroTable20& table)
{
    table.entries.resize(archive.ReadCount(20, "table entry"));
    for (CPyroTable20::Entry& entry : table.entries)
        for (uint32_t& v : entry.values) v = archive.ReadU32();
    table.value = archive.ReadU32();
    table.flag = archive.ReadBool32();
}

void WriteTable(PyroArchive& archive, const CPyroTable20& table)
{
    archive.WriteCount(table.entries.size());
    for (const CPyroTable20::Entry& entry : table.entries)
        for (uint32_t v : entry.values) archive.WriteU32(v);
    archive.WriteU32(table.value);
    archive.WriteBool32(table.flag);
}

// Each entry's reference is looked up in the file's meshes by its key.
void ReadTable(PyroArchive& archive, CPyroFile& file, CPyroTable16& table)
{
    // An entry takes 16 bytes in the file: key, amount, value and a 32-bit flag. The reference is
    // looked up, not stored.
    table.entries.resize(archive.ReadCount(16, "reference entry"));
    table.totalAmount = 0;
    for (CPyroTable16::Entry& entry : table.entries) {
        entry.key = archive.ReadU32();
        entry.reference = file.mesh.FindReference(entry.key);
        entry.amount = archive.ReadU32();
        entry.value = archive.ReadU32();
        entry.flag = archive.ReadBool32();
        // The sum is kept in 64 bits because 32 could overflow: amounts of 3,000,000,000 and
        // 2,000,000,000 make 5,000,000,000.
        table.totalAmount += entry.amount;
    }
}

// Leaves out the reference and totalAmount, which reading works out again from the keys and
// amounts.
void WriteTable(PyroArchive& archive, const CPyroTable16& table)
{
    archive.WriteCount(table.entries.size());
    for (const CPyroTable16::Entry& entry : table.entries) {
        archive.WriteU32(entry.key);
        archive.WriteU32(entry.amount);
        archive.WriteU32(entry.value);
        archive.WriteBool32(entry.flag);
    }
}

}  // namespace

CPyroParticleLayerPrototype::CPyroParticleLayerPrototype() = default;
// Defined here, where the emitter class is complete, so that the vector of children can delete
// them.
CPyroParticleLayerPrototype::~CPyroParticleLayerPrototype() = default;

void CPyroParticleLayerPrototype::Deserialize(PyroArchive& archive, CPyroFile& file, uint32_t depth)
{
    const int32_t version = file.GetVersion();
    hasShape = archive.ReadBool32();
    // A layer without a shape stores no id, so reading one regardless would shift the rest of the
    // record by four bytes.
    if (hasShape) {
        shapeId = archive.ReadU32();
        // The pointer is borrowed: the layer does not delete its shape.
        shape = file.FindShape(shapeId);
    }
    archive.ReadString(name);
    flag3 = archive.ReadBool32();
    blendSource = archive.ReadI32();
    blendDestination = archive.ReadI32();
    flags5[0] = archive.ReadBool32();
    flags5[1] = archive.ReadBool32();
    options = archive.ReadU32();

    ReadTable(archive, table7);

    ReadCurves(archive, birthCurves, BirthCurveCount);
    if (version >= 0x26000) {
        ReadCurves(archive, curves9, 3);
    } else {
        // These copies need birthCurves to be read already. They are separate curves from then on,
        // so a later change to a birth curve does not reach them.
        curves9[0] = birthCurves[1];
        curves9[1] = birthCurves[8];
        curves9[2] = birthCurves[12];
    }
    ReadCurves(archive, lifeCurves, LifeCurveCount);
    if (version >= 0x27000) {
        curve11.Deserialize(archive);
    } else {
        curve11.keys.assign(1, CPyroCurveKey());
        curve11.flag = false;
    }
    value12 = archive.ReadU32();
    flag12 = archive.ReadBool32();
    ReadCurves(archive, curves13, 3);

    const uint32_t childCount = archive.ReadCount(kMinEmitterBytes, "child emitter");
    children.reserve(childCount);
    for (uint32_t i = 0; i < childCount; ++i) {
        std::unique_ptr<CPyroParticleEmitterPrototype> child(new CPyroParticleEmitterPrototype);
        // A child of an emitter at depth 8 gets 9 and is refused, though that emitter may still
        // have layers without children.
        child->Deserialize(archive, file, depth + 1);
        children.push_back(std::move(child));
    }

    for (uint32_t& v : values15) v = archive.ReadU32();
    ReadCurves(archive, curves16, 9);

    ReadTable(archive, file, table17);

    flag18 = archive.ReadBool32();
    value18 = archive.ReadU32();
    ReadCurves(archive, curves19, 3);
    values20[0] = archive.ReadU32();
    values20[1] = archive.ReadU32();
}

// Leaves out what the chosen version has no place for: 0x26000 writes curves9 but not curve11, and
// anything lower writes neither. Reading such a file fills them with the defaults above, not with
// the values held here.
void CPyroParticleLayerPrototype::Serialize(PyroArchive& archive, int32_t version) const
{
    archive.WriteBool32(hasShape);
    if (hasShape) archive.WriteU32(shapeId);
    archive.WriteString(name);
    archive.WriteBool32(flag3);
    archive.WriteI32(blendSource);
    archive.WriteI32(blendDestination);
    archive.WriteBool32(flags5[0]);
    archive.WriteBool32(flags5[1]);
    archive.WriteU32(options);

    WriteTable(archive, table7);

    WriteCurves(archive, birthCurves, BirthCurveCount);
    if (version >= 0x26000) WriteCurves(archive, curves9, 3);
    WriteCurves(archive, lifeCurves, LifeCurveCount);
    if (version >= 0x27000) curve11.Serialize(archive);
    archive.WriteU32(value12);
    archive.WriteBool32(flag12);
    WriteCurves(archive, curves13, 3);

    archive.WriteCount(children.size());
    for (const std::unique_ptr<CPyroParticleEmitterPrototype>& child : children) child->Serialize(archive, version);

    for (uint32_t v : values15) archive.WriteU32(v);
    WriteCurves(archive, curves16, 9);

    WriteTable(archive, table17);

    archive.WriteBool32(flag18);
    archive.WriteU32(value18);
    WriteCurves(archive, curves19, 3);
    archive.WriteU32(values20[0]);
    archive.WriteU32(values20[1]);
}

}  // namespace PyroParticles
