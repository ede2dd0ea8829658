#pragma once
// The mesh library of an effect file (the layout of an ASCII scene export):
// bitmaps, materials, geometry objects and the references layers use.
// References by id are resolved as each record is read.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace PyroParticles {

class PyroArchive;

class CPyroAse {
public:
    // The geometry object holds this many mapping-channel slots.
    static constexpr uint32_t kMaxMappingChannels = 128;
    static constexpr uint32_t kGeomObjectType = 1;

    struct CBitmap {
        uint32_t id = 0;
        std::string name;
        std::vector<uint8_t> data;  // an embedded picture file
    };

    struct CMapRecord {
        uint32_t values[5] = {};
        uint32_t bitmapId = 0;
        const CBitmap* bitmap = nullptr;
    };

    struct CMaterial {
        uint32_t values[14] = {};  // values[0] is the id
        bool hasMap = false;
        CMapRecord map;
        uint32_t extra = 0;
        uint32_t GetId() const { return values[0]; }
    };

    class CObject {
    public:
        virtual ~CObject() = default;
        uint32_t GetType() const { return type; }
        // The record after the type word.
        virtual void Deserialize(PyroArchive& archive, const CPyroAse& library) = 0;
        // Writes the type word and the record.
        virtual void Serialize(PyroArchive& archive) const = 0;
        virtual void Prepare() {}

        uint32_t type = 0;
        uint32_t id = 0;
        std::string name;
    };

    struct CMappingChannel {
        std::vector<float> textureVertices;   // two values each
        std::vector<uint32_t> textureFaces;   // three indices each
    };

    class CGeomObject : public CObject {
    public:
        CGeomObject() { type = kGeomObjectType; }
        void Deserialize(PyroArchive& archive, const CPyroAse& library) override;
        void Serialize(PyroArchive& archive) const override;
        // Checks the faces against the vertices once the object is wanted.
        void Prepare() override;

        float transform[12] = {};
        std::vector<float> vertices;      // three values each
        std::vector<uint32_t> faces;      // three vertex indices each
        std::vector<CMappingChannel> channels;
        uint32_t materialId = 0;
        const CMaterial* material = nullptr;
        bool prepared = false;
    };

    struct CObjectRef {
        uint32_t key = 0;
        uint32_t objectId = 0;
        CObject* object = nullptr;
        uint32_t values[3] = {};
    };

    void Deserialize(PyroArchive& archive);
    void Serialize(PyroArchive& archive) const;

    const CBitmap* FindBitmap(uint32_t id) const;
    const CMaterial* FindMaterial(uint32_t id) const;
    CObject* FindObject(uint32_t id) const;
    const CObjectRef* FindReference(uint32_t key) const;

    std::vector<CBitmap> bitmaps;
    std::vector<CMaterial> materials;
    std::vector<std::unique_ptr<CObject>> objects;
    std::vector<CObjectRef> references;
};

}  // namespace PyroParticles
