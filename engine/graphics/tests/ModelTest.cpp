// Models and the model manager on the recording device: flags, primitive
// counts, the two draw lists and their order, culling, the passes a model is
// drawn in, copies, boxes and the vertex rewrite of morph models.

#include "tools/testsupport/engine/ModelTestWorld.h"

#include "engine/graphics/AnimationControl.h"
#include "engine/graphics/GUIClipRegion.h"
#include "engine/graphics/ObjectManager.h"
#include "engine/graphics/ShaderManager.h"
#include "engine/graphics/Skeleton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace ModelTests;
using Platform::RenderState;

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;

// Each test gets a fresh World on the recording device, so the recorded calls, cached states and
// model lists of one test do not reach the next.
class ModelTest : public ::testing::Test {
protected:
    World world{Device::Recording};
    // Must stay below world: members are initialised in declaration order, and this reference is
    // taken from it.
    ModelManager& models = *world.models;

    // Counts calls that reached the device, not models: two quads sent together count once.
    size_t Draws() const { return world.recorder->Count("DrawIndexedPrimitiveUP"); }

    // The cull modes sent since the calls were last cleared.
    std::vector<uint32_t> CullModesSent() const {
        std::vector<uint32_t> modes;
        for (const Platform::RecordedCall& call : world.recorder->Calls())
            if (call.name == "SetRenderState" && call.target == static_cast<uint32_t>(RenderState::CullMode))
                modes.push_back(call.value);
        return modes;
    }

    // A quad in front of the default camera at distance `distance`.
    Model* QuadAt(float distance, uint32_t flags) {
        // The default camera looks towards negative z, hence the sign: distance 10 puts the quad
        // at z = -10 with depth 10, and a negative distance puts it behind the camera.
        return MakeQuad(models, nullptr, -0.1f, -0.1f, 0.1f, 0.1f, -distance, kWhite, flags);
    }
};

TEST(ModelFlagsTest, ListAndCullFlagsStayExclusive) {
    struct Case {
        uint32_t before;
        uint32_t set;
        uint32_t after;
    };
    // Setting one flag of an exclusive group drops the others. When a single call names several,
    // the order of precedence is fixed: FirstList before SecondList, and CullClockwise before
    // CullCounterClockwise before CullBothPasses. Flags outside the groups, such as Visible and
    // ZTest, are left as they were.
    const Case cases[] = {
        {Model::SecondList, Model::FirstList, Model::FirstList},
        {Model::FirstList, Model::SecondList, Model::SecondList},
        {0, Model::FirstList | Model::SecondList, Model::FirstList},
        {Model::CullClockwise | Model::Visible, Model::CullCounterClockwise,
         Model::CullCounterClockwise | Model::Visible},
        {Model::CullBothPasses, Model::CullCounterClockwise, Model::CullCounterClockwise},
        {Model::CullCounterClockwise, Model::CullBothPasses, Model::CullBothPasses},
        {0, Model::CullClockwise | Model::CullCounterClockwise | Model::CullBothPasses, Model::CullClockwise},
        {0, Model::CullCounterClockwise | Model::CullBothPasses, Model::CullCounterClockwise},
        {Model::ZTest, Model::Lighting, Model::ZTest | Model::Lighting},
    };
    for (const Case& c : cases) {
        Model model;
        // Written directly, so that the starting value does not itself pass through the rules of
        // SetFlags.
        model.flags = c.before;
        model.SetFlags(c.set);
        EXPECT_EQ(model.flags, c.after) << std::hex << "before " << c.before << " set " << c.set;
    }
}

TEST_F(ModelTest, PrimitiveCountFollowsIndexCountAndType) {
    struct Case {
        uint32_t indices;
        bool list;
        uint32_t primitives;
    };
    // A strip has two primitives fewer than indices (6 give 4) and must not go below zero for 0 to
    // 2 indices. A list has a third of them, rounded down: 7 indices give 2 triangles and the last
    // index is left over.
    const Case cases[] = {{0, true, 0}, {2, false, 0}, {3, false, 1}, {6, false, 4},
                          {3, true, 1}, {7, true, 2},  {2, true, 0}};
    for (const Case& c : cases) {
        Model* model = models.CreateModel(4, c.indices, c.list ? uint32_t(Model::TriangleList) : 0u, nullptr, nullptr, false,
                                          false);
        EXPECT_EQ(model->primitiveType, c.list ? Model::PrimitiveList : Model::PrimitiveStrip);
        EXPECT_EQ(model->primitiveCount, c.primitives) << c.indices << (c.list ? " list" : " strip");
    }
    // A bare model that the manager never set up must also come out at zero.
    Model empty;
    empty.UpdatePrimitiveCount();
    EXPECT_EQ(empty.primitiveCount, 0u);
}

