/*
 * A Filler hands out a rising run of numbers, and the builder functions spend them on emitters and
 * layers that FullFile joins with a mesh library and picture shapes into one CPyroFile. Write
 * turns such a file into bytes, and Load reads bytes back through a library bound to a
 * RecordingDevice. Refusal runs Load only for the text of the exception. The device holds the
 * current blend mode and texture as state, so SetBlendMode and SetTexture must come before the
 * DrawQuads call that is to record them.
 */
#pragma once
// Effect files built in memory for the particle kit's tests: a file that
// fills every record of the format with distinct values, and a device that
// records what the kit draws and reads pictures as the program does.

#include "scenetools/pyro/CPyroException.h"
#include "scenetools/pyro/CPyroFile.h"
#include "scenetools/pyro/CPyroMemoryFileIO.h"
#include "scenetools/pyro/CPyroParticleEmitterPrototype.h"
#include "scenetools/pyro/CPyroParticleLayerPrototype.h"
#include "scenetools/pyro/CPyroParticleLibrary.h"
#include "scenetools/pyro/CPyroParticleShape.h"
#include "scenetools/pyro/GluePyroPictures.h"
#include "scenetools/pyro/IDevice.h"
#include "tools/pyrowriter/PyroEffectWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace PyroKitTests {

using namespace PyroParticles;

// A w x h picture whose pixel (x, y) is (x, y, 7, 200), as a TGA file.
inline std::vector<uint8_t> GradientPicture(uint32_t width, uint32_t height)
{
    std::vector<uint8_t> rgba;
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) rgba.insert(rgba.end(), {uint8_t(x), uint8_t(y), 7, 200});
    return PyroTools::EncodeTga(width, height, rgba);
}

// Every curve of a record gets keys of its own, so a value read into the
// wrong place shows.
class Filler {
public:
    // Quarter steps are exact in binary floating point, so a value can be compared for equality
    // after being written and read. The first call gives 0.25, which leaves zero to fields nobody
    // filled.
    float Next() { return counter_ += 0.25f; }
    // Draws on the same counter as Next, so mixed calls go on rising. The factor 4 turns quarter
    // steps into whole ones: a first call gives 0.25 * 4 + 1000 = 1001, the next 1002.
    uint32_t NextU32() { return static_cast<uint32_t>(Next() * 4.0f) + 1000; }
    void Fill(CPyroCurve& curve, int keys = 2)
    {
        curve.keys.clear();
        for (int k = 0; k < keys; ++k) {
            CPyroCurveKey key;
            for (float& v : key.values) v = Next();
            // Overwrites the number just drawn with the key's index, so that the keys of a curve
            // ascend in their first value: 0, 1, 2. The counter has still moved on for it.
            key.values[0] = static_cast<float>(k);
            curve.keys.push_back(key);
        }
        // An odd number of keys sets the flag. The default of two leaves it false and the three
        // keys asked for by FilledLayer's curve11 set it, so a filled layer holds both states.
        curve.flag = (keys % 2) == 1;
    }
    // The array's length is deduced from the field itself, so a record whose array grows is still
    // filled to its end.
    template <size_t N>
    void Fill(CPyroCurve (&curves)[N])
    {
        for (CPyroCurve& curve : curves) Fill(curve);
    }
    template <size_t N>
    void Fill(uint32_t (&values)[N])
    {
        for (uint32_t& v : values) v = NextU32();
    }

private:
    float counter_ = 0.0f;
};

// A rate held from time 0 to `until`, then nothing.
inline void SetBurst(CPyroCurve& rate, float perSecond, float until)
{
    rate.keys.clear();
    rate.AddKey(0.0f, perSecond);
    rate.AddKey(until, perSecond);
    // The third key lies just after the second, which keeps the times ascending while the rate
    // drops within a thousandth: `until` = 0.5 gives keys at 0, 0.5 and 0.501.
    rate.AddKey(until + 0.001f, 0.0f);
}

