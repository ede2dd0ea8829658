/*
 * Builds material files byte by byte, stores them in a DataFolder and checks what ShaderDescriptor
 * makes of them. Srf turns LayerRecords into the bytes of a file and can skew its length or layer
 * count, so the same helper serves the good case and most damaged ones. ReadError turns the
 * exception of a failed read into text that can be compared. The last test needs no file: it adds
 * layers in code and asks for the names of their frames.
 */
#include "engine/graphics/ShaderDescriptor.h"

#include "engine/core/Error.h"
#include "engine/graphics/DefaultShaderDescriptor.h"
#include "tools/testsupport/engine/TextureTestFiles.h"

#include <gtest/gtest.h>

using namespace Kestrix;
using namespace TextureTests;

namespace {

// The fields stand in the order Srf writes them: one byte, three 32-bit numbers, a 16-bit frame
// count, a float, a 32-bit wrap and the path.
struct LayerRecord {
    bool mipMap;
    uint32_t kind, columns, rows;
    uint16_t frames;
    float speed;
    uint32_t wrap;
    std::string path;
};

std::string Srf(const std::vector<LayerRecord>& layers, uint32_t version = 302, int lengthSkew = 0,
                int countSkew = 0) {
    Bytes body;
    // The two leading bytes are read back as filter and alphaBlend, then 4 and 5 as srcBlend and
    // destBlend. A countSkew of 1 claims one layer more than the loop writes.
    body.U8(1).U8(1).U32(4).U32(5).U32(uint32_t(int(layers.size()) + countSkew));
    for (const LayerRecord& l : layers)
        body.U8(l.mipMap).U32(l.kind).U32(l.columns).U32(l.rows).U16(l.frames).F32(l.speed).U32(l.wrap).Short(l.path);
    Bytes file;
    // The length counts the whole file, itself included: 4 bytes for it, 5 for the tag and 4 for
    // the version make the 13 added to the body.
    file.U32(uint32_t(13 + body.data.size() + lengthSkew)).Raw("KXSRF").U32(version).Raw(body.data);
    return file.data;
}

// The first path is a bare name and takes the folder of the material; the second already has a
// folder and stays as written.
const std::vector<LayerRecord> kLayers = {
    {true, 1, 4, 2, 8, 12.5f, 0, "button.png"},
    {false, 2, 1, 1, 3, 2.0f, 1, "textures\\anim0000"},
};

// An empty result means that the descriptor was read without an Error.
std::wstring ReadError(const std::string& path) {
    try {
        ShaderDescriptor descriptor(path);
    } catch (const Error& error) {
        return error.GetMessage();
    }
    return L"";
}

}  // namespace

TEST(ShaderDescriptorTest, ReadsAFileAndResolvesRelativePaths) {
    DataFolder folder;
    folder.Write("data/ui/main.srf", Srf(kLayers));
    ShaderDescriptor descriptor("data\\ui\\main.srf");
    EXPECT_TRUE(descriptor.filter);
    EXPECT_TRUE(descriptor.alphaBlend);
    EXPECT_EQ(descriptor.srcBlend, 4u);
    EXPECT_EQ(descriptor.destBlend, 5u);
    ASSERT_EQ(descriptor.layers.size(), 2u);
    const ShaderLayer& atlas = *descriptor.layers[0];
    EXPECT_TRUE(atlas.mipMap);
    EXPECT_EQ(atlas.kind, 1u);
    EXPECT_EQ(atlas.columns, 4u);
    EXPECT_EQ(atlas.rows, 2u);
    EXPECT_EQ(atlas.frameCount, 8);
    EXPECT_FLOAT_EQ(atlas.speed, 12.5f);
    EXPECT_EQ(atlas.wrap, 0u);
    EXPECT_EQ(atlas.path, "data\\ui\\button.png");
    EXPECT_EQ(descriptor.layers[1]->path, "textures\\anim0000");

    ShaderDescriptor copy(descriptor);
    ASSERT_EQ(copy.layers.size(), 2u);
    // The copy has layer objects of its own, so changing one descriptor's layer leaves the other's
    // alone.
    EXPECT_NE(copy.layers[0].get(), descriptor.layers[0].get());
    EXPECT_EQ(copy.layers[0]->path, atlas.path);

    // A material named with forward slashes still lends its folder.
    ShaderDescriptor slashed("data/ui/main.srf");
    ASSERT_EQ(slashed.layers.size(), 2u);
    // The folder keeps its own slash, and a backslash joins it to the file name.
    EXPECT_EQ(slashed.layers[0]->path, "data/ui\\button.png");
    EXPECT_EQ(slashed.layers[1]->path, "textures\\anim0000");
}

