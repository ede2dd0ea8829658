// Model files ("KXMLF") written by a small writer: static, morph and skinned
// meshes of every version, index widths, 2D scale, the material beside the
// file, drawing a loaded model, and damaged files that load as the cube.

#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "tools/testsupport/engine/FileTestLog.h"
#include "engine/graphics/AnimationControl.h"
#include "engine/graphics/IndexBuffer.h"
#include "engine/graphics/Model.h"
#include "engine/graphics/ModelManager.h"
#include "engine/graphics/Shader.h"
#include "engine/graphics/ShaderManager.h"
#include "engine/graphics/Skeleton.h"
#include "engine/graphics/VertexBuffer.h"
#include "tools/testsupport/engine/ModelTestWorld.h"
#include "engine/graphics/tests/ParticleFileWriter.h"
#include "tools/testsupport/ScopedGlobal.h"
#include "tools/testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <vector>

using namespace Kestrix;
using ParticleTests::Bytes;
using ParticleTests::WithLength;

namespace {

// Three floats, written to the file in this order by ModelFile::Vec.
struct V3 {
    float x, y, z;
};

// One bone as the file stores it. The two values at the end have no effect on the pose checked
// here; the loader hands them on as fileValue0 and fileValue1.
struct BoneRecord {
    bool auxiliary = false;
    std::string name;
    V3 pivot{0, 0, 0};
    V3 lo{-1, -1, -1}, hi{1, 1, 1};
    uint16_t value0 = 0, value1 = 0;
};

// The pull of one bone on a vertex. Normal and position are offsets from that bone, so a vertex
// with two influences carries two of each.
struct InfluenceRecord {
    uint16_t bone;
    float weight;
    V3 normal, position;
};

// Unlike a static vertex it has no position of its own; that comes from its influences when the
// model is posed.
struct SkinnedVertex {
    float u, v;
    std::vector<InfluenceRecord> influences;
};

// Every part of a model file, written in file order.
struct ModelFile {
    // The version decides the layout too: below 202 the bones are written without pivots.
    uint32_t version = 203;
    // The flags go into the file and also choose the sections Body writes, so changing them
    // changes the layout that follows.
    uint32_t flags = Model::StaticMesh | Model::TriangleList | Model::Visible;
    // Frames and speed reach the file just for morph and skinned meshes.
    uint32_t frames = 1;
    float speed = 0.0f;
    float scaleX = 1.0f, scaleY = 1.0f;
    std::vector<BoneRecord> bones;
    // Ten floats per bone and frame, with the bones of one frame side by side.
    std::vector<float> keyframes;
    std::vector<uint32_t> indices;
    // Kept apart from the vertex data, so a test can write a count that the data does not match.
    uint32_t vertexCount = 0;
    // Static: u, v, normal, position per vertex; morph: the same per frame.
    std::vector<float> vertexFloats;
    std::vector<SkinnedVertex> skinned;
    // Written last. The static and skinned files here have one box, the morph files one for each
    // frame.
    std::vector<std::pair<V3, V3>> boxes;
    // Counts written in place of the real ones, when set.
    int64_t indexCountOverride = -1;
    // Negative means "use the real count". 64 bits leave room for every 32-bit count beside that
    // mark.
    int64_t boneCountOverride = -1;

