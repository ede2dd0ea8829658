/*
 * Builds texture packs as bytes in several format versions, writes them through a headless engine
 * and checks what TexturePack makes of them. Contents are compared as text: Describe flattens a
 * loaded pack into a string, and ErrorOf turns a refused load into its message. Each test creates
 * the engine first, because its Write both stores the file and returns the name that the pack is
 * then loaded by. Damaged input is made by patching or cutting bytes that load when left whole.
 */
#include "gametools/TexturePack.h"

#include "tools/testsupport/gametools/PackFile.h"

#include "engine/core/Error.h"
#include "engine/core/MessageManager.h"
#include "tools/testsupport/ByteWriter.h"
#include "tools/testsupport/engine/HeadlessEngine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace GameTools;
using TestSupport::ByteWriter;
using TestSupport::HeadlessEngine;

namespace {

using PackTests::FrameData;
using PackTests::LayerData;
using PackTests::PackBytes;

// Everything a pack holds, as text, so two packs compare in one line.
std::string Describe(const TexturePack& pack) {
    std::ostringstream out;
    // Layers come out in name order, not file order: the expected texts put dome before gear
    // although kRich lists gear first. Frames keep their file order.
    for (const auto& [name, layer] : pack.GetLayers()) {
        out << name << " rate " << layer->frame_rate << ":";
        for (const auto& f : layer->frames) {
            out << " [" << f->texture_index << " " << f->u_min << "," << f->v_min << "-" << f->u_max << "," << f->v_max
                << (f->rotated ? " rotated" : "") << " at " << f->offset.x << "," << f->offset.y << " mask "
                << f->mask_width << "x" << f->mask_height;
            for (uint8_t b : f->mask) out << " " << int(b);
            out << "]";
        }
        out << "\n";
    }
    return out.str();
}

// A successful load gives the marker text instead of an empty string, so acceptance and refusal
// compare the same way. Only Kestrix::Error is caught; another exception type escapes and fails
// the calling test.
std::string ErrorOf(const std::string& name) {
    try {
        TexturePack pack(name, false);
    } catch (const Kestrix::Error& e) {
        return Kestrix::ToNarrow(e.GetMessage());
    }
    return "(loaded)";
}

// Holds no rates, masks or rotation, so that all four versions can give the same text. The index
// -1 checks that a negative texture index survives loading.
const std::vector<LayerData> kPlain = {
    {"stars", 0, {{2, 0.f, 0.5f, 0.25f, 1.f, false, -3.f, 4.5f, 0, 0, {}}, {0, 0.5f, 0.f, 1.f, 0.5f, false, 0.f, 0.f, 0, 0, {}}}},
    {"lens", 0, {{-1, 0.f, 0.f, 0.f, 0.f, false, 1.f, 1.f, 0, 0, {}}}},
};

// Mask bits are packed without padding between rows: 10 x 4 is 40 bits in 5 bytes, and 3 x 3 is 9
// bits in 2 bytes.
const std::vector<LayerData> kRich = {
    {"gear", 12.5f, {{1, 0.f, 0.f, 0.5f, 0.5f, true, 2.f, 3.f, 10, 4, {0xFF, 0x0F, 0xF0, 0x01, 0x80}},
                     {1, 0.5f, 0.f, 1.f, 0.5f, false, 0.f, 0.f, 3, 3, {0x55, 0x01}}}},
    {"dome", 0.f, {{0, 0.f, 0.f, 1.f, 1.f, false, 0.f, 0.f, 0, 0, {}}}},
};

}  // namespace

TEST(TexturePackTest, EveryVersionReadsTheSameContent) {
    HeadlessEngine engine;
    std::string first;
    for (int32_t version : {101, 102, 103, 104}) {
        SCOPED_TRACE(version);
        TexturePack pack(engine.Write("packs/plain.gftpf", PackBytes(version, kPlain)), false);
        EXPECT_EQ(pack.GetName(), "packs/plain.gftpf");
        if (first.empty()) first = Describe(pack);
        EXPECT_EQ(Describe(pack), first);
    }
    EXPECT_EQ(first,
              "lens rate 0: [-1 0,0-0,0 at 1,1 mask 0x0]\n"
              "stars rate 0: [2 0,0.5-0.25,1 at -3,4.5 mask 0x0] [0 0.5,0-1,0.5 at 0,0 mask 0x0]\n");

    // Rates, masks and rotation, with a rotated frame's mask sizes made upright.
    std::string rich;
    for (int32_t version : {103, 104}) {
        TexturePack pack(engine.Write("packs/rich.gftpf", PackBytes(version, kRich)), false);
        if (rich.empty()) rich = Describe(pack);
        EXPECT_EQ(Describe(pack), rich);
    }
    EXPECT_EQ(rich,
              "dome rate 0: [0 0,0-1,1 at 0,0 mask 0x0]\n"
              "gear rate 12.5: [1 0,0-0.5,0.5 rotated at 2,3 mask 4x10 255 15 240 1 128] "
              "[1 0.5,0-1,0.5 at 0,0 mask 3x3 85 1]\n");
}

