/*
 * Loads an effect file into owned shapes and emitter prototypes, writes it back, and hands out
 * live emitters and textures. Loading runs in stages: the header, the mesh library, the shapes,
 * the emitters, then the passes that need all of them, which drop unused frames, prepare
 * referenced objects and decode pictures. The library pointer is borrowed and may be null; without
 * it, or without its device, no picture is decoded and no texture is made.
 */
#include "scenetools/pyro/CPyroFile.h"

#include "scenetools/pyro/CPyroException.h"
#include "scenetools/pyro/CPyroParticleEmitter.h"
#include "scenetools/pyro/CPyroParticleEmitterPrototype.h"
#include "scenetools/pyro/CPyroParticleLibrary.h"
#include "scenetools/pyro/CPyroParticleShape.h"
#include "scenetools/pyro/CPyroParticleShapeIsUsedVisitor.h"
#include "scenetools/pyro/IPyroFileIO.h"
#include "scenetools/pyro/PyroArchive.h"

namespace PyroParticles {

namespace {

constexpr uint32_t kMinShapeBytes = 14;
constexpr uint32_t kMinEmitterBytes = 128;

}  // namespace

CPyroFile::CPyroFile(CPyroParticleLibrary* library) : library_(library) {}

// Defined here because the unique_ptr members need the complete shape and prototype types, which
// the header only declares.
CPyroFile::~CPyroFile() = default;

// A throw partway leaves the records finished so far in this object; the half-read one is freed by
// its local unique_ptr.
void CPyroFile::Deserialize(PyroArchive& archive)
{
    if (archive.ReadU32() != kMagic) throw CPyroException("Invalid .pyro file ID");
    version = archive.ReadI32();
    if (version < kOldestVersion)
        throw CPyroException("File was saved using old Pyro editor. Please, update this .pyro file.");
    if (version > kNewestVersion)
        throw CPyroException(
            "File was saved using new Pyro editor. Please, make sure your are using SDK from the same "
            "distribution.");

    // CountEmitterRecord adds to this while the emitters are read, so it has to be zero before the
    // first of them.
    emitterRecords_ = 0;
    mesh.Deserialize(archive);

    // Shapes are read before the emitters, which receive this file and can look shapes up through
    // FindShape.
    const uint32_t shapeCount = archive.ReadCount(kMinShapeBytes, "shape");
    shapes.reserve(shapeCount);
    for (uint32_t i = 0; i < shapeCount; ++i) {
        std::unique_ptr<CPyroParticleShape> shape(new CPyroParticleShape);
        shape->Deserialize(archive, version);
        IPyroFileSystem* files = library_ != nullptr ? library_->GetShapeFileSystem() : nullptr;
        if (shape->HasFramesOutsideFile() && files != nullptr) shape->LoadOutsideFrames(*files, library_->GetShapeFolder());
        shapes.push_back(std::move(shape));
    }

    const uint32_t emitterCount = archive.ReadCount(kMinEmitterBytes, "emitter");
    emitters.reserve(emitterCount);
    for (uint32_t i = 0; i < emitterCount; ++i) {
        std::unique_ptr<CPyroParticleEmitterPrototype> emitter(new CPyroParticleEmitterPrototype);
        emitter->Deserialize(archive, *this, 0);
        emitters.push_back(std::move(emitter));
    }

    // This waits until the emitters are read, since only they show which shapes are in use.
    // Without a library there is no flag to ask, so unused frames are dropped.
    const bool keepAll = library_ != nullptr && (library_->GetFlags() & CPyroParticleLibrary::kKeepUnusedShapes);
    if (!keepAll) {
        for (const std::unique_ptr<CPyroParticleShape>& shape : shapes) {
            CPyroParticleShapeIsUsedVisitor visitor(shape.get());
            for (const std::unique_ptr<CPyroParticleEmitterPrototype>& emitter : emitters) visitor.Visit(*emitter);
            // Only the frames go; the shape stays in the list, so its id is still found and the
            // file can still be written with it.
            if (!visitor.IsUsed()) shape->DropFrames();
        }
    }

    // Objects that no reference points at are left unprepared. Two references to one object call
    // Prepare twice, so it must bear repetition.
    for (const CPyroAse::CObjectRef& reference : mesh.references)
        if (reference.object != nullptr) reference.object->Prepare();

    for (uint32_t& v : trailer) v = archive.ReadU32();

    // Only the pictures that will be drawn are decoded, and only once the
    // whole file has been read. Without a device nothing draws them: they
    // stay as stored.
    IDevice* device = library_ != nullptr ? library_->GetDevice() : nullptr;
    if (device == nullptr) return;
    // Declared outside the loop so that one allowance of 67108864 bytes serves the shapes
    // together, not each shape anew.
    uint64_t budget = kMaxDecodedPictureBytes;
    for (const std::unique_ptr<CPyroParticleShape>& shape : shapes) shape->DecodeFrames(*device, budget);
}

// The order of sections must match Deserialize. The version written is the argument, not the
// member, and the shapes and emitters get it too because their layout may depend on it.
void CPyroFile::Serialize(PyroArchive& archive, int32_t fileVersion) const
{
    archive.WriteU32(kMagic);
    archive.WriteI32(fileVersion);
    mesh.Serialize(archive);
    archive.WriteCount(shapes.size());
    for (const std::unique_ptr<CPyroParticleShape>& shape : shapes) shape->Serialize(archive, fileVersion);
    archive.WriteCount(emitters.size());
    for (const std::unique_ptr<CPyroParticleEmitterPrototype>& emitter : emitters)
        emitter->Serialize(archive, fileVersion);
    for (uint32_t v : trailer) archive.WriteU32(v);
}

void CPyroFile::CreateTextures()
{
    IDevice* device = library_ != nullptr ? library_->GetDevice() : nullptr;
    if (device == nullptr) return;
    for (const std::unique_ptr<CPyroParticleShape>& shape : shapes) shape->CreateTextures(*device);
}

void CPyroFile::DestroyTextures()
{
    for (const std::unique_ptr<CPyroParticleShape>& shape : shapes) shape->DestroyTextures();
}

CPyroParticleEmitterPrototype* CPyroFile::GetFileEmitter(uint32_t index) const
{
    return index < emitters.size() ? emitters[index].get() : nullptr;
}

// Searches top-level emitters only, and the first of several equal names wins. The new emitter
// borrows its prototype, so this file must stay alive for as long as the emitter is advanced,
// emitted or rendered.
CPyroParticleEmitter* CPyroFile::CreateEmitter(const std::string& name) const
{
    for (const std::unique_ptr<CPyroParticleEmitterPrototype>& emitter : emitters)
        if (emitter->GetName() == name) return new CPyroParticleEmitter(library_, emitter.get());
    return nullptr;
}

// Counts before comparing: record 256 passes and record 257 throws.
void CPyroFile::CountEmitterRecord()
{
    if (++emitterRecords_ > kMaxEmitters)
        throw CPyroException("Invalid or corrupted .pyro file: more than " + std::to_string(kMaxEmitters) +
                             " emitters, child emitters included");
}

// Where ids repeat, the first shape read wins. The pointer stays owned by this file.
CPyroParticleShape* CPyroFile::FindShape(uint32_t id) const
{
    for (const std::unique_ptr<CPyroParticleShape>& shape : shapes)
        if (shape->id == id) return shape.get();
    return nullptr;
}

}  // namespace PyroParticles