    // Writes the tag, version and flags, then the sections the flags call for, the counts, the
    // indices, the vertex data and the boxes. Nothing is checked on the way, so damaged files can
    // be built from the same code.
    std::string Body() const {
        Bytes b;
        b.Text("KXMLF").Put(version).Put(flags);
        if (flags & (Model::MorphAnimated | Model::Skinned)) b.Put(frames).Put(speed);
        if (flags & Model::HasScale2D) b.Put(scaleX).Put(scaleY);
        if (flags & Model::Skinned) {
            b.Put<uint16_t>(uint16_t(boneCountOverride >= 0 ? boneCountOverride : bones.size()));
            for (const BoneRecord& bone : bones) {
                // The length byte counts the closing zero that is written next: "root" gives 5,
                // then four letters and the zero.
                b.Flag(bone.auxiliary).Put<uint8_t>(uint8_t(bone.name.size() + 1)).Text(bone.name.c_str());
                b.Put<uint8_t>(0);
                if (version >= 202) Vec(b, bone.pivot);
                Vec(b, bone.lo);
                Vec(b, bone.hi);
                b.Put(bone.value0).Put(bone.value1);
            }
            for (float f : keyframes) b.Put(f);
        }
        b.Put<uint32_t>(uint32_t(indexCountOverride >= 0 ? indexCountOverride : indices.size())).Put(vertexCount);
        for (uint32_t i : indices) {
            // The width follows the real number of indices, not their values or an overridden
            // count: up to 65535 of them take two bytes each, more take four.
            if (indices.size() > 65535)
                b.Put(i);
            else
                b.Put<uint16_t>(uint16_t(i));
        }
        for (float f : vertexFloats) b.Put(f);
        // The influence count stands in front of each vertex's influences, so these vertices
        // differ in size and can be read just one after another.
        for (const SkinnedVertex& v : skinned) {
            b.Put(v.u).Put(v.v).Put<uint16_t>(uint16_t(v.influences.size()));
            for (const InfluenceRecord& r : v.influences) {
                b.Put(r.bone).Put(r.weight);
                Vec(b, r.normal);
                Vec(b, r.position);
            }
        }
        for (const auto& box : boxes) {
            Vec(b, box.first);
            Vec(b, box.second);
        }
        return b.data;
    }
    // The complete file: the body with its length in front.
    std::string File() const { return WithLength(Body()); }

    static void Vec(Bytes& b, const V3& v) { b.Put(v.x).Put(v.y).Put(v.z); }
};

// A quad from (10, 10) to (30, 20) facing +z.
ModelFile Quad(uint32_t version = 203) {
    ModelFile file;
    file.version = version;
    file.indices = {0, 1, 2, 0, 2, 3};
    file.vertexCount = 4;
    const float corners[4][2] = {{10, 10}, {30, 10}, {30, 20}, {10, 20}};
    for (int i = 0; i < 4; ++i) {
        // Corners 1 and 2 are on the right and get u = 1; corners 2 and 3 are at the top and get v
        // = 1. Corner 2 at (30, 20) is then the one with (1, 1).
        const float u = i == 1 || i == 2 ? 1.0f : 0.0f, v = i >= 2 ? 1.0f : 0.0f;
        // Eight floats in file order: u, v, normal, position. The loaded vertex is checked field
        // by field, so a mix-up of the order shows.
        file.vertexFloats.insert(file.vertexFloats.end(), {u, v, 0, 0, 1, corners[i][0], corners[i][1], 0});
    }
    file.boxes = {{{10, 10, 0}, {30, 20, 0}}};
    return file;
}

// Two bones over a triangle; frame 1 moves every bone by +1 in x.
ModelFile SkinnedTriangle(uint32_t version) {
    // Frame 0 holds the rest pose. The root has a pivot and the tip has none, so a test can tell
    // from a vertex's position which bones moved it.
    ModelFile file;
    file.version = version;
    file.flags = Model::Skinned | Model::TriangleList | Model::Visible;
    file.frames = 2;
    file.speed = 5.0f;
    BoneRecord root, tip;
    root.name = "root";
    root.pivot = {1, 2, 3};
    root.value0 = 7;
    root.value1 = 9;
    tip.name = "tip";
    // An auxiliary bone with a far larger box than the root's, so it would show at once if it were
    // counted in the skeleton's box.
    tip.auxiliary = true;
    tip.lo = {-5, -5, -5};
    tip.hi = {5, 5, 5};
    file.bones = {root, tip};
    // 2 frames of 2 bones with 10 floats each make 40. Just the first float differs between the
    // frames.
    for (int frame = 0; frame < 2; ++frame)
        for (int bone = 0; bone < 2; ++bone)
            file.keyframes.insert(file.keyframes.end(), {float(frame), 0, 0, 0, 0, 0, 1, 1, 1, 1});
    file.indices = {0, 1, 2};
    file.vertexCount = 3;
    // The three vertices cover one influence of full weight, two of half weight, and none at all.
    file.skinned = {{0.25f, 0.5f, {{0, 1.0f, {0, 0, 1}, {1, 0, 0}}}},
                    {0.5f, 0.75f, {{0, 0.5f, {0, 0, 1}, {0, 2, 0}}, {1, 0.5f, {0, 0, 1}, {0, 2, 0}}}},
                    {1.0f, 1.0f, {}}};
    file.boxes = {{{0, 0, 0}, {1, 1, 1}}};
    return file;
}

// Everything a load needs: a folder for the files, a captured log, a world with a recording
// device, and a file manager published as the global one. The order of the members matters: the
// file manager is built from the folder's path, and the global is taken back before the manager
// goes.
class ModelFileWorld {
public:
    ModelFileWorld() : world(ModelTests::Device::Recording), files(ToWide(folder.Path()), false) {}