TEST_F(ModelTest, DrawListsAreOrderedByDepthWithAddressTies) {
    // Keys under 1e-6 apart fall back to the address: ascending in the first
    // list, descending in the second.
    const float keys[] = {5.0f, 1.0f, 3.0f, 3.0000002f, 3.0f};
    std::vector<Model*> first, second;
    for (float key : keys) {
        for (uint32_t list : {Model::FirstList, Model::SecondList}) {
            Model* model = QuadAt(10.0f, list | Model::FixedDepth);
            // The sort key is depth plus depthBias, so the key is split over both fields to show
            // that the bias counts: key 5 is stored as 4.75 and 0.25. FixedDepth keeps
            // BuildDrawLists from replacing this depth with the quad's real distance of 10.
            model->depth = key - 0.25f;
            model->depthBias = 0.25f;
            (list == Model::FirstList ? first : second).push_back(model);
        }
    }
    models.BuildDrawLists();

    auto expected = [](std::vector<Model*> list, bool ascending) {
        // An order with a tolerance is only consistent when near keys form clear groups. Here the
        // three keys around 3 differ by less than 1e-6 and the others lie about 2 away; a new key
        // must not bridge two groups.
        std::sort(list.begin(), list.end(), [ascending](const Model* a, const Model* b) {
            const float ka = a->depth + a->depthBias, kb = b->depth + b->depthBias;
            if (std::abs(ka - kb) >= 1e-6f) return ascending ? ka < kb : ka > kb;
            return ascending ? a < b : a > b;
        });
        return list;
    };
    // The vectors hold pointers, so equality demands the same models in exactly the same order,
    // ties included.
    EXPECT_EQ(models.GetFirstList(), expected(first, true));
    EXPECT_EQ(models.GetSecondList(), expected(second, false));
    // Smallest key in front: 1 less the bias of 0.25. The second list starts with the largest, 5
    // less 0.25. Both also show that the depth set by hand survived the build.
    EXPECT_FLOAT_EQ(models.GetFirstList().front()->depth, 0.75f);
    EXPECT_FLOAT_EQ(models.GetSecondList().front()->depth, 4.75f);
}

TEST_F(ModelTest, DepthIsTheDistanceAlongTheCameraAxis) {
    Model* nearer = QuadAt(5.0f, 0);
    Model* farther = QuadAt(20.0f, 0);
    models.BuildDrawLists();
    EXPECT_FLOAT_EQ(nearer->depth, 5.0f);
    EXPECT_FLOAT_EQ(farther->depth, 20.0f);
    // Quads made without a list flag end up in the second list, which runs from far to near.
    EXPECT_EQ(models.GetSecondList(), (std::vector<Model*>{farther, nearer}));
}

TEST_F(ModelTest, ListingNeedsPrimitivesOrACallbackAndStatisticsCountVisibleModels) {
    Model* drawn = QuadAt(10.0f, 0);
    Model* behind = QuadAt(-10.0f, 0);
    Model* withCallback = models.CreateModel(4, 0, Model::Visible, nullptr, nullptr, false, false);
    // The callback gets the model's userValue as its second argument. Here that is the address of
    // callbackCalls, which therefore has to outlive the last Render.
    withCallback->drawCallback = [](Model*, uintptr_t calls) { ++*reinterpret_cast<int*>(calls); };
    int callbackCalls = 0;
    withCallback->userValue = reinterpret_cast<uintptr_t>(&callbackCalls);
    // Differs from withCallback only in having no callback: no indices and nothing to call, so it
    // must not be listed.
    Model* nothing = models.CreateModel(4, 0, Model::Visible, nullptr, nullptr, false, false);
    Model* hidden = QuadAt(10.0f, 0);
    hidden->ClearFlags(Model::Visible);

    models.BuildDrawLists();
    const std::vector<Model*>& listed = models.GetSecondList();
    EXPECT_EQ(std::count(listed.begin(), listed.end(), drawn), 1);
    EXPECT_EQ(std::count(listed.begin(), listed.end(), withCallback), 1);
    EXPECT_EQ(std::count(listed.begin(), listed.end(), behind), 0);
    EXPECT_EQ(std::count(listed.begin(), listed.end(), nothing), 0);
    EXPECT_EQ(std::count(listed.begin(), listed.end(), hidden), 0);
    // Visible are drawn, behind, withCallback and nothing; only hidden is left out, as its flag is
    // cleared.
    EXPECT_EQ(models.GetVisibleModels(), 4u);
    // Only the quad in front counts as drawn. The callback model is listed too, but it has no
    // primitives and does not raise this number.
    EXPECT_EQ(models.GetDrawnModels(), 1u);
    EXPECT_EQ(models.GetVisiblePrimitives(), 4u);  // the culled quad still counts as visible
    EXPECT_EQ(models.GetDrawnPrimitives(), 2u);

    models.Render();  // the first frame only clears
    EXPECT_EQ(callbackCalls, 0);
    models.BuildDrawLists();
    models.Render();
    EXPECT_EQ(callbackCalls, 1);
}