TEST(TexturePackTest, LookupsOfUnknownLayersAreLoggedAndAnswered) {
    HeadlessEngine engine;
    std::vector<LayerData> layers = kPlain;
    // A name of 254 characters exercises long layer names; the layer holds one default frame.
    layers.push_back({std::string(254, 'n'), 0, {{}}});
    TexturePack pack(engine.Write("plain.gftpf", PackBytes(101, layers)), false);
    EXPECT_EQ(pack.GetFrameCount("stars"), 2u);
    EXPECT_EQ(pack.GetFrameCount(std::string(254, 'n')), 1u);
    // Counted just before the failing lookup, so the check below sees one new error whatever was
    // logged earlier.
    const size_t before = engine.Count(Kestrix::MessageError);
    EXPECT_EQ(pack.GetFrameCount("comet"), 1u);
    EXPECT_EQ(engine.Count(Kestrix::MessageError), before + 1);
    EXPECT_TRUE(engine.Logged(Kestrix::MessageError, L"Texture pack 'plain.gftpf' is not contain 'comet' layer"));
    // An unknown name is answered with the first layer by name, here lens, which also explains the
    // frame count of 1 above.
    EXPECT_EQ(pack.GetLayer("comet"), pack.GetLayer("lens"));

    TexturePack fallback(nullptr);
    ASSERT_NE(fallback.GetLayer("default"), nullptr);
    EXPECT_EQ(Describe(fallback), "default rate 0: [0 0,0-1,1 at 0,0 mask 0x0]\n");
}

TEST(TexturePackTest, DamagedPacksAreRefused) {
    HeadlessEngine engine;
    const auto refused = [&](const std::string& bytes) { return ErrorOf(engine.Write("bad.gftpf", bytes)); };
    EXPECT_EQ(refused(PackBytes(103, {})), "TexturePack ('bad.gftpf'): No textures in pack");
    EXPECT_EQ(refused(PackBytes(102, {kRich[1], kRich[0], kRich[1]})),
              "TexturePack ('bad.gftpf '): Layer 'dome' is dublicated");

    // Counts and sizes far beyond the file, at every count the file holds.
    struct Patch {
        const char* what;
        size_t offset;
        uint32_t value;
    };
    const std::string good = PackBytes(103, {kRich[0]});
    // Offsets follow the file layout: 13 header bytes, the layer count, 6 bytes for the name gear,
    // then 4 bytes each for rate and frame count, which puts the first frame at 31.
    const size_t firstFrame = 13 + 4 + 1 + 5 + 4 + 4;
    // Past the texture index, four coordinates, the rotation byte and the offset, the mask's
    // width, height and byte size start at 60, 64 and 68.
    const size_t maskFields = firstFrame + 4 + 16 + 1 + 8;
    for (const Patch& p : std::vector<Patch>{{"layer count", 13, 0xFFFFFFFFu},
                                             {"layer count", 13, 2},
                                             {"frame count", firstFrame - 4, 0xFFFFFFFFu},
                                             {"frame count", firstFrame - 4, 0x10000000u},
                                             {"mask size", maskFields + 8, 0xFFFFFFFFu},
                                             {"mask size", maskFields + 8, 6},
                                             {"mask width", maskFields, 0x7FFFFFFFu},
                                             {"mask height", maskFields + 4, 0xFFFFFFFFu},
                                             {"mask larger than its bytes", maskFields, 11}}) {
        SCOPED_TRACE(std::string(p.what) + " " + std::to_string(p.value));
        ByteWriter w;
        // Each patch goes into a new copy of the good bytes, so only one field is wrong at a time.
        w.Raw(good);
        w.PatchU32(p.offset, p.value);
        EXPECT_NE(refused(w.data), "(loaded)");
    }

    // Cut short anywhere (with a size word that agrees, so the header passes).
    for (int32_t version : {101, 102, 103}) {
        const std::string whole = PackBytes(version, kRich);
        for (size_t length = 0; length < whole.size(); ++length) {
            SCOPED_TRACE(std::to_string(version) + " cut at " + std::to_string(length));
            ByteWriter w;
            w.Raw(whole.substr(0, length));
            // The first four bytes hold the file's size. Shorter cuts have no room for that word
            // and are left as they are.
            if (length >= 4) w.PatchU32(0, static_cast<uint32_t>(length));
            EXPECT_NE(refused(w.data), "(loaded)");
        }
        // The uncut bytes must load, otherwise the refusals above would prove nothing about the
        // cuts.
        EXPECT_EQ(refused(whole), "(loaded)");
    }
    EXPECT_NE(ErrorOf("missing.gftpf"), "(loaded)");
}