    // Each call writes over the same file, so load one model before describing the next. The flags
    // passed in are added to those of the file. The caller owns the model until it hands it to the
    // model manager.
    std::unique_ptr<Model> Load(const ModelFile& file, uint32_t extraFlags = 0) {
        folder.Write("models/thing.mdl", file.File());
        return std::unique_ptr<Model>(world.models->LoadModel("models\\thing.mdl", extraFlags, false));
    }

    TestSupport::TempDir folder;
    TestFiles::CapturedLog log;
    ModelTests::World world;
    FileManager files;
    TestSupport::ScopedGlobal<FileManager> filesGlobal{&files};
};

// The cube that stands in for a model file that cannot be read.
bool IsFallbackCube(const Model& model) {
    // Six faces of two triangles give 36 indices, and four vertices for each face give 24. The
    // meshes written in this suite have other counts, so a loaded one cannot pass for the cube.
    return model.GetIndexBuffer() && model.GetIndexBuffer()->GetCount() == 36 && model.GetActiveVertexBuffer() &&
           model.GetActiveVertexBuffer()->GetCount() == 24 && model.boundingBox.localMin.x == -1.0f &&
           model.boundingBox.localMax.z == 1.0f;
}

}  // namespace

// Loads the same quad in each accepted version, compares every part with what was written and then
// draws it. Static meshes have the same layout in all three.
TEST(ModelFileTest, StaticMeshOfEveryVersionLoadsAndDraws) {
    for (uint32_t version : {201u, 202u, 203u}) {
        SCOPED_TRACE(version);
        ModelFileWorld w;
        // The file's own flags lack VertexColors; it is asked for here so that the vertices have a
        // colour to check.
        std::unique_ptr<Model> model = w.Load(Quad(version), Model::VertexColors);
        ASSERT_FALSE(IsFallbackCube(*model)) << ToNarrow(w.log.Text());
        EXPECT_EQ(model->flags,
                  uint32_t(Model::StaticMesh | Model::TriangleList | Model::Visible | Model::VertexColors));
        EXPECT_EQ(model->primitiveType, Model::PrimitiveList);
        EXPECT_EQ(model->primitiveCount, 2u);
        EXPECT_EQ(ModelTests::ReadIndices(*model->GetIndexBuffer()), (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));
        // Corner 2 is the telling one: its position (30, 20), normal and texture coordinates
        // differ, so swapped fields would be noticed.
        const std::vector<ModelTests::Vertex36> v = ModelTests::ReadVertices(*model->GetActiveVertexBuffer());
        ASSERT_EQ(v.size(), 4u);
        EXPECT_EQ(v[2].x, 30.0f);
        EXPECT_EQ(v[2].y, 20.0f);
        EXPECT_EQ(v[2].nz, 1.0f);
        EXPECT_EQ(v[2].u, 1.0f);
        EXPECT_EQ(v[2].v, 1.0f);
        // The file holds no colours, so the loader has to fill in opaque white.
        EXPECT_EQ(v[2].color, 0xFFFFFFFFu);
        EXPECT_EQ(model->boundingBox.localMax.x, 30.0f);
        // No frames in the file: nothing to animate.
        EXPECT_EQ(model->animationControl->frameCount, 1u);
        EXPECT_EQ(model->animationControl->speed, 0.0f);
        // Without the HasScale2D flag the scale stays at one.
        EXPECT_EQ(model->scaleMatrix.m[0], 1.0f);
        EXPECT_EQ(model->uFactor, 1.0f);

        // Drawn through the model manager (the first frame draws nothing).
        model->camera = w.world.MakeScreenCamera(64, 48);
        // Ownership passes to the manager with AddModel; if the pointer kept it, the model would
        // be deleted twice.
        Model* drawn = model.release();
        w.world.models->AddModel(drawn);
        w.world.Frame();
        w.world.recorder->ClearCalls();
        w.world.Frame();
        ASSERT_EQ(w.world.recorder->Count("DrawIndexedPrimitiveUP"), 1u);
        EXPECT_EQ(w.world.recorder->Last("DrawIndexedPrimitiveUP")->value, 2u);
        EXPECT_FALSE(w.log.HasKind(MessageError));
    }
}