TEST_F(ModelTest, FirstFrameDrawsNothingAndTheSecondDraws) {
    QuadAt(10.0f, Model::FirstList);
    QuadAt(12.0f, 0);
    // Drops whatever creating the world and the quads recorded, so the counts below belong to the
    // first frame.
    world.recorder->ClearCalls();
    world.Frame();
    EXPECT_EQ(Draws(), 0u);
    EXPECT_EQ(world.recorder->Count("BeginScene"), 1u);
    EXPECT_EQ(world.recorder->Count("EndScene"), 1u);
    // The calls are not cleared in between. This works for the draw count because the first frame
    // added none.
    world.Frame();
    // Both quads share every state, so they reach the device as one draw.
    EXPECT_EQ(Draws(), 1u);
    // The recorded value is the primitive count of the call: two quads of two triangles each,
    // merged although they come from different lists.
    EXPECT_EQ(world.recorder->Last("DrawIndexedPrimitiveUP")->value, 4u);
}

TEST_F(ModelTest, UnusableDeviceKeepsTheListsAndDrawsNothing) {
    Model* quad = QuadAt(10.0f, 0);
    // Uses up the frame that only clears, so that the next one would really draw.
    world.Frame();
    world.recorder->FailNext("EndScene");
    world.Frame();  // the failed end makes the device unusable
    ASSERT_FALSE(world.renderSystem->IsUsable());
    world.recorder->ClearCalls();
    world.Frame();
    EXPECT_EQ(Draws(), 0u);
    EXPECT_EQ(world.recorder->Count("BeginScene"), 0u);
    // Losing the device stops the drawing, not the bookkeeping: the quad must still be listed
    // after a frame that never opened a scene.
    EXPECT_EQ(models.GetSecondList(), std::vector<Model*>{quad});
}

TEST_F(ModelTest, CullFlagsChooseThePassesAndTheirCullModes) {
    struct Case {
        uint32_t flags;
        std::vector<uint32_t> modes;  // cull mode of each pass
    };
    // Both passes means the model is drawn twice, first with mode 2 and then with mode 1, and the
    // order of the two is part of the test. The single flags take one of these modes each, and no
    // flag gives one pass with mode 0.
    const Case cases[] = {
        {Model::CullBothPasses, {2, 1}},
        {Model::CullClockwise, {1}},
        {Model::CullCounterClockwise, {2}},
        {0, {0}},
    };
    for (const Case& c : cases) {
        // A world per case, because the cull mode is cached and a value left by the previous case
        // could keep a pass from sending its own.
        World fresh(Device::Recording);
        Model* model = MakeQuad(*fresh.models, nullptr, -0.1f, -0.1f, 0.1f, 0.1f, -10.0f, kWhite, c.flags);
        int calls = 0;
        model->drawCallback = [](Model*, uintptr_t counter) { ++*reinterpret_cast<int*>(counter); };
        model->userValue = reinterpret_cast<uintptr_t>(&calls);
        fresh.Frame();
        fresh.recorder->ClearCalls();
        // A cached mode other than each pass's wants, so that every pass sends it.
        fresh.renderSystem->SetCullMode(7);
        // Setting the mode above can itself be recorded as a SetRenderState call. Without this
        // second clear a 7 could stand at the front of sent.
        fresh.recorder->ClearCalls();
        fresh.Frame();
        std::vector<uint32_t> sent;
        for (const Platform::RecordedCall& call : fresh.recorder->Calls())
            if (call.name == "SetRenderState" && call.target == static_cast<uint32_t>(RenderState::CullMode))
                sent.push_back(call.value);
        EXPECT_EQ(sent, c.modes) << std::hex << c.flags;
        // The callback runs once per pass, so CullBothPasses gives 2. The counter also covers the
        // first frame, which must have added nothing.
        EXPECT_EQ(calls, static_cast<int>(c.modes.size())) << std::hex << c.flags;
    }
}

