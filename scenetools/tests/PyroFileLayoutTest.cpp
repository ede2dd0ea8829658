// An effect file laid out by hand, field after field, with a different number
// in every place: read, each number must land in the field of its place. The
// writer shares its layout with the reader, so files it writes cannot show two
// fields that both put in the wrong order.

#include "PyroKitFixtures.h"

#include "tools/testsupport/ByteWriter.h"

#include <gtest/gtest.h>

namespace PyroKitTests {
namespace {

using TestSupport::ByteWriter;

// A text of the file: its length in one byte, no terminator.
void Text(ByteWriter& w, const std::string& text) { w.U8(static_cast<uint32_t>(text.size())).Raw(text); }

// A curve of one key whose value (the key's second field) marks its place.
void Curve(ByteWriter& w, float marker) { w.U32(1).F32(0.0f).F32(marker).Zeros(5 * 4).U32(0); }

// Writes one-key curves with rising markers: first 117 and count 3 give 117, 118 and 119.
// ExpectMarkers takes the same first and count to check them.
void Curves(ByteWriter& w, float first, int count)
{
    for (int i = 0; i < count; ++i) Curve(w, first + static_cast<float>(i));
}

// The markers are small whole numbers, which a float holds exactly, so they can be compared
// without a tolerance.
void ExpectMarkers(const CPyroCurve* curves, float first, int count, const char* what)
{
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(std::string(what) + " " + std::to_string(i));
        // Guards the keys[0] below. A failure here leaves this helper only; the calling test goes
        // on to its next check.
        ASSERT_EQ(1u, curves[i].keys.size());
        EXPECT_EQ(first + static_cast<float>(i), curves[i].keys[0].GetValue());
    }
}

void U32s(ByteWriter& w, uint32_t first, int count)
{
    for (int i = 0; i < count; ++i) w.U32(first + static_cast<uint32_t>(i));
}

// The order of the calls is the file layout, so none may be moved or dropped without shifting what
// follows. The layer's curve markers run from 101 to 142 without a gap or repeat, so a curve read
// into the wrong field shows which one it was.
void Layer(ByteWriter& w)
{
    w.U32(1).U32(41);  // has a shape: shape 41
    Text(w, "l");
    // A flag, the two blend factors, a pair of flags and the options. The pair is 0 then 1 so that
    // swapping its two flags would be noticed.
    w.U32(1).U32(701).U32(702).U32(0).U32(1).U32(703);
    // A table of one entry: the count, the entry's five numbers 711 to 715, then the table's own
    // number and flag.
    w.U32(1);
    U32s(w, 711, 5);
    w.U32(716).U32(1);
    Curves(w, 101, 16);
    Curves(w, 117, 3);
    Curves(w, 120, 7);
    Curve(w, 127);
    w.U32(704).U32(1);
    Curves(w, 128, 3);
    w.U32(0);  // no child emitters
    U32s(w, 721, 4);
    Curves(w, 131, 9);
    // The second table has one entry: reference key 31, amount 5, a number and a flag. The key
    // must match the reference written in the mesh library, because the reader turns it into a
    // pointer.
    w.U32(1).U32(31).U32(5).U32(731).U32(1);
    w.U32(1).U32(741);
    Curves(w, 140, 3);
    w.U32(751).U32(752);
}

// The layers stand in the middle of the emitter, ahead of its name and colour, so a layer read too
// long or too short spoils every emitter field after it.
void Emitter(ByteWriter& w)
{
    Curves(w, 1, 16);
    w.U32(501).U32(502);
    Curve(w, 18);
    w.U32(1);
    Layer(w);
    Text(w, "e");
    w.F32(0.1f).F32(0.2f).F32(0.3f).F32(0.4f);
    w.U32(1).U32(601).U32(602).U32(0).U32(1).U32(603).U32(604);
    Curves(w, 27, 3);
    w.U32(605).U32(606);
}

std::string HandMadeFile()
{
    ByteWriter w;
    w.U32(0x4F525950).I32(0x28000);
    // Mesh library: a bitmap, a material with a map of it, an object of that
    // material and a reference to the object.
    w.U32(1).U32(7);
    Text(w, "b");
    w.U32(0);
    w.U32(1).U32(11);
    // The run 101 to 113 is found again with its last number at values[13], so it starts at index
    // 1 of the material's values.
    U32s(w, 101, 13);
    w.U32(1);
    U32s(w, 201, 5);
    // 7 is the id of the bitmap above, which the map is to point at; 206 follows the map and
    // belongs to the material.
    w.U32(7).U32(206);
    w.U32(1).U32(1).U32(21);
    Text(w, "o");
    for (int i = 1; i <= 12; ++i) w.F32(static_cast<float>(i));
    // The count is in vertices, not floats: three vertices take the nine coordinates 20 to 28.
    w.U32(3);
    for (int i = 0; i < 9; ++i) w.F32(static_cast<float>(20 + i));
    w.U32(1).U32(0).U32(1).U32(2);
    // One texture channel of three vertices with two coordinates each, 40 to 45. Its face is
    // written as 2, 1, 0, the reverse of the object's, so the two index lists cannot be mistaken
    // for each other.
    w.U32(1).U32(3);
    for (int i = 0; i < 6; ++i) w.F32(static_cast<float>(40 + i));
    w.U32(1).U32(2).U32(1).U32(0);
    // The object names its material by id, and the reference after it names the object by its id,
    // 21. Both ids have to be those written above.
    w.U32(11);
    w.U32(1).U32(31).U32(21);
    U32s(w, 301, 3);
    // A shape without frames, in the newest layout.
    w.U32(1);
    Text(w, "s");
    // The shape's three options take one byte each, unlike the four-byte flags of the emitter and
    // the layer.
    w.U32(41).U32(0).U32(0).U32(401).U32(402).U8(1).U8(0).U8(1);
    w.U32(1);
    Emitter(w);
    U32s(w, 901, 13);
    return w.data;
}

}  // namespace