// One count on each side of 65535, where the file and the loaded buffer change from two to four
// bytes per index.
TEST(ModelFileTest, IndicesAreAsWideAsTheirBuffer) {
    for (uint32_t count : {60000u, 70000u}) {
        SCOPED_TRACE(count);
        ModelFileWorld w;
        ModelFile file = Quad();
        file.indices.resize(count);
        // The remainder keeps each index below the quad's 4 vertices; the pattern is 0, 3, 2, 1
        // over and over.
        for (uint32_t i = 0; i < count; ++i) file.indices[i] = (i * 7) % 4;
        // Differs from the quad's usual box. Reading the indices at the wrong width would leave
        // the reader at a wrong offset, and these numbers would not come out.
        file.boxes = {{{-3, -4, -5}, {6, 7, 8}}};
        std::unique_ptr<Model> model = w.Load(file);
        ASSERT_FALSE(IsFallbackCube(*model)) << ToNarrow(w.log.Text());
        const IndexBuffer& indices = *model->GetIndexBuffer();
        EXPECT_EQ(indices.GetIndexSize(), count > 65535 ? 4u : 2u);
        ASSERT_EQ(indices.GetCount(), count);
        // Both counts end on the same value: 59999 and 69999 each leave 3 when divided by 4, and 3
        // * 7 = 21 leaves 1.
        EXPECT_EQ(indices.GetIndex(count - 1), ((count - 1) * 7) % 4);
        // The box after the indices is read from its right place.
        EXPECT_EQ(model->boundingBox.localMin.z, -5.0f);
        EXPECT_EQ(model->boundingBox.localMax.x, 6.0f);
    }
}