TEST_F(ModelTest, StatesFollowTheModelFlags) {
    QuadAt(10.0f, Model::ZTest | Model::NoZWrite | Model::ZBiased);
    world.Frame();
    world.Frame();
    // The quad is the only model, so the states left after the frame are the ones it asked for.
    // Lighting is off because its flag was not given.
    EXPECT_TRUE(world.renderSystem->GetZ());
    EXPECT_FALSE(world.renderSystem->GetZWrite());
    EXPECT_FALSE(world.renderSystem->GetLighting());
    EXPECT_TRUE(world.cameras->currentZBiased);
    EXPECT_EQ(world.cameras->currentCamera, world.cameras->GetDefaultCamera());
}

TEST_F(ModelTest, StencilModelsAreSkippedWithoutStencil) {
    QuadAt(10.0f, Model::Stencil);
    world.Frame();
    world.Frame();
    // Two frames would draw a plain quad once, so zero draws after the second frame is the effect
    // of the Stencil flag.
    EXPECT_EQ(Draws(), 0u);
}

TEST_F(ModelTest, DefaultBoxIsNotCulledButAPlacedBoxIs) {
    // The box of this model is never set. A default box says nothing about where the model is, so
    // culling has to let it through with both of its triangles.
    Model* unplaced = models.CreateModel(4, 6, Model::TriangleList | Model::Visible, nullptr, nullptr, false, false);
    ASSERT_TRUE(unplaced->HasDefaultBoundingBox());
    models.BuildDrawLists();
    EXPECT_EQ(unplaced->drawnPrimitives, 2u);

    // Once placed behind the camera it is culled.
    unplaced->ApplyTransform(Matrix4::Translation(Vector3(0.0f, 0.0f, 50.0f)));
    BoundingBox::Set(unplaced->boundingBox, Vector3(-1, -1, 49), Vector3(1, 1, 51));
    models.BuildDrawLists();
    EXPECT_EQ(unplaced->drawnPrimitives, 0u);
}

TEST_F(ModelTest, SceneTransformPlacesTheBoxForCulling) {
    Camera* camera = world.cameras->CreateCamera(CameraPerspective);
    world.cameras->Reset();
    Model* quad = MakeQuad(models, camera, -0.1f, -0.1f, 0.1f, 0.1f, 10.0f, kWhite, 0);  // behind the camera
    models.BuildDrawLists();
    EXPECT_EQ(quad->drawnPrimitives, 0u);
    // The quad stays at z = 10, behind the camera. The scene transform shifts it by -20 to z =
    // -10, in front of it, so the cull test has to apply the transform to the box first. The quad
    // itself is not touched, and a result remembered from the previous build would be wrong.
    camera->hasSceneTransform = true;
    camera->sceneTransform = Matrix4::Translation(Vector3(0.0f, 0.0f, -20.0f));
    models.BuildDrawLists();
    EXPECT_EQ(quad->drawnPrimitives, 2u);
}

TEST_F(ModelTest, AStillModelIsJudgedAgainWhenItsBoxIndicesFlagsOrViewChange) {
    Camera* camera = world.cameras->CreateCamera(CameraPerspective);
    world.cameras->Reset();
    Model* quad = MakeQuad(models, camera, -0.1f, -0.1f, 0.1f, 0.1f, -10.0f, kWhite, 0);
    // Each step changes one thing the frame's outcome rests on; the frame
    // after it must show the change, and an idle frame must keep it.
    const struct {
        const char* what;
        std::function<void()> change;
        uint32_t drawn;
    } steps[] = {
        {"nothing changed", [] {}, 2},
        {"moved behind the camera",
         [&] { quad->ApplyTransform(Matrix4::Translation(Vector3(0.0f, 0.0f, 20.0f))); }, 0},
        {"the camera moved past it",
         [&] {
             // The step before moved the quad from z = -10 to z = 10. From z = 20, looking towards
             // negative z, the camera has it 10 units in front again.
             camera->position = Vector3(0.0f, 0.0f, 20.0f);
             world.cameras->Reset();
         },
         2},
        {"fewer indices", [&] { quad->GetIndexBuffer()->SetCount(3); }, 1},
        {"hidden", [&] { quad->ClearFlags(Model::Visible); }, 0},
        {"shown with its indices back",
         [&] {
             // Undoes the two steps before it together: the flag brings the model back, and 6
             // indices restore the second triangle.
             quad->SetFlags(Model::Visible);
             quad->GetIndexBuffer()->SetCount(6);
         },
         2},
    };
    // The steps build on each other, each starting from the state the previous one left, so they
    // cannot be reordered or removed singly without working out the expected counts again.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        for (int frame = 0; frame < 2; ++frame) {
            models.BuildDrawLists();
            EXPECT_EQ(quad->drawnPrimitives, step.drawn) << "frame " << frame;
        }
    }
}

