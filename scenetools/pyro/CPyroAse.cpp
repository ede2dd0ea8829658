#include "scenetools/pyro/CPyroAse.h"

#include "scenetools/pyro/CPyroException.h"
#include "scenetools/pyro/PyroArchive.h"

namespace PyroParticles {

namespace {

// The smallest record of each kind, for checking counts against the bytes
// left before anything is allocated.
constexpr uint32_t kMinBitmapBytes = 4 + 1 + 4;
constexpr uint32_t kMinMaterialBytes = 14 * 4 + 4 + 4;
constexpr uint32_t kMinObjectBytes = 4 + 4 + 1 + 12 * 4 + 4 + 4 + 4 + 4;
constexpr uint32_t kReferenceBytes = 5 * 4;

void ReadU32s(PyroArchive& archive, uint32_t* values, int count)
{
    for (int i = 0; i < count; ++i) values[i] = archive.ReadU32();
}

void WriteU32s(PyroArchive& archive, const uint32_t* values, int count)
{
    for (int i = 0; i < count; ++i) archive.WriteU32(values[i]);
}

void ReadFloats(PyroArchive& archive, std::vector<float>& values, uint32_t count)
{
    values.resize(count);
    for (float& v : values) v = archive.ReadF32();
}

void ReadIndices(PyroArchive& archive, std::vector<uint32_t>& values, uint32_t count)
{
    values.resize(count);
    for (uint32_t& v : values) v = archive.ReadU32();
}

void CheckIndices(const std::vector<uint32_t>& indices, size_t limit, const std::string& object)
{
    for (uint32_t index : indices)
        if (index >= limit)
            throw CPyroException("Invalid or corrupted .pyro file: object '" + object + "' has a face index " +
                                 std::to_string(index) + " past its vertices");
}

}  // namespace

void CPyroAse::CGeomObject::Deserialize(PyroArchive& archive, const CPyroAse& library)
{
    id = archive.ReadU32();
    archive.ReadString(name);
    for (float& v : transform) v = archive.ReadF32();
    ReadFloats(archive, vertices, archive.ReadCount(12, "vertex") * 3);
    ReadIndices(archive, faces, archive.ReadCount(12, "face") * 3);
    const uint32_t channelCount = archive.ReadCount(8, "mapping channel");
    if (channelCount > kMaxMappingChannels)
        throw CPyroException("Invalid or corrupted .pyro file: object '" + name + "' has " +
                             std::to_string(channelCount) + " mapping channels");
    channels.resize(channelCount);
    for (CMappingChannel& channel : channels) {
        ReadFloats(archive, channel.textureVertices, archive.ReadCount(8, "texture vertex") * 2);
        ReadIndices(archive, channel.textureFaces, archive.ReadCount(12, "texture face") * 3);
    }
    materialId = archive.ReadU32();
    material = materialId == 0 ? nullptr : library.FindMaterial(materialId);
}

void CPyroAse::CGeomObject::Serialize(PyroArchive& archive) const
{
    archive.WriteU32(type);
    archive.WriteU32(id);
    archive.WriteString(name);
    for (float v : transform) archive.WriteF32(v);
    archive.WriteCount(vertices.size() / 3);
    for (float v : vertices) archive.WriteF32(v);
    archive.WriteCount(faces.size() / 3);
    for (uint32_t v : faces) archive.WriteU32(v);
    archive.WriteCount(channels.size());
    for (const CMappingChannel& channel : channels) {
        archive.WriteCount(channel.textureVertices.size() / 2);
        for (float v : channel.textureVertices) archive.WriteF32(v);
        archive.WriteCount(channel.textureFaces.size() / 3);
        for (uint32_t v : channel.textureFaces) archive.WriteU32(v);
    }
    archive.WriteU32(materialId);
}

void CPyroAse::CGeomObject::Prepare()
{
    if (prepared) return;
    CheckIndices(faces, vertices.size() / 3, name);
    for (const CMappingChannel& channel : channels)
        CheckIndices(channel.textureFaces, channel.textureVertices.size() / 2, name);
    prepared = true;
}

void CPyroAse::Deserialize(PyroArchive& archive)
{
    bitmaps.resize(archive.ReadCount(kMinBitmapBytes, "bitmap"));
    for (CBitmap& bitmap : bitmaps) {
        bitmap.id = archive.ReadU32();
        archive.ReadString(bitmap.name);
        const uint32_t size = archive.ReadCount(1, "bitmap byte");
        bitmap.data.resize(size);
        if (size > 0) archive.ReadBytes(bitmap.data.data(), size);
    }

    materials.resize(archive.ReadCount(kMinMaterialBytes, "material"));
    for (CMaterial& material : materials) {
        ReadU32s(archive, material.values, 14);
        material.hasMap = archive.ReadBool32();
        if (material.hasMap) {
            ReadU32s(archive, material.map.values, 5);
            material.map.bitmapId = archive.ReadU32();
            material.map.bitmap = FindBitmap(material.map.bitmapId);
        }
        material.extra = archive.ReadU32();
    }

    const uint32_t objectCount = archive.ReadCount(kMinObjectBytes, "object");
    objects.reserve(objectCount);
    for (uint32_t i = 0; i < objectCount; ++i) {
        const uint32_t type = archive.ReadU32();
        if (type != kGeomObjectType)
            throw CPyroException("Invalid or corrupted .pyro file: unknown object type " + std::to_string(type));
        std::unique_ptr<CGeomObject> object(new CGeomObject);
        object->Deserialize(archive, *this);
        objects.push_back(std::move(object));
    }

    references.resize(archive.ReadCount(kReferenceBytes, "object reference"));
    for (CObjectRef& reference : references) {
        reference.key = archive.ReadU32();
        reference.objectId = archive.ReadU32();
        reference.object = FindObject(reference.objectId);
        ReadU32s(archive, reference.values, 3);
    }
}

void CPyroAse::Serialize(PyroArchive& archive) const
{
    archive.WriteCount(bitmaps.size());
    for (const CBitmap& bitmap : bitmaps) {
        archive.WriteU32(bitmap.id);
        archive.WriteString(bitmap.name);
        archive.WriteCount(bitmap.data.size());
        if (!bitmap.data.empty()) archive.WriteBytes(bitmap.data.data(), static_cast<uint32_t>(bitmap.data.size()));
    }
    archive.WriteCount(materials.size());
    for (const CMaterial& material : materials) {
        WriteU32s(archive, material.values, 14);
        archive.WriteBool32(material.hasMap);
        if (material.hasMap) {
            WriteU32s(archive, material.map.values, 5);
            archive.WriteU32(material.map.bitmapId);
        }
        archive.WriteU32(material.extra);
    }
    archive.WriteCount(objects.size());
    for (const std::unique_ptr<CObject>& object : objects) object->Serialize(archive);
    archive.WriteCount(references.size());
    for (const CObjectRef& reference : references) {
        archive.WriteU32(reference.key);
        archive.WriteU32(reference.objectId);
        WriteU32s(archive, reference.values, 3);
    }
}

const CPyroAse::CBitmap* CPyroAse::FindBitmap(uint32_t id) const
{
    for (const CBitmap& bitmap : bitmaps)
        if (bitmap.id == id) return &bitmap;
    return nullptr;
}

const CPyroAse::CMaterial* CPyroAse::FindMaterial(uint32_t id) const
{
    for (const CMaterial& material : materials)
        if (material.GetId() == id) return &material;
    return nullptr;
}

CPyroAse::CObject* CPyroAse::FindObject(uint32_t id) const
{
    for (const std::unique_ptr<CObject>& object : objects)
        if (object->id == id) return object.get();
    return nullptr;
}

const CPyroAse::CObjectRef* CPyroAse::FindReference(uint32_t key) const
{
    for (const CObjectRef& reference : references)
        if (reference.key == key) return &reference;
    return nullptr;
}

}  // namespace PyroParticles