// Checks what the loader stores for bones, keyframes and influences, then poses the mesh with
// Model::Update and checks where its vertices land.
TEST(ModelFileTest, SkinnedMeshOfEveryVersion) {
    for (uint32_t version : {201u, 202u, 203u}) {
        SCOPED_TRACE(version);
        ModelFileWorld w;
        std::unique_ptr<Model> model = w.Load(SkinnedTriangle(version));
        ASSERT_FALSE(IsFallbackCube(*model)) << ToNarrow(w.log.Text());
        // Not among the file's flags: the loader adds it because the vertices are rewritten as the
        // mesh is posed.
        EXPECT_TRUE(model->flags & Model::DynamicVertices);
        ASSERT_NE(model->skeleton, nullptr);
        ASSERT_EQ(model->skeleton->bones.size(), 2u);
        const Bone& root = model->skeleton->bones[0];
        EXPECT_EQ(root.name, "root");
        EXPECT_FALSE(root.auxiliary);
        EXPECT_TRUE(model->skeleton->bones[1].auxiliary);
        EXPECT_EQ(model->skeleton->bones[1].name, "tip");
        // Version 201 carries no pivots.
        EXPECT_EQ(root.pivot.y, version == 201 ? 0.0f : 2.0f);
        EXPECT_EQ(root.fileValue0, 7u);
        EXPECT_EQ(root.fileValue1, 9u);
        EXPECT_EQ(model->boneKeyframes.size(), 2u * 2u * 10u);
        EXPECT_EQ(model->animationControl->frameCount, 2u);
        EXPECT_EQ(model->animationControl->speed, 5.0f);

        // One entry for each vertex, including the last one, which has no influence and must load
        // with a count of 0.
        ASSERT_EQ(model->skinInfluences.size(), 3u);
        EXPECT_EQ(model->skinInfluences[1].count, 2u);
        EXPECT_EQ(model->skinInfluences[1].influences[1].bone, 1u);
        EXPECT_EQ(model->skinInfluences[1].influences[1].weight, 0.5f);
        EXPECT_EQ(model->skinInfluences[1].influences[1].positionOffset.y, 2.0f);
        EXPECT_EQ(model->skinInfluences[1].influences[1].normalOffset.z, 1.0f);
        EXPECT_EQ(model->skinInfluences[2].count, 0u);

        // Posed at frame 0: the model's box is the skeleton's (the
        // auxiliary bone's larger box left out).
        EXPECT_EQ(model->boundingBox.localMax.x, model->skeleton->boundingBox.localMax.x);
        // The tip's box reaches 5, so staying below it shows that the auxiliary bone was left out.
        EXPECT_LT(model->boundingBox.localMax.x, 5.0f);

        // The texture coordinates are in the buffer from loading on; the positions are compared
        // after the update.
        const std::vector<ModelTests::Vertex36> before = ModelTests::ReadVertices(*model->GetActiveVertexBuffer());
        EXPECT_EQ(before[0].u, 0.25f);
        EXPECT_EQ(before[1].v, 0.75f);
        Model::Update(model.get(), false);
        const std::vector<ModelTests::Vertex36> after = ModelTests::ReadVertices(*model->GetActiveVertexBuffer());
        // The root's pivot is (1, 2, 3), or zero in version 201. Vertex 0 lies 1 from the root in
        // x and so ends at 2, or at 1 without the pivot. For vertex 1, y is 0.5 * (2 + 2) + 0.5 *
        // (2 + 0) = 3.
        const float pivotX = version == 201 ? 0.0f : 1.0f;
        EXPECT_NEAR(after[0].x, 1.0f + pivotX, 1e-5f);
        // Half through the root (pivot y 2 from version 202), half through the tip.
        EXPECT_NEAR(after[1].y, version == 201 ? 2.0f : 3.0f, 1e-5f);
    }
}

// All frames are kept as raw floats beside the vertex buffer, which holds the mesh as it is shown.
// The loader marks the vertices dynamic here too.
TEST(ModelFileTest, MorphMeshKeepsItsFramesAndBoxes) {
    ModelFileWorld w;
    ModelFile file;
    file.flags = Model::MorphAnimated | Model::TriangleList | Model::Visible;
    file.frames = 2;
    file.speed = 10.0f;
    file.indices = {0, 1, 2};
    file.vertexCount = 3;
    // Frame 1 is frame 0 raised by 10 in y, so a single float tells the frames apart.
    for (int frame = 0; frame < 2; ++frame)
        for (int v = 0; v < 3; ++v)
            file.vertexFloats.insert(file.vertexFloats.end(), {0, 0, 0, 0, 1, float(v), float(frame * 10), 0});
    file.boxes = {{{0, 0, 0}, {2, 0, 0}}, {{0, 10, 0}, {2, 10, 0}}};
    std::unique_ptr<Model> model = w.Load(file);
    ASSERT_FALSE(IsFallbackCube(*model)) << ToNarrow(w.log.Text());
    EXPECT_TRUE(model->flags & Model::DynamicVertices);
    EXPECT_EQ(model->morphFrames.size(), 2u * 3u * 8u);
    // Skips the 3 vertices of frame 0 at 8 floats each, then six floats (u, v, normal, x) to reach
    // y of the first vertex in frame 1.
    EXPECT_EQ(model->morphFrames[8 * 3 + 6], 10.0f);
    ASSERT_EQ(model->frameBoxes.size(), 2u);
    EXPECT_EQ(model->frameBoxes[1].localMin.y, 10.0f);
    // The model's box is that of frame 0 and not the union of both, which would reach 10.
    EXPECT_EQ(model->boundingBox.localMax.y, 0.0f);
    EXPECT_EQ(model->animationControl->frameCount, 2u);
    EXPECT_EQ(model->animationControl->speed, 10.0f);
    Model::Update(model.get(), false);
    EXPECT_EQ(ModelTests::ReadVertices(*model->GetActiveVertexBuffer())[2].x, 2.0f);
}