TEST_F(ModelTest, BoxModelHasTwentyFourVerticesAndItsCorners) {
    // The manager does not keep this box, so the caller owns it and has to delete it.
    std::unique_ptr<Model> box(models.CreateBox(Vector3(-1, -2, -3), Vector3(1, 2, 3), Model::SecondList));
    EXPECT_FALSE(models.IsManaged(box.get()));
    EXPECT_EQ(box->flags, Model::StaticMesh | Model::TriangleList | Model::Lighting | Model::ZTest |
                              Model::SecondList | Model::CullClockwise | Model::Visible);
    // Six faces of two triangles. The 24 vertices checked below are six faces of four corners,
    // with none shared between faces.
    EXPECT_EQ(box->primitiveCount, 12u);
    const std::vector<Vertex36> v = ReadVertices(*box->vertexBuffer);
    // Stops the test here on a wrong size, as the checks below index up to vertex 23.
    ASSERT_EQ(v.size(), 24u);
    // Face 0 (normal -z) and face 5 (normal -x) as listed.
    EXPECT_EQ(std::vector<float>({v[1].x, v[1].y, v[1].z, v[1].nz, v[1].u, v[1].v}),
              std::vector<float>({-1, 2, -3, -1, 1, 1}));
    // Vertex 20 is the first of face 5 (5 times 4). It sits at the same corner as vertex 1 but has
    // another normal and other texture coordinates, which is why the faces cannot share vertices.
    EXPECT_EQ(std::vector<float>({v[20].x, v[20].y, v[20].z, v[20].nx, v[20].u, v[20].v}),
              std::vector<float>({-1, 2, -3, -1, 0, 0}));
    const std::vector<uint32_t> indices = ReadIndices(*box->indexBuffer);
    // Six indices per face, so face 5 starts at index 30. Its two triangles share the edge from 20
    // to 22.
    EXPECT_EQ(std::vector<uint32_t>(indices.begin() + 30, indices.end()),
              std::vector<uint32_t>({20, 21, 22, 22, 23, 20}));
    EXPECT_FLOAT_EQ(box->boundingBox.worldMin.y, -2.0f);
    EXPECT_FLOAT_EQ(box->boundingBox.worldMax.z, 3.0f);
}

TEST_F(ModelTest, UnreadableModelFileGivesTheUnitBox) {
    // A file that cannot be read must still give a usable model and not null, and the caller owns
    // it, since it is not managed.
    std::unique_ptr<Model> model(models.LoadModel("no such folder/missing.kxm", Model::VertexColors, false));
    ASSERT_NE(model, nullptr);
    EXPECT_FALSE(models.IsManaged(model.get()));
    // VertexColors was asked for and has to be kept by the replacement box; FirstList and Lighting
    // are set without being asked for.
    EXPECT_TRUE(model->HasFlags(Model::VertexColors | Model::FirstList | Model::Lighting));
    EXPECT_EQ(model->primitiveCount, 12u);
    EXPECT_FLOAT_EQ(model->boundingBox.worldMin.x, -1.0f);
    EXPECT_FLOAT_EQ(model->boundingBox.worldMax.z, 1.0f);
}

TEST_F(ModelTest, CopiesAreManagedOrNotAndConvertTheirVertices) {
    Model* source = QuadAt(10.0f, Model::StaticMesh);
    source->ClearFlags(Model::VertexColors);
    // Rebuilds the source's vertices in a buffer without colour, so that the clone, asked for
    // VertexColors, really has to convert them.
    std::unique_ptr<VertexBuffer> plain(world.renderSystem->CreateVertexBuffer(0, 0, *source->vertexBuffer));
    source->vertexBuffer = std::move(plain);
    // Values set by hand, so the checks on the clone can tell copied fields from freshly computed
    // ones: the quad's distance would give 10, not 3.5.
    source->depth = 3.5f;
    source->uFactor = 2.0f;

    Model* clone = models.CloneModel(*source, nullptr, Model::VertexColors);
    EXPECT_TRUE(models.IsManaged(clone));
    EXPECT_EQ(clone->camera, source->camera);
    EXPECT_TRUE(clone->HasFlags(Model::VertexColors | Model::StaticMesh));
    EXPECT_FALSE(clone->HasFlags(Model::DynamicVertices));
    ASSERT_TRUE(clone->vertexBuffer->HasColor());
    // The source has no colours to copy, so the added ones must be opaque white; the position of
    // the vertex has to come through the conversion unchanged.
    EXPECT_EQ(ReadVertices(*clone->vertexBuffer)[2].color, 0xFFFFFFFFu);
    EXPECT_EQ(ReadVertices(*clone->vertexBuffer)[2].x, 0.1f);
    EXPECT_FLOAT_EQ(clone->depth, 3.5f);
    EXPECT_FLOAT_EQ(clone->uFactor, 2.0f);
    EXPECT_EQ(clone->primitiveCount, 2u);

    // The clone of a StaticMesh source had no DynamicVertices flag. With StaticMesh gone from the
    // source, the copy must get it, along with a vertex buffer of its own.
    source->ClearFlags(Model::StaticMesh);
    std::unique_ptr<Model> copy(models.CopyModel(*source));
    EXPECT_FALSE(models.IsManaged(copy.get()));
    EXPECT_TRUE(copy->HasFlags(Model::DynamicVertices));
    EXPECT_NE(copy->vertexBuffer.get(), source->vertexBuffer.get());

    EXPECT_TRUE(models.RemoveModel(clone));
    // A second removal of the same model finds nothing and reports false.
    EXPECT_FALSE(models.RemoveModel(clone));
}