// The numbers depend on the order of the calls: a fill added or moved here shifts every number
// drawn after it from the same Filler.
inline std::unique_ptr<CPyroParticleEmitterPrototype> FilledEmitter(Filler& fill, const std::string& name)
{
    auto emitter = std::make_unique<CPyroParticleEmitterPrototype>();
    fill.Fill(emitter->curves);
    fill.Fill(emitter->values17);
    fill.Fill(emitter->curve18);
    emitter->name = name;
    for (float& v : emitter->colour) v = fill.Next();
    emitter->flag22 = true;
    fill.Fill(emitter->values23);
    emitter->flags24[1] = true;
    emitter->value25 = fill.NextU32();
    emitter->flags26 = 3;
    fill.Fill(emitter->curves27);
    fill.Fill(emitter->values28);
    return emitter;
}

// Only the shape's id is set, not the layer's shape pointer. An id of 0 stands for a layer without
// a shape.
inline std::unique_ptr<CPyroParticleLayerPrototype> FilledLayer(Filler& fill, const std::string& name,
                                                                 uint32_t shapeId)
{
    auto layer = std::make_unique<CPyroParticleLayerPrototype>();
    layer->hasShape = shapeId != 0;
    layer->shapeId = shapeId;
    layer->name = name;
    layer->flag3 = true;
    // Source and destination differ, so a reader or writer that swaps them is noticed.
    layer->blendSource = 4;
    layer->blendDestination = 1;
    layer->flags5[0] = true;
    layer->options = 0x16;
    layer->table7.entries.resize(2);
    for (auto& entry : layer->table7.entries) fill.Fill(entry.values);
    layer->table7.value = fill.NextU32();
    layer->table7.flag = true;
    fill.Fill(layer->birthCurves);
    fill.Fill(layer->curves9);
    fill.Fill(layer->lifeCurves);
    // Three keys instead of two, so a curve of another length and with its flag set is written
    // too.
    fill.Fill(layer->curve11, 3);
    layer->value12 = fill.NextU32();
    layer->flag12 = true;
    fill.Fill(layer->curves13);
    fill.Fill(layer->values15);
    fill.Fill(layer->curves16);
    layer->table17.entries.resize(2);
    layer->table17.entries[0].key = 11;  // the mesh library's reference
    layer->table17.entries[0].amount = 3;
    layer->table17.entries[1].key = 99;  // none
    layer->table17.entries[1].amount = 4;
    layer->table17.entries[1].flag = true;
    layer->flag18 = true;
    layer->value18 = fill.NextU32();
    fill.Fill(layer->curves19);
    fill.Fill(layer->values20);
    return layer;
}

// Takes the pictures by value and moves each into a frame of its own, so a caller can hand over
// temporaries without a copy. Every frame gets the same scale, with its two parts unequal so that
// a swap shows.
inline std::unique_ptr<CPyroParticleShape> PictureShape(const std::string& name, uint32_t id,
                                                        std::vector<std::vector<uint8_t>> pictures)
{
    auto shape = std::make_unique<CPyroParticleShape>();
    shape->name = name;
    shape->id = id;
    shape->frameCount = static_cast<uint32_t>(pictures.size());
    for (auto& picture : pictures) {
        CPyroShapeFrame frame;
        frame.picture = std::move(picture);
        frame.scale[0] = 1.5f;
        frame.scale[1] = 0.5f;
        shape->frames.push_back(std::move(frame));
    }
    shape->values[0] = 5;
    shape->values[1] = 6;
    shape->options[1] = true;
    shape->lastOption = true;
    return shape;
}