// The scale from the file goes into a matrix of its own and takes effect when the world matrix is
// asked for.
TEST(ModelFileTest, ScaleTwoDStretchesTheWorldMatrix) {
    ModelFileWorld w;
    ModelFile file = Quad();
    file.flags |= Model::HasScale2D;
    file.scaleX = 2.0f;
    file.scaleY = 0.5f;
    std::unique_ptr<Model> model = w.Load(file);
    ASSERT_FALSE(IsFallbackCube(*model)) << ToNarrow(w.log.Text());
    EXPECT_EQ(model->scaleMatrix.m[0], 2.0f);
    EXPECT_EQ(model->scaleMatrix.m[5], 0.5f);
    EXPECT_EQ(model->scaleMatrix.m[10], 1.0f);
    Matrix4 move;
    move.m[3] = 4.0f;
    model->ApplyTransform(move);
    // The order shows in x: moving first gives (1 + 4) * 2 = 10, while scaling first would give 1
    // * 2 + 4 = 6.
    const Vector3 p = Matrix4::TransformPoint(model->GetWorldMatrix(), Vector3(1, 1, 0));
    // The scale applies after the model's own transform.
    EXPECT_EQ(p.x, (1.0f + 4.0f) * 2.0f);
    EXPECT_EQ(p.y, 0.5f);
}

// The material is found by the model's own name with the ending .srf. Without that file the model
// still gets a shader, a plain opaque one without layers, so code that draws it need not check for
// null.
TEST(ModelFileTest, MaterialFromTheFileBeside) {
    ModelFileWorld w;
    ShaderManager shaders;
    // Loading looks for the shader manager through the global, so it has to be published before
    // the first load.
    TestSupport::ScopedGlobal<ShaderManager> published(&shaders);
    w.folder.Write("models/thing.srf", ParticleTests::BlendMaterial(BlendSrcAlpha, BlendInvSrcAlpha));
    std::unique_ptr<Model> withMaterial = w.Load(Quad());
    ASSERT_NE(withMaterial->shader, nullptr);
    EXPECT_TRUE(withMaterial->shader->alphaBlend);
    EXPECT_EQ(withMaterial->shader->destBlend, uint32_t(BlendInvSrcAlpha));
    withMaterial.reset();
    // The same model is loaded again with just the material gone, so any difference comes from the
    // missing file.
    std::remove(w.folder.File("models/thing.srf").c_str());
    std::unique_ptr<Model> plain = w.Load(Quad());
    ASSERT_NE(plain->shader, nullptr);
    EXPECT_FALSE(plain->shader->alphaBlend);
    EXPECT_TRUE(plain->shader->layers.empty());
    plain.reset();
}