TEST_F(ModelTest, ClipRegionMovesTheBuffersAndBack) {
    Model* quad = QuadAt(10.0f, 0);
    // Kept as a raw pointer to prove that the very same buffer moves away and comes back, not a
    // copy of it.
    VertexBuffer* own = quad->vertexBuffer.get();
    GUIClipRegion region;
    quad->SetClipRect(&region);
    EXPECT_EQ(quad->vertexBuffer, nullptr);
    // While a region is set, vertexBuffer is null, so code that needs the model's vertices has to
    // go through GetActiveVertexBuffer.
    EXPECT_EQ(quad->GetActiveVertexBuffer(), own);
    quad->SetClipRect(nullptr);
    EXPECT_EQ(quad->vertexBuffer.get(), own);
    EXPECT_EQ(quad->sourceVertexBuffer, nullptr);
}

TEST_F(ModelTest, ScaleTexCoordsScalesVerticesMorphFramesAndFactors) {
    Model* quad = QuadAt(10.0f, 0);
    // One record of eight floats: u and v, then the normal, then the position. Only the first two
    // may be scaled.
    quad->morphFrames = {0.5f, 0.25f, 0, 0, 1, 0, 0, 0};
    quad->ScaleTexCoords(2.0f, 4.0f);
    quad->ScaleTexCoords(0.5f, 1.0f);
    const std::vector<Vertex36> v = ReadVertices(*quad->vertexBuffer);
    // Successive scalings multiply: u by 2 and then 0.5 is back at 1, v by 4 and then 1 is 4. The
    // frame record follows the same factors, so 0.5 stays 0.5 and 0.25 becomes 1.
    EXPECT_FLOAT_EQ(v[2].u, 1.0f);
    EXPECT_FLOAT_EQ(v[2].v, 4.0f);
    EXPECT_FLOAT_EQ(quad->uFactor, 1.0f);
    EXPECT_FLOAT_EQ(quad->vFactor, 4.0f);
    EXPECT_FLOAT_EQ(quad->morphFrames[0], 0.5f);
    EXPECT_FLOAT_EQ(quad->morphFrames[1], 1.0f);
}

TEST_F(ModelTest, AlphaComesFromTheFirstVertexColour) {
    Model* coloured = MakeQuad(models, nullptr, 0, 0, 1, 1, -5, 0x80FF0000u, 0);
    // Alpha is the top byte of the colour: 0x80 is 128 of 255. A model without vertex colours
    // counts as opaque, as the next check shows.
    EXPECT_NEAR(coloured->GetAlpha(), 128.0f / 255.0f, 1e-6f);
    Model* plain = models.CreateModel(4, 6, Model::TriangleList, nullptr, nullptr, false, false);
    EXPECT_EQ(plain->GetAlpha(), 1.0f);
}

class MorphModelTest : public ModelTest {
protected:
    // Two frames of one vertex each: x goes from 0 to 10, u from 0 to 1.
    Model* MakeMorph() {
        Model* model = models.CreateModel(1, 3, Model::TriangleList | Model::Visible | Model::MorphAnimated |
                                                    Model::FixedDepth,
                                          nullptr, nullptr, false, false);
        // Two records in the layout u, v, normal, position, one per frame as there is a single
        // vertex. The normal and z are the same in both, so only u and x move with the blend.
        model->morphFrames = {0, 0, 0, 0, 1, 0, 0, -5, 1, 0, 0, 0, 1, 10, 0, -5};
        model->frameBoxes.resize(2);
        // Each box surrounds its frame's vertex by one unit, at x = 0 and x = 10, so a blended box
        // has its centre where the blended vertex is.
        BoundingBox::Set(model->frameBoxes[0], Vector3(-1, -1, -6), Vector3(1, 1, -4));
        BoundingBox::Set(model->frameBoxes[1], Vector3(9, -1, -6), Vector3(11, 1, -4));
        model->animationControl = std::make_unique<AnimationControl>(2);
        return model;
    }

