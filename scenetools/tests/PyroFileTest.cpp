// The particle-effect file reader: files of every version written and read
// back, the rules for what older versions do not store, the frames of
// unused shapes, and damaged files refused whole.

#include "PyroKitFixtures.h"

#include "scenetools/pyro/PyroArchive.h"
#include "tools/testsupport/ByteWriter.h"
#include "tools/testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace PyroKitTests {
namespace {

// The range ends at the oldest and newest versions the reader accepts: the header test shows
// 0x23FFF and 0x28001 refused. A new format version has to be added here for the loops below to
// cover it.
const int32_t kVersions[] = {0x24000, 0x25000, 0x26000, 0x27000, 0x28000};

// Equality is bitwise over all the values of each key, so 0.0 and -0.0 count as different and a
// NaN equals its own copy. A rounding error in a read or a write therefore cannot pass as equal.
bool SameKeys(const CPyroCurve& a, const CPyroCurve& b)
{
    // The sizes are compared first because the loop indexes b.keys by a's count.
    if (a.keys.size() != b.keys.size() || a.flag != b.flag) return false;
    for (size_t i = 0; i < a.keys.size(); ++i)
        if (std::memcmp(a.keys[i].values, b.keys[i].values, sizeof a.keys[i].values) != 0) return false;
    return true;
}

TEST(PyroFile, EveryVersionReadsBackToTheObjectsWritten)
{
    const auto source = FullFile();
    // One source object serves all the versions, so whatever differs between two rounds comes from
    // the version argument alone.
    for (int32_t version : kVersions) {
        SCOPED_TRACE(version);
        const std::string bytes = Write(*source, version);
        // Kept whole (unused shapes too), written again in the same version,
        // nothing has moved or changed.
        const auto file = Load(bytes, CPyroParticleLibrary::kKeepUnusedShapes);
        EXPECT_EQ(version, file->GetVersion());
        // Comparing the whole output also catches fields that no check below names. EXPECT_TRUE on
        // the comparison keeps a mismatch from printing two binary files into the log.
        EXPECT_TRUE(bytes == Write(*file, version));

        // References by id resolve to the records that carry the id.
        const CPyroAse& mesh = file->mesh;
        // ASSERT rather than EXPECT, since the next lines index materials[0] and would read past
        // an empty list.
        ASSERT_EQ(2u, mesh.materials.size());
        // The pointer has to be the address of the file's own bitmap record, not of an equal copy.
        // Such links are good only as long as the loaded file lives.
        EXPECT_EQ(&mesh.bitmaps[1], mesh.materials[0].map.bitmap);
        EXPECT_EQ(77u, mesh.materials[0].extra);
        // The cast gives null if the reader made another kind of object, and at(0) throws if it
        // made none, so a wrong type fails here instead of crashing on the lines that use rock.
        auto* rock = dynamic_cast<CPyroAse::CGeomObject*>(mesh.objects.at(0).get());
        ASSERT_NE(nullptr, rock);
        EXPECT_EQ(&mesh.materials[0], rock->material);
        EXPECT_EQ((std::vector<uint32_t>{2, 1, 0}), rock->channels.at(1).textureFaces);
        EXPECT_TRUE(rock->prepared);
        EXPECT_EQ(rock, mesh.references[0].object);
        // The second reference ends up with no object and the file still loads, so code that
        // follows a reference has to expect null.
        EXPECT_EQ(nullptr, mesh.references[1].object);

        const CPyroParticleEmitterPrototype& fire = *file->GetFileEmitter(0);
        EXPECT_EQ("fire", fire.GetName());
        EXPECT_EQ("empty", file->GetFileEmitter(1)->GetName());
        const CPyroParticleLayerPrototype& flames = *fire.layers.at(0);
        // Shapes are looked up by id, not by position: FindShape(1) has to return the very record
        // the layer points to. The second layer shows that a layer may also have no shape at all.
        EXPECT_EQ(file->FindShape(1), flames.shape);
        EXPECT_EQ(nullptr, fire.layers.at(1)->shape);
        EXPECT_EQ(&mesh.references[0], flames.table17.entries[0].reference);
        EXPECT_EQ(nullptr, flames.table17.entries[1].reference);
        EXPECT_EQ(7u, flames.table17.totalAmount);
        // A layer of a child emitter resolves its shape in the same file-wide list as a top layer
        // does, so a resolving pass that stopped at the top emitters would leave this pointer
        // null.
        EXPECT_EQ(file->FindShape(2), flames.children.at(0)->layers.at(0)->shape);
        EXPECT_EQ(0u, fire.value17After);

        // The birth and life curves the kit runs on land where they were.
        for (uint32_t c = 0; c < BirthCurveCount; ++c)
            EXPECT_TRUE(SameKeys(source->emitters[0]->layers[0]->birthCurves[c], flames.birthCurves[c])) << c;
        for (uint32_t c = 0; c < LifeCurveCount; ++c)
            EXPECT_TRUE(SameKeys(source->emitters[0]->layers[0]->lifeCurves[c], flames.lifeCurves[c])) << c;
        EXPECT_EQ(512u, file->trailer[12]);
    }
}

TEST(PyroFile, OlderVersionsDeriveWhatTheyDoNotStore)
{
    const auto source = FullFile();
    const CPyroParticleEmitterPrototype& sourceFire = *source->emitters[0];
    for (int32_t version : kVersions) {
        SCOPED_TRACE(version);
        // Loaded without the flag that keeps unused shapes. Those lose their frames but stay in
        // the list, so shapes[0] can be read below in either case.
        const auto file = Load(Write(*source, version));
        const CPyroParticleEmitterPrototype& fire = *file->emitters[0];
        const CPyroParticleLayerPrototype& flames = *fire.layers[0];

        // Curve 14 of an emitter: stored from 0x25000, else the doubled 13th.
        EXPECT_TRUE(SameKeys(sourceFire.curves[12], fire.curves[12]));
        // Each branch compares with a different origin: the source where the version stores the
        // item, the freshly read object where the item is derived. Comparing with the source in
        // both would miss a fallback that was never applied.
        if (version >= 0x25000) {
            EXPECT_TRUE(SameKeys(sourceFire.curves[13], fire.curves[13]));
            EXPECT_EQ(sourceFire.values23[1], fire.values23[1]);
            EXPECT_TRUE(file->shapes[0]->lastOption);
        } else {
            EXPECT_TRUE(SameKeys(fire.curves[12], fire.curves[13]));
            EXPECT_EQ(fire.values23[0], fire.values23[1]);
            // Versions below 0x25000 have no place for this option, so it reads as false whatever
            // the written shape held.
            EXPECT_FALSE(file->shapes[0]->lastOption);
        }
        // Layer item 9: stored from 0x26000, else copies of birth curves 2, 9 and 13.
        const CPyroCurve* expected9 = version >= 0x26000
            ? source->emitters[0]->layers[0]->curves9
            : nullptr;
        for (int c = 0; c < 3; ++c) {
            // Indexes count from zero while the curve numbers above count from one, so 1, 8 and 12
            // are curves 2, 9 and 13.
            const int copied[3] = {1, 8, 12};
            EXPECT_TRUE(SameKeys(expected9 ? expected9[c] : flames.birthCurves[copied[c]], flames.curves9[c])) << c;
        }
        // Layer item 11: stored from 0x27000, else one key of zeros.
        if (version >= 0x27000) {
            EXPECT_TRUE(SameKeys(source->emitters[0]->layers[0]->curve11, flames.curve11));
        } else {
            // A missing curve becomes one key and not an empty list, so code that reads the first
            // key needs no special case for old files. The ASSERT guards the keys[0] on the next
            // line.
            ASSERT_EQ(1u, flames.curve11.keys.size());
            for (float v : flames.curve11.keys[0].values) EXPECT_EQ(0.0f, v);
            EXPECT_FALSE(flames.curve11.flag);
        }
    }
}

// The old layout stores half of curve 13; reading doubles it into 13 and 14.
TEST(PyroFile, OldestVersionDoublesCurve13IntoCurve14)
{
    CPyroParticleEmitterPrototype emitter;
    emitter.curves[12].AddKey(0.0f, 3.0f);
    emitter.curves[12].AddKey(1.0f, -5.0f);
    // The 99 marks curve 14 as set by hand. The old layout has no room for it, so after reading,
    // curve 14 must start with 3, the value of curve 13; a 99 there would mean the old layout had
    // stored it.
    emitter.curves[13].AddKey(0.0f, 99.0f);
    CPyroMemoryFileIO out;
    PyroArchive writer(&out, true);
    emitter.Serialize(writer, 0x24000);

    CPyroMemoryFileIO in(out.GetBytes());
    PyroArchive reader(&in, false);
    // The record begins with its curves, so reading thirteen of them straight from the archive
    // shows the stored numbers before the emitter's own reader doubles them: 3 is stored as 1.5
    // and -5 as -2.5.
    CPyroCurve stored[13];
    for (CPyroCurve& curve : stored) curve.Deserialize(reader);
    EXPECT_EQ(1.5f, stored[12].keys[0].GetValue());
    EXPECT_EQ(-2.5f, stored[12].keys[1].GetValue());

    CPyroFile context(nullptr);
    // Serialize takes the version as an argument, but Deserialize gets it through the file it is
    // handed. It has to be set before the read, or the reader would not know to double the curve.
    context.version = 0x24000;
    // A second stream over the same bytes starts again at the head of the record, since the first
    // one has already moved past the curves.
    CPyroMemoryFileIO again(out.GetBytes());
    PyroArchive rereader(&again, false);
    CPyroParticleEmitterPrototype read;
    read.Deserialize(rereader, context, 0);
    for (int c : {12, 13}) {
        ASSERT_EQ(2u, read.curves[c].keys.size()) << c;
        EXPECT_EQ(3.0f, read.curves[c].keys[0].GetValue()) << c;
        EXPECT_EQ(-5.0f, read.curves[c].keys[1].GetValue()) << c;
        // Halving and doubling touch the value alone. The key's time is stored as it is, so 1.0
        // has to come back as 1.0 and not as 2.0.
        EXPECT_EQ(1.0f, read.curves[c].keys[1].GetTime()) << c;
    }
}

// A key's fifth and sixth values trade places in the file.
TEST(PyroFile, CurveKeysStoreTheirFifthAndSixthValuesSwapped)
{
    CPyroCurve curve;
    CPyroCurveKey key;
    // The seven values 1 to 7 all differ, so any two that trade places show in the bytes: 1 2 3 4
    // 5 6 7 in memory has to become 1 2 3 4 6 5 7 in the file.
    for (int i = 0; i < 7; ++i) key.values[i] = static_cast<float>(i + 1);
    curve.keys.push_back(key);
    curve.flag = true;
    CPyroMemoryFileIO out;
    PyroArchive writer(&out, true);
    curve.Serialize(writer);
    TestSupport::ByteWriter expected;
    // A curve is a 32-bit key count, seven floats for each key and then the flag widened to 32
    // bits. Reader and writer must both swap, or a round trip would exchange the two values.
    expected.U32(1);
    for (float v : {1, 2, 3, 4, 6, 5, 7}) expected.F32(v);
    expected.U32(1);
    EXPECT_EQ(expected.data, out.GetBytes());
}

TEST(PyroFile, ShapeRecordsDifferBetween0x27000And0x28000)
{
    auto shape = PictureShape("dot", 9, {GradientPicture(1, 1)});
    // Each call writes into a stream of its own, so the two versions can be compared from their
    // first byte.
    const auto bytesOf = [&](int32_t version) {
        CPyroMemoryFileIO out;
        PyroArchive writer(&out, true);
        shape->Serialize(writer, version);
        return out.GetBytes();
    };
    // In the older record a 32-bit 1 comes before the name. The newer one starts with the name and
    // puts two 32-bit numbers, 0 and 1, after the id. Only these leading bytes are compared,
    // because the frame data follows them.
    TestSupport::ByteWriter old;
    old.U32(1).U8(3).Raw("dot").U32(9);
    EXPECT_EQ(old.data, bytesOf(0x27000).substr(0, old.data.size()));
    TestSupport::ByteWriter current;
    current.U8(3).Raw("dot").U32(9).U32(0).U32(1);
    EXPECT_EQ(current.data, bytesOf(0x28000).substr(0, current.data.size()));

    // From 0x28000 a shape may name a source outside the file instead.
    shape->flags = CPyroParticleShape::kFramesOutsideFile;
    shape->sourceName = "library/dot";
    auto file = std::make_unique<CPyroFile>(nullptr);
    // The move leaves shape null, and bytesOf holds it by reference, so bytesOf must not be called
    // after this line.
    file->shapes.push_back(std::move(shape));
    const auto read = Load(Write(*file, 0x28000), CPyroParticleLibrary::kKeepUnusedShapes);
    EXPECT_EQ("library/dot", read->shapes[0]->sourceName);
    EXPECT_TRUE(read->shapes[0]->frames.empty());
    EXPECT_EQ(5u, read->shapes[0]->values[0]);
}

TEST(PyroFile, UnusedShapesDropTheirFramesAndUsedOnesAreDecoded)
{
    const std::string bytes = Write(*FullFile(), 0x28000);
    const auto file = Load(bytes);
    // The record survives with its id and name and loses just its frames, so a lookup by id still
    // succeeds for a shape that no layer draws.
    const CPyroParticleShape& unused = *file->FindShape(3);
    EXPECT_EQ("unused", unused.name);
    EXPECT_TRUE(unused.frames.empty());

    // Used by the top layer, and by a child emitter's layer only.
    const CPyroParticleShape& spark = *file->FindShape(1);
    ASSERT_EQ(2u, spark.frames.size());
    EXPECT_EQ(3u, spark.frames[0].width);
    EXPECT_EQ(2u, spark.frames[0].height);
    EXPECT_EQ(1.5f, spark.frames[0].scale[0]);
    // RGBA rows top-down: pixel (2, 1) is the sixth.
    const uint8_t* pixel = &spark.frames[0].pixels[(1 * 3 + 2) * 4];
    EXPECT_EQ((std::vector<uint8_t>{2, 1, 7, 200}), std::vector<uint8_t>(pixel, pixel + 4));
    EXPECT_EQ(1u, file->FindShape(2)->frames.size());

    // A library made to keep every shape keeps them.
    EXPECT_EQ(1u, Load(bytes, CPyroParticleLibrary::kKeepUnusedShapes)->FindShape(3)->frames.size());
}

TEST(PyroFile, TexturesAreMadeForDecodedFramesAndReleased)
{
    RecordingDevice device;
    CPyroParticleLibrary library(CPyroParticleLibrary::kVersion, 0);
    library.Init(&device);
    CPyroMemoryFileIO io(Write(*FullFile(), 0x28000));
    // The caller owns the file the library returns. Declared last, it is destroyed first, before
    // the stream, the library and the device.
    std::unique_ptr<CPyroFile> file(library.LoadPyroFile(&io));
    file->CreateTextures();
    // Two frames of shape 1 and one of shape 2 make three. Shape 3 is unused, its frame was
    // dropped on loading, and so it adds no texture.
    EXPECT_EQ(3, device.textures);
    auto* texture = static_cast<RecordingTexture*>(file->FindShape(1)->frames[0].texture);
    ASSERT_NE(nullptr, texture);
    EXPECT_EQ(3u, texture->bitmap.width);
    EXPECT_EQ(200, texture->pixels[3]);
    file->DestroyTextures();
    EXPECT_FALSE(file->FindShape(1)->HasTextures());
}

// A length up to 254 takes one byte. From 255 a byte 0xFF announces a u16, and from 0xFFFE a u16
// of 0xFFFF announces a u32 in turn. Length 70000 is 0x11170, stored as FF, FF FF, 70 11 01 00.
TEST(PyroFile, StringLengthsTakeOneTwoOrFourBytes)
{
    struct Case {
        size_t length;
        std::string prefix;
    };
    // The lengths sit on both sides of each change of form. 0xFFFD is the largest u16 length,
    // because the reader takes 0xFFFE as well as 0xFFFF for an announcement. Prefixes with zero
    // bytes are given an explicit size, as a plain literal would end at the first zero.
    const Case cases[] = {
        {0, std::string("\x00", 1)},
        {254, "\xFE"},
        {255, std::string("\xFF\xFF\x00", 3)},
        {0xFFFD, "\xFF\xFD\xFF"},
        {0xFFFE, std::string("\xFF\xFF\xFF\xFE\xFF\x00\x00", 7)},
        {70000, std::string("\xFF\xFF\xFF\x70\x11\x01\x00", 7)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        const std::string text(c.length, 'q');
        CPyroMemoryFileIO out;
        PyroArchive writer(&out, true);
        writer.WriteString(text);
        EXPECT_EQ(c.prefix + text, out.GetBytes());
        CPyroMemoryFileIO in(out.GetBytes());
        PyroArchive reader(&in, false);
        std::string read;
        reader.ReadString(read);
        EXPECT_EQ(text, read);
    }
    // A u16 of 0xFFFE also announces a u32 length.
    CPyroMemoryFileIO in(std::string("\xFF\xFE\xFF\x03\x00\x00\x00" "abc", 10));
    // The ten bytes are the mark FF, the u16 FE FF, the u32 length 3 and the text. The writer uses
    // FF FF for the u16, so this form can be tested only with bytes made by hand.
    PyroArchive reader(&in, false);
    std::string read;
    reader.ReadString(read);
    EXPECT_EQ("abc", read);
}

TEST(PyroFile, HeadersOutsideTheReadVersionsAreRefused)
{
    // The starting file is valid, so each case is refused for the one field that was patched. The
    // ID lies at byte 0 and the version at byte 4; the two bad versions are one below the oldest
    // and one above the newest.
    const std::string good = Write(*FullFile(), 0x26000);
    const struct {
        uint32_t at, value;
        const char* text;
    } cases[] = {
        {0, 0x4F525951, "Invalid .pyro file ID"},
        {4, 0x23FFF, "File was saved using old Pyro editor. Please, update this .pyro file."},
        {4, 0x28001,
         "File was saved using new Pyro editor. Please, make sure your are using SDK from the same distribution."},
    };
    for (const auto& c : cases) {
        std::string bytes = good;
        TestSupport::PatchLittleEndian(bytes, c.at, c.value);
        EXPECT_EQ(c.text, Refusal(bytes));
    }
    // The reader has to end exactly at the last byte, so even one zero too many is refused. The
    // space at the end belongs to the message: a file loaded by its path has its quoted name
    // there.
    EXPECT_EQ("Invalid or corrupted .pyro file ", Refusal(good + '\0'));
}

TEST(PyroFile, EveryTruncationIsRefused)
{
    const std::string bytes = Write(*FullFile(), 0x28000);
    // The whole file must load first. Otherwise every cut below would be refused for a reason that
    // has nothing to do with its length.
    ASSERT_EQ("", Refusal(bytes));
    for (size_t length = 0; length < bytes.size(); ++length)
        EXPECT_NE("", Refusal(bytes.substr(0, length))) << length;
}

TEST(PyroFile, EveryCountBeyondTheBytesLeftIsRefused)
{
    for (int32_t version : {0x24000, 0x28000}) {
        const PyroTools::WrittenEffect written = PyroTools::WritePyroFile(*FullFile(), version);
        // The writer reports where it put each count. Without this check an empty list would let
        // the test pass without trying a single one.
        ASSERT_GT(written.countOffsets.size(), 100u);
        for (uint64_t at : written.countOffsets) {
            // 0xFFFFFFFF is the largest count. 0x10000000 times an element of 16 bytes is 2^32,
            // which wraps to 0 in 32 bits, so a check that multiplies in 32 bits would let it
            // through.
            for (uint32_t value : {0xFFFFFFFFu, 0x10000000u}) {
                // A fresh copy for every try keeps one bad count in the file at a time.
                std::string bytes = written.bytes;
                TestSupport::PatchLittleEndian(bytes, at, value);
                EXPECT_NE("", Refusal(bytes)) << version << " " << at;
            }
        }
    }
}

std::string FileWithChannels(uint32_t channels)
{
    CPyroFile file(nullptr);
    auto object = std::make_unique<CPyroAse::CGeomObject>();
    object->channels.resize(channels);
    file.mesh.objects.push_back(std::move(object));
    return Write(file, 0x28000);
}

TEST(PyroFile, BoundsOfTheMeshLibrary)
{
    EXPECT_EQ("", Refusal(FileWithChannels(128)));
    EXPECT_NE(std::string::npos, Refusal(FileWithChannels(129)).find("129 mapping channels"));

    // Only geometry objects are known.
    std::string typed = FileWithChannels(0);
    const size_t typeAt = 4 + 4 + 4 + 4 + 4;  // magic, version, bitmaps, materials, objects
    TestSupport::PatchLittleEndian(typed, typeAt, 2);
    EXPECT_NE(std::string::npos, Refusal(typed).find("unknown object type 2"));

    // A face naming a vertex the object lacks.
    CPyroFile file(nullptr);
    auto object = std::make_unique<CPyroAse::CGeomObject>();
    object->id = 1;
    // Three floats make one vertex, so 0 is the sole valid index and the face's last corner, 1, is
    // the first one out of range.
    object->vertices = {0, 0, 0};
    object->faces = {0, 0, 1};
    file.mesh.objects.push_back(std::move(object));
    file.mesh.references.resize(1);
    file.mesh.references[0].objectId = 1;
    EXPECT_NE(std::string::npos, Refusal(Write(file, 0x28000)).find("face index 1"));
}

std::string FileNested(uint32_t depth)
{
    CPyroFile file(nullptr);
    auto top = std::make_unique<CPyroParticleEmitterPrototype>();
    // This pointer walks down while top keeps ownership of the chain. FileNested(2) gives the top
    // emitter, its child and that one's child: three emitters, the last without layers.
    CPyroParticleEmitterPrototype* at = top.get();
    for (uint32_t i = 0; i < depth; ++i) {
        at->layers.push_back(std::make_unique<CPyroParticleLayerPrototype>());
        at->layers[0]->children.push_back(std::make_unique<CPyroParticleEmitterPrototype>());
        at = at->layers[0]->children[0].get();
    }
    file.emitters.push_back(std::move(top));
    return Write(file, 0x28000);
}

// `top` emitters of the file, the first holding `children` child emitters in
// its one layer.
std::string FileOfEmitters(uint32_t top, uint32_t children)
{
    CPyroFile file(nullptr);
    for (uint32_t i = 0; i < top; ++i) file.emitters.push_back(std::make_unique<CPyroParticleEmitterPrototype>());
    // The first emitter gets the layer, so top must be at least 1. The file then holds top +
    // children emitters in all.
    file.emitters[0]->layers.push_back(std::make_unique<CPyroParticleLayerPrototype>());
    for (uint32_t i = 0; i < children; ++i)
        file.emitters[0]->layers[0]->children.push_back(std::make_unique<CPyroParticleEmitterPrototype>());
    return Write(file, 0x28000);
}

// Every emitter record runs as an emitter of its own, so files are refused
// whole past a depth and a count of records, children included.
TEST(PyroFile, ChildEmittersNestOnlySoDeepAndSoMany)
{
    // The limits come from the classes, but the expected messages spell out 8 and 256. Changing
    // either constant means changing the texts below too.
    const uint32_t deepest = CPyroParticleEmitterPrototype::kMaxNesting;
    const uint32_t most = CPyroFile::kMaxEmitters;
    // Both sides of each limit are tried. One top emitter with 255 children makes 256 and loads;
    // with 256 children, or two top emitters with 255, the sum is 257 and is refused. The too deep
    // file has ten emitters, so depth alone stops it.
    const struct {
        std::string bytes;
        const char* refusal;  // "" when the file loads
    } cases[] = {
        {FileNested(deepest), ""},
        {FileNested(deepest + 1), "nest deeper than 8"},
        {FileOfEmitters(1, most - 1), ""},
        {FileOfEmitters(most, 0), ""},
        {FileOfEmitters(1, most), "more than 256 emitters"},
        {FileOfEmitters(2, most - 1), "more than 256 emitters"},
        {FileOfEmitters(most + 1, 0), "more than 256 emitters"},
    };
    for (const auto& c : cases) {
        const std::string refusal = Refusal(c.bytes);
        // An empty expectation needs its own branch: searching for "" succeeds in any text, so a
        // file refused by mistake would pass.
        if (*c.refusal == '\0')
            EXPECT_EQ("", refusal);
        else
            EXPECT_NE(std::string::npos, refusal.find(c.refusal)) << refusal;
    }
}

// One emitter whose one layer draws shape 1, "dot", of these frames.
std::string FileWithPictures(std::vector<std::vector<uint8_t>> pictures)
{
    CPyroFile file(nullptr);
    file.shapes.push_back(PictureShape("dot", 1, std::move(pictures)));
    auto emitter = std::make_unique<CPyroParticleEmitterPrototype>();
    emitter->layers.push_back(std::make_unique<CPyroParticleLayerPrototype>());
    // The layer makes the shape count as used. Without this link the frames would be dropped on
    // loading and no bad picture would ever reach the decoder.
    emitter->layers[0]->hasShape = true;
    emitter->layers[0]->shapeId = 1;
    file.emitters.push_back(std::move(emitter));
    return Write(file, 0x28000);
}

std::string FileWithPicture(std::vector<uint8_t> picture)
{
    return FileWithPictures({std::move(picture)});
}

TEST(PyroFile, PicturesOfUsedShapesAreCheckedBeforeDecoding)
{
    // A TGA header asking for 40000 x 1 pixels, with four bytes of them.
    std::vector<uint8_t> wide = GradientPicture(1, 1);
    // A TGA header keeps its width as a little-endian u16 in bytes 12 and 13. 40000 is 0x9C40, so
    // the bytes are 0x40 and 0x9C; the height stays 1.
    wide[12] = 40000 & 0xFF;
    wide[13] = 40000 >> 8;
    EXPECT_NE(std::string::npos, Refusal(FileWithPicture(wide)).find("40000 x 1"));

    // All but the empty case begin with the mark of a real format, so they get past recognition
    // and have to fail on the missing rest. The refusal must name the shape and the frame.
    const std::vector<uint8_t> cases[] = {
        {},                                              // empty
        {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A},   // a PNG cut after its mark
        {0xFF, 0xD8, 0xFF},                              // a JPEG cut short
        {'B', 'M', 1, 2, 3},                             // a BMP cut short
        {0xFF, 0x4F, 0xFF, 0x51, 0, 0},                  // a JPEG 2000 codestream cut short
    };
    for (const auto& picture : cases) {
        const std::string refusal = Refusal(FileWithPicture(picture));
        EXPECT_NE(std::string::npos, refusal.find("shape 'dot' frame 0")) << refusal;
    }
    EXPECT_EQ("", Refusal(FileWithPicture(GradientPicture(2, 3))));

    // 4096 x 4096 run-length TGAs of one colour: 37 KB each in the file,
    // 64 MB each decoded; the second passes the file's budget.
    TestSupport::ByteWriter header;
    // The 18-byte header says type 10, run-length true colour, 4096 x 4096, 32 bits with 8 of
    // alpha.
    header.U8(0).U8(0).U8(10).Zeros(9).U16(4096).U16(4096).U8(32).U8(8);
    std::string tga = header.data;
    // A packet byte of 0xFF repeats the next four-byte colour 128 times. 4096 * 4096 / 128 is
    // 131072 packets, 32 to a row, so no run crosses the end of a row.
    for (uint32_t packet = 0; packet < 4096u * 4096u / 128u; ++packet) tga += std::string("\xFF\x01\x02\x03\x04", 5);
    const std::vector<uint8_t> big(tga.begin(), tga.end());
    // Frames count from zero. The first picture fits the budget alone, so the refusal has to name
    // frame 1: the sum is limited, not just the single picture.
    EXPECT_NE(std::string::npos, Refusal(FileWithPictures({big, big})).find("frame 1 passes the file's budget"));
}

// Frames may be JPEG 2000 codestreams: this one, made losslessly by
// OpenJPEG's encoder, is 3 x 2 pixels whose (x, y) is (100x, 200y, 7, 200).
TEST(PyroFile, JpegTwoThousandFramesAreDecoded)
{
    const char kCodestream[] =
        "\xFF\x4F\xFF\x51\x00\x32\x00\x00\x00\x00\x00\x03\x00\x00\x00\x02\x00\x00\x00\x00\x00\x00\x00\x00"
        "\x00\x00\x00\x03\x00\x00\x00\x02\x00\x00\x00\x00\x00\x00\x00\x00\x00\x04\x07\x01\x01\x07\x01\x01"
        "\x07\x01\x01\x07\x01\x01\xFF\x52\x00\x0C\x00\x00\x00\x01\x00\x00\x04\x04\x00\x01\xFF\x5C\x00\x04"
        "\x40\x40\xFF\x64\x00\x25\x00\x01\x43\x72\x65\x61\x74\x65\x64\x20\x62\x79\x20\x4F\x70\x65\x6E\x4A"
        "\x50\x45\x47\x20\x76\x65\x72\x73\x69\x6F\x6E\x20\x32\x2E\x35\x2E\x30\xFF\x90\x00\x0A\x00\x00\x00"
        "\x00\x00\x30\x00\x01\xFF\x93\xDF\x80\x30\x09\x26\xE1\x10\xC8\x6C\xDF\x80\x28\x06\x80\xBF\xC5\x7F"
        "\xCF\xB4\x18\x08\x90\x58\x5E\x90\x01\xCF\xB4\x14\x01\xD5\xBA\xD3\xA6\xFF\xD9";
    // The length comes from the array because the data contains zero bytes; the 1 taken off is the
    // literal's own terminator.
    const std::vector<uint8_t> codestream(kCodestream, kCodestream + sizeof kCodestream - 1);
    const auto file = Load(FileWithPicture(codestream));
    const CPyroShapeFrame& frame = file->FindShape(1)->frames.at(0);
    ASSERT_EQ(3u, frame.width);
    ASSERT_EQ(2u, frame.height);
    // Exact equality is fair because the encoding is lossless. Rows run top-down, so the fourth
    // pixel is (0, 1) with the bytes 0, 200, 7, 200.
    EXPECT_EQ((std::vector<uint8_t>{0, 0, 7, 200, 100, 0, 7, 200, 200, 0, 7, 200, 0, 200, 7, 200, 100, 200, 7, 200,
                                    200, 200, 7, 200}),
              frame.pixels);
}


// One emitter whose layer draws a shape whose one frame is the picture file
// `source` beside the effect.
std::string EffectWithPictureBeside(const std::string& source)
{
    auto shape = PictureShape("dot", 1, {GradientPicture(4, 2)});
    // The picture given above stays in memory only. With this flag the effect stores the name, so
    // the test has to supply the picture file itself.
    shape->flags = CPyroParticleShape::kFramesOutsideFile;
    shape->sourceName = source;
    auto layer = std::make_unique<CPyroParticleLayerPrototype>();
    layer->name = "layer";
    return OneLayerEffect(std::move(layer), std::move(shape));
}

// An effect opened by its path with the C library: a shape whose frames lie
// outside the file takes the picture beside it; the same bytes read without
// a path have no folder to look in.
TEST(PyroFileFromPath, AShapeTakesItsFramePictureFromBesideTheEffect)
{
    TestSupport::TempDir dir;
    const std::string bytes = EffectWithPictureBeside("dot.tga");
    dir.Write("fx/effect.pyro", bytes);
    const std::vector<uint8_t> picture = GradientPicture(4, 2);
    dir.Write("fx/dot.tga", std::string(picture.begin(), picture.end()));

    RecordingDevice device;
    CPyroParticleLibrary library(CPyroParticleLibrary::kVersion, 0);
    library.Init(&device);
    std::unique_ptr<CPyroFile> file(library.LoadPyroFileFromPath(dir.Path() + "/fx/effect.pyro"));
    ASSERT_EQ(1u, file->shapes.size());
    const CPyroParticleShape& shape = *file->shapes[0];
    ASSERT_EQ(1u, shape.frames.size());
    // The frame keeps the picture file's bytes unchanged beside the decoded pixels.
    EXPECT_EQ(picture, shape.frames[0].picture);
    EXPECT_EQ(4u, shape.frames[0].width);
    EXPECT_EQ(2u, shape.frames[0].height);
    EXPECT_EQ(1.0f, shape.frames[0].scale[0]);
    // Written again, the file still names its picture and holds none.
    EXPECT_TRUE(bytes == Write(*file, CPyroFile::kNewestVersion));
    file->CreateTextures();
    EXPECT_EQ(1, device.textures);
    file->DestroyTextures();

    EXPECT_TRUE(Load(bytes)->shapes[0]->frames.empty());
    library.Done();
}

TEST(PyroFileFromPath, WhatCannotBeReadIsRefusedWithTheFilesName)
{
    TestSupport::TempDir dir;
    const std::string root = dir.Path() + "/";
    const std::vector<uint8_t> picture = GradientPicture(4, 2);
    dir.Write("fx/dot.tga", std::string(picture.begin(), picture.end()));
    // This picture exists, so the case that names it is refused for the folder in the name and not
    // for a missing file.
    dir.Write("fx/other/dot.tga", std::string(picture.begin(), picture.end()));
    dir.Write("fx/empty.tga", "");
    struct Case {
        const char* what;
        std::string bytes;  // none: no effect file at all
        std::string refusal;
    };
    const Case cases[] = {
        {"no file", "", "Unable to open .pyro file '" + root + "fx/effect.pyro'"},
        {"a byte after the trailer", EffectWithPictureBeside("dot.tga") + "x",
         "Invalid or corrupted .pyro file '" + root + "fx/effect.pyro'"},
        {"the picture missing", EffectWithPictureBeside("gone.tga"),
         "Invalid or corrupted .pyro file: shape 'dot': its frame picture '" + root + "fx/gone.tga' is missing"},
        {"the picture empty", EffectWithPictureBeside("empty.tga"),
         "Invalid or corrupted .pyro file: shape 'dot': its frame picture '" + root +
             "fx/empty.tga' is empty, unreadable or too large"},
        {"a picture in another folder", EffectWithPictureBeside("other/dot.tga"),
         "Invalid or corrupted .pyro file: shape 'dot' takes its frames from 'other/dot.tga', which is not a file "
         "name beside the effect"},
        {"a picture above the effect", EffectWithPictureBeside(".."),
         "Invalid or corrupted .pyro file: shape 'dot' takes its frames from '..', which is not a file name beside "
         "the effect"},
    };
    RecordingDevice device;
    CPyroParticleLibrary library(CPyroParticleLibrary::kVersion, 0);
    library.Init(&device);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case writes to the same path, so the file of the case before has to go first. The
        // "no file" case depends on it. A failed removal is ignored, as there may be nothing to
        // remove yet.
        std::remove((root + "fx/effect.pyro").c_str());
        if (!c.bytes.empty()) dir.Write("fx/effect.pyro", c.bytes);
        try {
            // Deleting the result keeps an unexpected success from leaking the file; the failure
            // is then recorded and the loop goes on.
            delete library.LoadPyroFileFromPath(root + "fx/effect.pyro");
            ADD_FAILURE() << "loaded";
        } catch (const CPyroException& e) {
            // The whole message is compared, path included, so a change of wording in the library
            // has to be repeated in the table.
            EXPECT_EQ(c.refusal, e.what());
        }
    }
    library.Done();
}

}  // namespace
}  // namespace PyroKitTests