// Each case breaks one thing in a file that would otherwise load. A failed load gives the cube and
// never null, and the log must name the check that caught it, so a file refused for another reason
// fails the test.
TEST(ModelFileTest, DamagedFilesLoadAsTheCubeAndLogWhy) {
    struct Case {
        const char* what;
        std::string bytes;
        std::wstring message;
    };
    // The log shows the name with a forward slash although it is loaded with a backslash.
    const std::wstring name = L"Incorrect 'models/thing.mdl' ";
    const std::string quad = Quad().Body();
    std::string badTag = quad;
    badTag[0] = 'X';
    Bytes shortLength;
    // The length counts its own four bytes: the size plus 4 would be right, so plus 3 is one
    // short.
    shortLength.Put<uint32_t>(uint32_t(quad.size() + 3));
    ModelFile v200 = Quad(), v204 = Quad(), badIndex = Quad(), hugeIndices = Quad(), hugeVertices = Quad();
    v200.version = 200;
    v204.version = 204;
    // With 4 vertices the last valid index is 3, so 4 is the first one that must be refused.
    badIndex.indices[4] = 4;
    // Counts like this must be held against the bytes left in the file before memory is set aside
    // for them.
    hugeIndices.indexCountOverride = 0x7FFFFFFF;
    hugeVertices.vertexCount = 0x7FFFFFFF;
    ModelFile tooManyInfluences = SkinnedTriangle(203), badBone = SkinnedTriangle(203);
    ModelFile manyBones = SkinnedTriangle(203), hugeFrames = SkinnedTriangle(203);
    // Five weights of 0.2 add up to 1, so the number of influences is the one thing wrong.
    tooManyInfluences.skinned[2].influences.assign(5, {0, 0.2f, {0, 0, 1}, {0, 0, 0}});
    // The mesh has bones 0 and 1, so 2 is the first index past them.
    badBone.skinned[0].influences[0].bone = 2;
    manyBones.boneCountOverride = 0xFFFF;
    hugeFrames.frames = 0xFFFFFFFF;
    ModelFile morph;
    morph.flags = Model::MorphAnimated | Model::TriangleList | Model::Visible;
    morph.indices = {0, 1, 2};
    morph.vertexCount = 3;
    morph.frames = 0;
    ModelFile hugeMorph = morph;
    hugeMorph.frames = 0x40000000;
    // Data for a single frame: 3 vertices of 8 floats. The frame count claims 2^30 of them.
    hugeMorph.vertexFloats.assign(24, 0.0f);
    // 2^31 vertices of 2^30 frames of 32 bytes: 2^66 bytes, zero in 64 bits.
    ModelFile wrappingMorph = hugeMorph;
    wrappingMorph.vertexCount = 0x80000000u;
    // Neither static, morph nor skinned: the file holds no vertex data, so
    // only the indices bound how many vertices it can mean.
    ModelFile noVertexData = Quad();
    noVertexData.flags = Model::TriangleList | Model::Visible;
    noVertexData.vertexFloats.clear();
    noVertexData.vertexCount = 0x7FFFFFFF;
    // "cut short" drops the last float of the box but gets a fitting length, so it passes the
    // length check and fails when the reader runs out of bytes.
    const Case cases[] = {
        {"length one short", shortLength.data + quad, name + L"file format"},
        {"tag", WithLength(badTag), name + L"file format"},
        {"version 200", v200.File(), name + L"format version, current is 203"},
        {"version 204", v204.File(), name + L"format version, current is 203"},
        {"cut short", WithLength(quad.substr(0, quad.size() - 4)), L"Failed to read"},
        {"empty", std::string(), L"Failed to read"},
        {"vertex index past the vertices", badIndex.File(), name + L"vertex index"},
        {"index count past the file", hugeIndices.File(), name + L"index count"},
        {"vertex count past the file", hugeVertices.File(), name + L"vertex count"},
        {"five influences", tooManyInfluences.File(), name + L"influence count"},
        {"bone index past the bones", badBone.File(), name + L"bone index"},
        {"bones past the file", manyBones.File(), name + L"bone count"},
        {"keyframes past the file", hugeFrames.File(), name + L"keyframe count"},
        {"morph without frames", morph.File(), name + L"frame count"},
        {"morph frames past the file", hugeMorph.File(), name + L"vertex count"},
        {"morph counts whose product wraps", wrappingMorph.File(), name + L"vertex count"},
        {"vertices without data past the indices", noVertexData.File(), name + L"vertex count"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new world for each case, so the log holds the messages of one load.
        ModelFileWorld w;
        w.folder.Write("models/thing.mdl", c.bytes);
        std::unique_ptr<Model> model(w.world.models->LoadModel("models\\thing.mdl", Model::VertexColors, false));
        ASSERT_NE(model, nullptr);
        EXPECT_TRUE(IsFallbackCube(*model));
        // The flags asked for by the caller also apply to the cube.
        EXPECT_TRUE(model->flags & Model::VertexColors);
        EXPECT_TRUE(w.log.HasKind(MessageError));
        EXPECT_TRUE(w.log.Contains(c.message)) << ToNarrow(w.log.Text());
    }
}

// Goes through four files that together cover skinned meshes with and without pivots, a morph mesh
// and a scaled static one. Each is cut at every length and then damaged at every byte.
TEST(ModelFileTest, EveryCutAndEveryDamagedByteIsHandled) {
    ModelFile morph;
    morph.flags = Model::MorphAnimated | Model::TriangleList | Model::Visible;
    morph.frames = 2;
    morph.indices = {0, 1, 2};
    morph.vertexCount = 3;
    // 2 frames of 3 vertices with 8 floats each, matching the counts above, so the undamaged file
    // is complete.
    morph.vertexFloats.assign(2 * 3 * 8, 0.5f);
    morph.boxes = {{{0, 0, 0}, {1, 1, 1}}, {{0, 0, 0}, {1, 1, 1}}};
    ModelFile scaled = Quad(202);
    scaled.flags |= Model::HasScale2D;
    ModelFileWorld w;
    for (const ModelFile& file : {SkinnedTriangle(201), SkinnedTriangle(203), morph, scaled}) {
        const std::string body = file.Body();
        for (size_t n = 0; n < body.size(); ++n) {
            // The length is worked out anew for each cut, so the file gets past the length check
            // and the reader meets the end in every field in turn. No shorter body may load, not
            // even one lacking a single byte of the last box.
            w.folder.Write("models/thing.mdl", WithLength(body.substr(0, n)));
            std::unique_ptr<Model> model(w.world.models->LoadModel("models\\thing.mdl", 0, false));
            EXPECT_TRUE(IsFallbackCube(*model)) << "cut at " << n;
        }
        for (size_t i = 0; i < body.size(); ++i) {
            std::string damaged = body;
            // Turns over all eight bits of one byte. Many such files still load, with another
            // coordinate or speed for instance, so the cube is not expected here and the checks
            // ask just for consistent data.
            damaged[i] = char(damaged[i] ^ 0xFF);
            w.folder.Write("models/thing.mdl", WithLength(damaged));
            std::unique_ptr<Model> model(w.world.models->LoadModel("models\\thing.mdl", 0, false));
            // Whatever was kept must be usable: every index names a vertex
            // and every influence a bone.
            const IndexBuffer* indices = model->GetIndexBuffer();
            const VertexBuffer* vertices = model->GetActiveVertexBuffer();
            // Needed before the loops, which dereference both; the fallback cube has them too.
            ASSERT_TRUE(indices && vertices) << "byte " << i;
            for (uint32_t k = 0; k < indices->GetCount(); ++k)
                ASSERT_LT(indices->GetIndex(k), vertices->GetCount()) << "byte " << i;
            // Empty for meshes without skinning, so the skeleton is read just when there are
            // influences that refer to it.
            for (const SkinVertex& skin : model->skinInfluences) {
                ASSERT_LE(skin.count, SkinVertex::MaxInfluences) << "byte " << i;
                for (uint16_t k = 0; k < skin.count; ++k)
                    ASSERT_LT(skin.influences[k].bone, model->skeleton->boneCount) << "byte " << i;
            }
            // Poses the model with whatever values were kept, so a count or index that slipped
            // through would be used here.
            Model::Update(model.get(), false);
        }
    }
}