    float VertexX(Model* model) { return ReadVertices(*model->vertexBuffer)[0].x; }
};

TEST_F(MorphModelTest, BlendsFramesAndSkipsRewritesWithinTheTolerance) {
    Model* model = MakeMorph();
    AnimationControl& clock = *model->animationControl;
    // The clock counts in frames: the whole part picks the pair and the fraction is the blend,
    // here 0 + 0.5 * 10 = 5 for x.
    clock.position = 0.5f;  // frames 0 and 1, halfway
    Model::Update(model, false);
    EXPECT_FLOAT_EQ(VertexX(model), 5.0f);
    EXPECT_FLOAT_EQ(ReadVertices(*model->vertexBuffer)[0].u, 0.5f);
    EXPECT_FLOAT_EQ(model->boundingBox.centre.x, 5.0f);

    // Poke the vertex: an unchanged frame pair and blend leaves it alone.
    WriteVertices(model, {{-7, 0, -5, 0, 0, 1, 0, 0, 0}});
    // Only 0.00005 away from the last blend. A rewrite would put x at about 5.0005, so finding -7
    // proves that it was skipped.
    clock.position = 0.50005f;
    Model::Update(model, false);
    EXPECT_FLOAT_EQ(VertexX(model), -7.0f);

    // Far enough from the last blend to force a rewrite, which replaces the poked vertex: 0.75 *
    // 10 = 7.5.
    clock.position = 0.75f;
    Model::Update(model, false);
    EXPECT_FLOAT_EQ(VertexX(model), 7.5f);

    // With vertex animation off the frames no longer reach the vertices.
    model->animateVertices = false;
    // Frame 0 would put x back to 0 if it still reached the vertices.
    clock.position = 0.0f;
    Model::Update(model, false);
    EXPECT_FLOAT_EQ(VertexX(model), 7.5f);
}

TEST_F(MorphModelTest, FramesPastTheStoredRecordsLeaveTheVerticesAlone) {
    Model* model = MakeMorph();
    model->morphFrames.resize(8);  // only frame 0 is stored
    // Frame 1 would need floats 8 to 15, but only 8 are stored. The update has to notice this
    // before reading, and the marker 3 written below must survive.
    model->animationControl->position = 1.0f;  // frame 1 on its own
    WriteVertices(model, {{3, 0, -5, 0, 0, 1, 0, 0, 0}});
    Model::Update(model, false);
    EXPECT_FLOAT_EQ(VertexX(model), 3.0f);
}

TEST_F(ModelTest, SkinnedVerticesAreTheWeightedSumOverTheirBones) {
    Model* model = models.CreateModel(2, 3, Model::TriangleList | Model::Visible | Model::Skinned | Model::FixedDepth,
                                      nullptr, nullptr, false, false);
    model->skeleton = std::make_unique<Skeleton>(2);
    // One frame: bone 0 moved by (10, 0, 0), bone 1 by (0, 20, 0).
    model->boneKeyframes = {10, 0, 0, 0, 0, 0, 1, 1, 1, 1, 0, 20, 0, 0, 0, 0, 1, 1, 1, 1};
    SkinVertex blended;
    blended.count = 2;
    // Each influence holds a bone, a weight, and the vertex's position and normal as seen by that
    // bone. Bone 0 gives 0.25 * (11, 0, 0) and bone 1 gives 0.75 * (1, 20, 0), which add up to
    // (3.5, 15, 0).
    blended.influences[0] = {0, 0.25f, Vector3(1, 0, 0), Vector3(0, 0, 1)};
    blended.influences[1] = {1, 0.75f, Vector3(1, 0, 0), Vector3(0, 0, 1)};
    SkinVertex damaged;  // a bone past the skeleton and a count past the room
    damaged.count = 9;
    // Bone 5 does not exist in a skeleton of two, so this influence must be left out. Only the
    // next one counts: (0, 0, 2) moved by bone 1 gives (0, 20, 2).
    damaged.influences[0] = {5, 1.0f, Vector3(1, 1, 1), Vector3(0, 1, 0)};
    damaged.influences[1] = {1, 1.0f, Vector3(0, 0, 2), Vector3(0, 1, 0)};
    model->skinInfluences = {blended, damaged};

    Model::Update(model, false);
    const std::vector<Vertex36> v = ReadVertices(*model->vertexBuffer);
    EXPECT_FLOAT_EQ(v[0].x, 3.5f);
    EXPECT_FLOAT_EQ(v[0].y, 15.0f);
    EXPECT_FLOAT_EQ(v[0].nz, 1.0f);
    EXPECT_FLOAT_EQ(v[1].y, 20.0f);
    EXPECT_FLOAT_EQ(v[1].z, 2.0f);
    EXPECT_FLOAT_EQ(v[1].ny, 1.0f);
    // The box follows the skinned vertices: the larger y is the 20 of the second vertex, against
    // 15 for the first.
    EXPECT_FLOAT_EQ(model->boundingBox.worldMax.y, 20.0f);
}