TEST(PyroFileLayout, EveryFieldOfAHandMadeFileLandsInItsPlace)
{
    const std::unique_ptr<CPyroFile> file = Load(HandMadeFile());
    const CPyroAse& mesh = file->mesh;

    ASSERT_EQ(1u, mesh.bitmaps.size());
    EXPECT_EQ(7u, mesh.bitmaps[0].id);
    EXPECT_EQ("b", mesh.bitmaps[0].name);
    ASSERT_EQ(1u, mesh.materials.size());
    const CPyroAse::CMaterial& material = mesh.materials[0];
    EXPECT_EQ(11u, material.GetId());
    EXPECT_EQ(113u, material.values[13]);
    EXPECT_TRUE(material.hasMap);
    EXPECT_EQ(201u, material.map.values[0]);
    EXPECT_EQ(205u, material.map.values[4]);
    // Links are checked by address: the reader must have found the very bitmap held in the mesh,
    // not an equal one. The object's material and the reference's object are checked the same way.
    EXPECT_EQ(&mesh.bitmaps[0], material.map.bitmap);
    EXPECT_EQ(206u, material.extra);

    ASSERT_EQ(1u, mesh.objects.size());
    // The cast is unchecked and relies on the file's one object being a geometry object.
    const auto& object = static_cast<const CPyroAse::CGeomObject&>(*mesh.objects[0]);
    EXPECT_EQ(21u, object.id);
    EXPECT_EQ("o", object.name);
    EXPECT_EQ(1.0f, object.transform[0]);
    EXPECT_EQ(12.0f, object.transform[11]);
    ASSERT_EQ(9u, object.vertices.size());
    EXPECT_EQ(28.0f, object.vertices[8]);
    EXPECT_EQ((std::vector<uint32_t>{0, 1, 2}), object.faces);
    ASSERT_EQ(1u, object.channels.size());
    EXPECT_EQ(45.0f, object.channels[0].textureVertices[5]);
    EXPECT_EQ((std::vector<uint32_t>{2, 1, 0}), object.channels[0].textureFaces);
    EXPECT_EQ(&material, object.material);
    ASSERT_EQ(1u, mesh.references.size());
    EXPECT_EQ(31u, mesh.references[0].key);
    EXPECT_EQ(mesh.objects[0].get(), mesh.references[0].object);
    EXPECT_EQ(303u, mesh.references[0].values[2]);

    ASSERT_EQ(1u, file->shapes.size());
    const CPyroParticleShape& shape = *file->shapes[0];
    EXPECT_EQ("s", shape.name);
    EXPECT_EQ(41u, shape.id);
    EXPECT_EQ(401u, shape.values[0]);
    EXPECT_EQ(402u, shape.values[1]);
    EXPECT_TRUE(shape.options[0]);
    EXPECT_FALSE(shape.options[1]);
    EXPECT_TRUE(shape.lastOption);

    ASSERT_EQ(1u, file->emitters.size());
    const CPyroParticleEmitterPrototype& emitter = *file->emitters[0];
    ExpectMarkers(emitter.curves, 1, 16, "emitter curve");
    EXPECT_EQ(501u, emitter.values17[0]);
    EXPECT_EQ(502u, emitter.values17[1]);
    ExpectMarkers(&emitter.curve18, 18, 1, "emitter curve 18");
    EXPECT_EQ("e", emitter.name);
    // Exact comparison works for 0.1 too, as the same float was written and read back bit for bit.
    EXPECT_EQ(0.1f, emitter.colour[0]);
    EXPECT_EQ(0.4f, emitter.colour[3]);
    EXPECT_TRUE(emitter.flag22);
    EXPECT_EQ(601u, emitter.values23[0]);
    EXPECT_EQ(602u, emitter.values23[1]);
    EXPECT_FALSE(emitter.flags24[0]);
    EXPECT_TRUE(emitter.flags24[1]);
    EXPECT_EQ(603u, emitter.value25);
    EXPECT_EQ(604u, emitter.flags26);
    ExpectMarkers(emitter.curves27, 27, 3, "emitter curve 27");
    EXPECT_EQ(605u, emitter.values28[0]);
    EXPECT_EQ(606u, emitter.values28[1]);

    ASSERT_EQ(1u, emitter.layers.size());
    const CPyroParticleLayerPrototype& layer = *emitter.layers[0];
    // The layer stored the shape's id, 41; after loading it points at the shape itself.
    EXPECT_EQ(&shape, layer.shape);
    EXPECT_EQ("l", layer.name);
    EXPECT_TRUE(layer.flag3);
    EXPECT_EQ(701, layer.blendSource);
    EXPECT_EQ(702, layer.blendDestination);
    EXPECT_FALSE(layer.flags5[0]);
    EXPECT_TRUE(layer.flags5[1]);
    EXPECT_EQ(703u, layer.options);
    ASSERT_EQ(1u, layer.table7.entries.size());
    EXPECT_EQ(711u, layer.table7.entries[0].values[0]);
    EXPECT_EQ(715u, layer.table7.entries[0].values[4]);
    EXPECT_EQ(716u, layer.table7.value);
    EXPECT_TRUE(layer.table7.flag);
    ExpectMarkers(layer.birthCurves, 101, 16, "layer curve 8");
    ExpectMarkers(layer.curves9, 117, 3, "layer curve 9");
    ExpectMarkers(layer.lifeCurves, 120, 7, "layer curve 10");
    ExpectMarkers(&layer.curve11, 127, 1, "layer curve 11");
    EXPECT_EQ(704u, layer.value12);
    EXPECT_TRUE(layer.flag12);
    ExpectMarkers(layer.curves13, 128, 3, "layer curve 13");
    EXPECT_TRUE(layer.children.empty());
    EXPECT_EQ(721u, layer.values15[0]);
    EXPECT_EQ(724u, layer.values15[3]);
    ExpectMarkers(layer.curves16, 131, 9, "layer curve 16");
    ASSERT_EQ(1u, layer.table17.entries.size());
    EXPECT_EQ(&mesh.references[0], layer.table17.entries[0].reference);
    EXPECT_EQ(5u, layer.table17.entries[0].amount);
    EXPECT_EQ(731u, layer.table17.entries[0].value);
    EXPECT_TRUE(layer.table17.entries[0].flag);
    // The total is not in the file. It comes from the entries' amounts, here the single 5.
    EXPECT_EQ(5u, layer.table17.totalAmount);
    EXPECT_TRUE(layer.flag18);
    EXPECT_EQ(741u, layer.value18);
    ExpectMarkers(layer.curves19, 140, 3, "layer curve 19");
    EXPECT_EQ(751u, layer.values20[0]);
    EXPECT_EQ(752u, layer.values20[1]);

    // The trailer comes last, so 901 in its first place also shows that the fields before it took
    // up the right number of bytes.
    EXPECT_EQ(901u, file->trailer[0]);
    EXPECT_EQ(913u, file->trailer[12]);
}

}  // namespace PyroKitTests