// Mesh library, three shapes (1 used by the top layer, 2 only by a child
// emitter's layer, 3 by nobody), and two emitters.
inline std::unique_ptr<CPyroFile> FullFile()
{
    // One Filler serves the whole file; a second one would start again at 0.25 and repeat values
    // already used.
    Filler fill;
    auto file = std::make_unique<CPyroFile>(nullptr);

    CPyroAse& mesh = file->mesh;
    mesh.bitmaps.resize(2);
    mesh.bitmaps[0].id = 21;
    mesh.bitmaps[0].name = "stone";
    mesh.bitmaps[0].data = {1, 2, 3};
    // This bitmap gets an id only, so a record with neither name nor data is covered beside the
    // full one.
    mesh.bitmaps[1].id = 22;
    mesh.materials.resize(2);
    fill.Fill(mesh.materials[0].values);
    // Set after the fill, which would otherwise overwrite it. The object below names 31 as its
    // material.
    mesh.materials[0].values[0] = 31;
    mesh.materials[0].hasMap = true;
    fill.Fill(mesh.materials[0].map.values);
    // Also set after its fill, and points at the second bitmap above.
    mesh.materials[0].map.bitmapId = 22;
    mesh.materials[0].extra = 77;
    mesh.materials[1].values[0] = 32;
    auto object = std::make_unique<CPyroAse::CGeomObject>();
    object->id = 41;
    object->name = "rock";
    for (float& v : object->transform) v = fill.Next();
    object->vertices = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    object->faces = {0, 1, 2};
    // The first channel stays empty, so the second one's data must end up at index 1.
    object->channels.resize(2);
    object->channels[1].textureVertices = {0, 0, 1, 0, 0, 1};
    // The reverse of the object's own faces, so the two index lists cannot be mistaken for each
    // other.
    object->channels[1].textureFaces = {2, 1, 0};
    object->materialId = 31;
    mesh.objects.push_back(std::move(object));
    mesh.references.resize(2);
    // The key that FilledLayer's first table17 entry names; it leads on to object 41. The second
    // entry's key, 99, matches neither reference here.
    mesh.references[0].key = 11;
    mesh.references[0].objectId = 41;
    fill.Fill(mesh.references[0].values);
    mesh.references[1].key = 12;
    mesh.references[1].objectId = 404;  // none

    file->shapes.push_back(PictureShape("spark", 1, {GradientPicture(3, 2), GradientPicture(2, 2)}));
    file->shapes.push_back(PictureShape("ember", 2, {GradientPicture(1, 1)}));
    file->shapes.push_back(PictureShape("unused", 3, {GradientPicture(4, 4)}));

    auto top = FilledEmitter(fill, "fire");
    auto layer = FilledLayer(fill, "flames", 1);
    auto child = FilledEmitter(fill, "child");
    // The child gets its layer before it is moved into its parent, since the move leaves `child`
    // null. The same order holds for `layer` and `top` below.
    child->layers.push_back(FilledLayer(fill, "embers", 2));
    layer->children.push_back(std::move(child));
    top->layers.push_back(std::move(layer));
    top->layers.push_back(FilledLayer(fill, "plain", 0));
    file->emitters.push_back(std::move(top));
    file->emitters.push_back(FilledEmitter(fill, "empty"));

    for (uint32_t i = 0; i < 13; ++i) file->trailer[i] = 500 + i;
    return file;
}

inline std::string Write(const CPyroFile& file, int32_t version)
{
    return PyroTools::WritePyroFile(file, version).bytes;
}

// `pixels` is a copy of its own, so a test can read it however long the caller's pixel buffer
// lives.
struct RecordingTexture : ITexture {
    CBitmap bitmap;
    std::vector<uint8_t> pixels;
};

// Nothing here resizes `data` after construction, so the pointer from GetBuffer stays valid as
// long as the buffer does.
struct MemoryVertexBuffer : IVertexBuffer {
    explicit MemoryVertexBuffer(uint32_t vertices) : data(vertices) {}
    void* GetBuffer() override { return data.data(); }
    std::vector<CPyroVertex> data;
};