TEST(ShaderDescriptorTest, DamagedFilesRaiseAnError) {
    LayerRecord longPath = kLayers[0];
    std::string cut = Srf(kLayers);
    cut.resize(cut.size() - 3);
    // The length is corrected to the shortened size, so the failure comes from reading the path
    // and not from the length check. Setting one byte is enough because the file is under 256
    // bytes.
    cut[0] = char(cut.size());
    struct Case {
        const char* what;
        std::string bytes;
        // A part of the expected message. The path shows forward slashes although ReadError is
        // given backslashes.
        const wchar_t* message;
    } cases[] = {
        {"length one short", Srf(kLayers, 302, -1), L"Incorrect 'data/m.srf' file format"},
        {"wrong version", Srf(kLayers, 301), L"Incorrect 'data/m.srf' format version, current is 302"},
        {"more layers than bytes", Srf(kLayers, 302, 0, 1), L"data/m.srf"},
        {"huge layer count", Srf(kLayers, 302, 0, 1000000), L"Incorrect 'data/m.srf' file format"},
        {"last path cut short", cut, L"data/m.srf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case starts the error count from zero, so exactly one logged error
        // belongs to this case.
        DataFolder folder;
        folder.Write("data/m.srf", c.bytes);
        const std::wstring message = ReadError("data\\m.srf");
        EXPECT_NE(message.find(c.message), std::wstring::npos) << std::string(message.begin(), message.end());
        EXPECT_EQ(folder.Count(MessageError), 1u);
    }
    DataFolder folder;
    EXPECT_NE(ReadError("data\\missing.srf"), L"");
}

TEST(ShaderDescriptorTest, LayersBuiltInCode) {
    ShaderDescriptor descriptor;
    EXPECT_EQ(descriptor.AddLayer("a", true, true), 0u);
    EXPECT_EQ(descriptor.AddAtlasLayer(Point(4, 2), "b", 8, 10.0f, false, false), 1u);
    EXPECT_EQ(descriptor.AddFrameSequenceLayer("anim0000", 20, 5.0f, false, true), 2u);
    const ShaderLayer& plain = *descriptor.layers[0];
    EXPECT_EQ(plain.kind, 0u);
    EXPECT_EQ(plain.columns, 1u);
    EXPECT_EQ(plain.frameCount, 1);
    EXPECT_EQ(plain.wrap, 0u);
    EXPECT_EQ(descriptor.layers[1]->columns, 4u);
    EXPECT_EQ(descriptor.layers[1]->wrap, 1u);
    EXPECT_EQ(descriptor.layers[2]->kind, 2u);

    // The digits overwrite the end of the name: 12 turns anim0000 into anim0012, and eight digits
    // replace all eight characters. Nine digits do not fit, so the name stays unnumbered.
    struct Case {
        uint32_t layer, frame;
        const char* expected;
    } cases[] = {
        {2, 12, "anim0012"}, {2, 0, "anim0000"}, {2, 123456789, "anim0000"}, {2, 12345678, "12345678"},
        {0, 12, "a"},  // only frame sequences are numbered
        {7, 1, ""},
    };
    for (const Case& c : cases) {
        // The old text must be gone afterwards, even for layer 7, which does not exist and gives
        // an empty name.
        std::string name = "stale";
        descriptor.GetFrameFileName(name, c.layer, c.frame);
        EXPECT_EQ(name, c.expected) << c.layer << " " << c.frame;
    }
    descriptor.ClearLayers();
    EXPECT_TRUE(descriptor.layers.empty());

    EXPECT_TRUE(DefaultShaderDescriptor.filter);
    EXPECT_FALSE(DefaultShaderDescriptor.alphaBlend);
    EXPECT_TRUE(DefaultShaderDescriptor.layers.empty());
}