TEST(ModelMaterialTest, MaterialsComeFromTheShaderManagerAndLimitTheDraws) {
    World world(Device::Recording, 64, 48, true);
    ModelManager& models = *world.models;
    Model* plain = MakeQuad(models, nullptr, -0.1f, -0.1f, 0.1f, 0.1f, -10.0f, kWhite, 0);
    ASSERT_NE(plain->shader, nullptr);  // the default material
    EXPECT_TRUE(plain->shader->layers.empty());

    ShaderDescriptor blended;
    blended.alphaBlend = true;
    blended.srcBlend = BlendSrcAlpha;
    blended.destBlend = BlendInvSrcAlpha;
    blended.AddLayer("bad_texture", false, true);
    Model* textured = MakeQuad(models, nullptr, -0.1f, -0.1f, 0.1f, 0.1f, -12.0f, kWhite, 0);
    textured->SetShaderDescriptor(blended);
    Model* copy = models.CloneModel(*textured, nullptr, 0);
    // Each model has a shader object of its own, so the merged draw expected below must rest on
    // equal states and not on equal pointers.
    ASSERT_NE(copy->shader, textured->shader);
    EXPECT_EQ(copy->shader->layers.size(), 1u);

    // More layers than the device has texture units: not drawn.
    ShaderDescriptor crowded;
    // The loop includes the upper bound and so adds one layer more than there are texture units.
    for (uint32_t i = 0; i <= world.renderSystem->GetTextureUnits(); ++i) crowded.AddLayer("bad_texture", false, true);
    Model* tooMany = MakeQuad(models, nullptr, -0.1f, -0.1f, 0.1f, 0.1f, -14.0f, kWhite, 0);
    tooMany->SetShaderDescriptor(crowded);

    world.Frame();
    world.recorder->ClearCalls();
    world.Frame();
    // The textured pair shares its states and goes as one draw.
    EXPECT_EQ(world.recorder->Count("DrawIndexedPrimitiveUP"), 2u);
    // Far to near: the textured pair turns blending on, the plain quad
    // (nearest, drawn last) turns it off again.
    std::vector<uint32_t> blending;
    for (const Platform::RecordedCall& call : world.recorder->Calls())
        if (call.name == "SetRenderState" && call.target == static_cast<uint32_t>(RenderState::AlphaBlendEnable))
            blending.push_back(call.value);
    // Only changes are sent, so the merged pair gives a single 1 and the plain quad a single 0.
    EXPECT_EQ(blending, (std::vector<uint32_t>{1, 0}));
    // Turning blending off leaves the blend factors of the textured pair in place.
    EXPECT_EQ(world.renderSystem->GetSrcBlend(), uint32_t(BlendSrcAlpha));
}

TEST(ObjectManagerTest, RemovalMovesTheLastIntoTheGapAndDestructionDeletesTheRest) {
    // Raises the caller's counter when destroyed, which shows who deletes an object and when.
    struct Counted {
        explicit Counted(int* d) : deleted(d) {}
        ~Counted() { ++*deleted; }
        int* deleted;
    };
    int deleted = 0;
    auto* list = new ObjectManager<Counted>();
    Counted* items[4];
    for (Counted*& item : items) {
        item = new Counted(&deleted);
        list->Add(item);
    }
    EXPECT_TRUE(list->Remove(items[1]));
    // The last item, 3, takes slot 1 and the rest stay put, so removal does not keep the order of
    // the list.
    EXPECT_EQ(list->GetObjects(), (std::vector<Counted*>{items[0], items[3], items[2]}));
    EXPECT_FALSE(list->Remove(items[1]));
    EXPECT_FALSE(list->Remove(nullptr));
    // Remove only takes the object off the list; ownership goes back to the caller, who deletes it
    // below. The list's destructor then deletes the three still in it, which makes four.
    EXPECT_EQ(deleted, 0);
    delete items[1];
    delete list;
    EXPECT_EQ(deleted, 4);
}

}  // namespace