struct RecordingDevice : IDevice {
    // What one DrawQuads call saw: the state in force at that moment and a copy of its vertices.
    struct Draw {
        int32_t source, destination;
        ITexture* texture;
        std::vector<CPyroVertex> vertices;
    };
    int32_t SetBlendMode(int32_t s, int32_t d) override
    {
        source = s;
        destination = d;
        return 0;
    }
    // The device keeps no pointer to the new buffer, only its size, so freeing it falls to the
    // caller.
    int32_t CreateVertexBuffer(IVertexBuffer** buffer, uint32_t count, uint32_t stride, uint32_t format) override
    {
        *buffer = new MemoryVertexBuffer(count);
        bufferSizes.push_back(count);
        strideSeen = stride;
        formatSeen = format;
        return 0;
    }
    int32_t CreateTexture(ITexture** texture, const CBitmap& bitmap) override
    {
        auto* made = new RecordingTexture;
        made->bitmap = bitmap;
        // Four bytes a pixel, so a 3 x 2 bitmap copies 24. Widening to size_t first keeps the
        // product from wrapping at 32 bits.
        made->pixels.assign(bitmap.pixels, bitmap.pixels + size_t(bitmap.width) * bitmap.height * 4);
        *texture = made;
        ++textures;
        return 0;
    }
    // The program's own reader, as the layer effect's device uses it.
    int32_t ReadPicture(const std::string& label, const std::vector<uint8_t>& data, bool withPixels,
                        CPyroPicture& picture, std::string& error) override
    {
        return SceneTools::ReadPyroPicture(label, data, withPixels, picture, error);
    }
    int32_t SetTexture(ITexture* t) override
    {
        texture = t;
        return 0;
    }
    int32_t DrawQuads(IVertexBuffer* buffer, uint32_t quads, uint32_t triangleQuads) override
    {
        // The cast holds because CreateVertexBuffer hands out this type; a buffer from another
        // device must not be passed in.
        auto* memory = static_cast<MemoryVertexBuffer*>(buffer);
        // Four vertices a quad: 3 quads copy the first 12. Copying keeps a recorded draw unchanged
        // when the same buffer is filled again.
        draws.push_back({source, destination, texture,
                         std::vector<CPyroVertex>(memory->data.begin(), memory->data.begin() + quads * 4)});
        EXPECT_EQ(quads, triangleQuads);
        return 0;
    }
    int32_t source = 0, destination = 0;
    ITexture* texture = nullptr;
    std::vector<Draw> draws;
    std::vector<uint32_t> bufferSizes;
    uint32_t strideSeen = 0, formatSeen = 0;
    int textures = 0;
};

// A file of one emitter "e" whose one layer draws the shape (untextured
// without one).
inline std::string OneLayerEffect(std::unique_ptr<CPyroParticleLayerPrototype> layer,
                                  std::unique_ptr<CPyroParticleShape> shape)
{
    CPyroFile file(nullptr);
    if (shape) {
        layer->hasShape = true;
        layer->shapeId = shape->id;
        // Taken before the move below. Moving a unique_ptr leaves the object where it is, so the
        // pointer stays good while `file` owns the shape.
        layer->shape = shape.get();
        file.shapes.push_back(std::move(shape));
    }
    auto emitter = std::make_unique<CPyroParticleEmitterPrototype>();
    emitter->name = "e";
    emitter->layers.push_back(std::move(layer));
    file.emitters.push_back(std::move(emitter));
    return Write(file, CPyroFile::kNewestVersion);
}

// Loads bytes as the program does; throws CPyroException.
inline std::unique_ptr<CPyroFile> Load(const std::string& bytes, uint32_t flags = 0)
{
    // Static objects are destroyed in reverse order, so the device, declared first, outlives both
    // libraries. It also goes on collecting from one call to the next.
    static RecordingDevice device;
    static CPyroParticleLibrary library(CPyroParticleLibrary::kVersion, 0);
    static CPyroParticleLibrary keeping(CPyroParticleLibrary::kVersion, CPyroParticleLibrary::kKeepUnusedShapes);
    library.Init(&device);
    keeping.Init(&device);
    CPyroMemoryFileIO io(bytes);
    // Any nonzero `flags` picks the library that keeps unused shapes; the value itself is not
    // passed on.
    return std::unique_ptr<CPyroFile>((flags ? keeping : library).LoadPyroFile(&io));
}

// The text of the refusal, or "" when the bytes load.
inline std::string Refusal(const std::string& bytes)
{
    // Only the kit's own exception counts as a refusal; any other type passes through to the
    // calling test.
    try {
        Load(bytes);
    } catch (const CPyroException& e) {
        return e.what();
    }
    return "";
}

}  // namespace PyroKitTests
