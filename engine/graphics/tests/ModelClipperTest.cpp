// Clipping models to a rectangle: triangles against the rectangle (inside,
// outside, one vertex in, enclosing, corners, touching), edge crossings, the
// unit-quad path of GUI windows and the general path through Model::Update.

#include "tools/testsupport/engine/ModelTestWorld.h"

#include "engine/graphics/GUIClipRegion.h"
#include "engine/graphics/ModelClipper.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ModelTests;

namespace {

// Sets v to y and the normal to +z for every vertex, so the tests vary just the position, u and
// colour. White and u = 0 are the defaults for cases that look at shape alone.
ClipVertex At(float x, float y, float u = 0.0f, uint32_t color = 0xFFFFFFFFu) {
    ClipVertex v;
    v.position = Vector3(x, y, 0.0f);
    v.normal = Vector3(0.0f, 0.0f, 1.0f);
    v.color = color;
    v.u = u;
    v.v = y;
    return v;
}

// Signed area of triangle (a, b, c) in x, y; positive when counter-clockwise.
float SignedArea(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c) {
    // Half the cross product of the edges from a. For (0, 0), (10, 0), (0, 10) it is 0.5 * (10 *
    // 10 - 0 * 0) = 50, and swapping the last two vertices gives -50.
    return 0.5f * ((b.position.x - a.position.x) * (c.position.y - a.position.y) -
                   (b.position.y - a.position.y) * (c.position.x - a.position.x));
}

// Clips one triangle per case to the square from (0, 0) to (10, 10) and checks the polygon three
// ways: its vertex count, the winding of its triangles and its summed area. A right count with
// misplaced vertices would still fail on the area.
TEST(ClipTriangleTest, KeepsThePartInsideTheRectangle) {
    struct Case {
        const char* name;
        ClipVertex t[3];
        size_t vertices;  // of the clipped polygon
        float area;
    };
    // Two areas traced. "one vertex in": the edges from (5, 5) reach x = 10 halfway, at y 4.5 and
    // 5.5, so the base is 1 and the height 5. "corner": the long edge lies on x + y = 17 and cuts
    // the sides at (10, 7) and (7, 10), which leaves a right triangle with legs of 3 and area 4.5.
    const Case cases[] = {
        {"inside", {At(1, 1), At(5, 1), At(1, 5)}, 3, 8.0f},
        {"inside clockwise", {At(1, 1), At(1, 5), At(5, 1)}, 3, 8.0f},
        {"outside", {At(20, 20), At(30, 20), At(20, 30)}, 0, 0.0f},
        {"one vertex in", {At(5, 5), At(15, 4), At(15, 6)}, 3, 0.5f * 5.0f * 1.0f},
        // The apex above the top side: a trapezoid 6 wide at the base and 6 * 10 / 18 at y = 10.
        {"two vertices in", {At(2, 2), At(8, 2), At(5, 20)}, 4, 0.5f * (6.0f + 6.0f * 10.0f / 18.0f) * 8.0f},
        {"enclosing", {At(-100, -100), At(100, -100), At(0, 100)}, 4, 100.0f},
        {"corner", {At(5, 12), At(12, 5), At(12, 12)}, 3, 4.5f},
        {"vertices on the sides", {At(0, 0), At(10, 0), At(0, 10)}, 3, 50.0f},
        {"touching a side", {At(10, 2), At(15, 0), At(15, 4)}, 0, 0.0f},
        {"edges missing the rectangle", {At(20, -50), At(60, -50), At(60, 100)}, 0, 0.0f},
    };
    for (const Case& c : cases) {
        // A new region for each case, so the sizes checked below count the output of one triangle.
        GUIClipRegion region;
        // ClipTriangle works against the local rectangle, so it is set directly here. The
        // ModelClipTest cases set the region's box instead and let the model's update work out the
        // local one.
        region.localMin = Vector3(0, 0, 0);
        region.localMax = Vector3(10, 10, 0);
        ClipTriangle(region, c.t[0], c.t[1], c.t[2]);
        SCOPED_TRACE(c.name);
        ASSERT_EQ(region.clippedVertices.size(), c.vertices);
        // A polygon of n vertices makes n - 2 triangles, so 4 vertices give 6 indices. The test
        // for fewer than 3 comes first because the subtraction is unsigned and would wrap for an
        // empty polygon.
        ASSERT_EQ(region.clippedIndices.size(), c.vertices < 3 ? 0 : (c.vertices - 2) * 3);
        float area = 0.0f;
        for (size_t i = 0; i < region.clippedIndices.size(); i += 3) {
            const float a = SignedArea(region.clippedVertices[region.clippedIndices[i]],
                                       region.clippedVertices[region.clippedIndices[i + 1]],
                                       region.clippedVertices[region.clippedIndices[i + 2]]);
            // Holds for the clockwise input too, so the output is counter-clockwise whichever way
            // the source winds. With no negative parts, the sum cannot hide an overlap that
            // cancels out.
            EXPECT_GE(a, 0.0f) << "triangle " << i / 3 << " is clockwise";
            area += a;
        }
        // The small tolerance allows for rounding where a crossing is computed; a vertex kept from
        // outside would miss by far more.
        for (const ClipVertex& v : region.clippedVertices) {
            EXPECT_GE(v.position.x, -1e-5f);
            EXPECT_LE(v.position.x, 10.0f + 1e-5f);
            EXPECT_GE(v.position.y, -1e-5f);
            EXPECT_LE(v.position.y, 10.0f + 1e-5f);
        }
        EXPECT_NEAR(area, c.area, 1e-4f);
    }
}

// The edges run from x = 6 to x = 14 and meet the side x = 10 at (10 - 6) / 8 = 0.5 of their
// length, so u, going from 0 to 1, must be 0.5 at both crossings.
TEST(ClipTriangleTest, CrossingsCarryTheAttributesAlongTheEdge) {
    GUIClipRegion region;
    region.localMax = Vector3(10, 10, 0);
    // One vertex in, edges leaving through the right side.
    ClipTriangle(region, At(6, 5, 0.0f, 0xFF0000FFu), At(14, 3, 1.0f, 0xFF00FF00u), At(14, 7, 1.0f, 0xFFFF0000u));
    ASSERT_EQ(region.clippedVertices.size(), 3u);
    for (const ClipVertex& v : region.clippedVertices) {
        // Skips the inside vertex at x = 6; the two left over are the crossings and must lie on
        // the side itself.
        if (v.position.x < 9.0f) continue;
        EXPECT_FLOAT_EQ(v.position.x, 10.0f);
        EXPECT_FLOAT_EQ(v.u, 0.5f);
    }
    // The crossing on the edge from the inside vertex keeps that vertex's colour.
    EXPECT_EQ(region.clippedVertices[1].color, 0xFF0000FFu);
}

// Tests one edge against one side of the rectangle. An edge that begins on the side or passes
// through the side's end point does not count as crossing.
TEST(IntersectEdgesTest, OnlyStrictCrossingsCount) {
    struct Case {
        const char* name;
        ClipVertex start, end;
        bool crosses;
        float x, y, u;
    };
    // The side is the segment x = 0 from y = 0 to 10. For "across a quarter in", x goes from -2 to
    // 6 and reaches 0 at 2 / 8 = 0.25, where y = 4 + 0.25 * 4 = 5 and u = 0.25.
    const Vector3 sideStart(0, 0, 0), sideEnd(0, 10, 0);
    const Case cases[] = {
        {"across", At(-5, 5, 0.0f, 0xFF112233u), At(5, 5, 1.0f, 0xFF445566u), true, 0.0f, 5.0f, 0.5f},
        {"across a quarter in", At(-2, 4, 0.0f), At(6, 8, 1.0f), true, 0.0f, 5.0f, 0.25f},
        {"starting on the side", At(0, 5), At(5, 5), false, 0, 0, 0},
        {"parallel", At(-5, 5), At(-5, 8), false, 0, 0, 0},
        {"past the side's end", At(-5, 20), At(5, 20), false, 0, 0, 0},
        {"through the side's end point", At(-5, 10), At(5, 10), false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        ClipVertex out;
        // Mind the argument order: the edge's end, the side's end, the result, the side's start
        // and then the edge's start. Swapping the edge's ends would change which colour the
        // crossing takes.
        EXPECT_EQ(IntersectEdges(c.end, sideEnd, out, sideStart, c.start), c.crosses) << c.name;
        // The result is compared just for real crossings; the zeros in the other cases are
        // fillers.
        if (!c.crosses) continue;
        EXPECT_FLOAT_EQ(out.position.x, c.x) << c.name;
        EXPECT_FLOAT_EQ(out.position.y, c.y) << c.name;
        EXPECT_FLOAT_EQ(out.u, c.u) << c.name;
        // The colour is copied from the start of the edge and not blended, unlike position and u.
        EXPECT_EQ(out.color, c.start.color) << c.name;
    }
}

class ModelClipTest : public ::testing::Test {
protected:
    // Must stay above models, which is bound to the world's manager when the fixture is built;
    // members are initialised in the order they are declared.
    World world{Device::Recording};
    ModelManager& models = *world.models;

    // A GUI window's quad, white, uv = xy, placed at (x, y) with size (w, h).
    Model* WindowQuad(float x, float y, float w, float h) {
        // The namespace is spelled out because this member hides the free function of the same
        // name; without it the call would look up the member and not compile.
        return ModelTests::WindowQuad(models, nullptr, nullptr, x, y, w, h, 0.0f, 0xFFFFFFFFu);
    }

    // Fills the region's box in the space the window is placed in. localMin and localMax are left
    // for Model::Update to derive through the model's transform.
    static void SetRect(GUIClipRegion& region, float x0, float y0, float x1, float y1) {
        BoundingBox::Set(region.box, Vector3(x0, y0, 0), Vector3(x1, y1, 0));
    }
};

// The rectangle is turned into the quad's own 0 to 1 space: x gives (150 - 100) / 200 = 0.25 and
// (200 - 100) / 200 = 0.5. Vertically it reaches past the window on both ends, so the y
// coordinates must stay at 0 and 1.
TEST_F(ModelClipTest, UnitQuadMovesItsCornersAndTexCoordsInward) {
    Model* window = WindowQuad(100, 50, 200, 100);
    GUIClipRegion region;
    SetRect(region, 150, -50, 200, 250);  // local (0.25, -1) to (0.5, 2)
    window->SetClipRect(&region);
    Model::Update(window, false);

    EXPECT_FLOAT_EQ(region.localMin.x, 0.25f);
    // The local rectangle is not cut down to the quad: (250 - 50) / 100 = 2 lies beyond its far
    // edge at 1.
    EXPECT_FLOAT_EQ(region.localMax.y, 2.0f);
    // While a clip rectangle is set, vertexBuffer holds the clipped copy and GetActiveVertexBuffer
    // still gives the source.
    ASSERT_NE(window->vertexBuffer, nullptr);
    // The unit-quad path keeps the quad a strip of two triangles, whereas the general path turns
    // out a list.
    EXPECT_EQ(window->clippedPrimitiveType, Model::PrimitiveStrip);
    EXPECT_EQ(window->primitiveCount, 2u);
    for (const Vertex36& v : ReadVertices(*window->vertexBuffer)) {
        EXPECT_GE(v.x, 0.25f);
        EXPECT_LE(v.x, 0.5f);
        // The source has uv = xy, so equality here means each texture coordinate moved inward
        // exactly as far as its corner.
        EXPECT_EQ(v.u, v.x);
        EXPECT_TRUE(v.y == 0.0f || v.y == 1.0f);
        EXPECT_EQ(v.v, v.y);
    }
    // The source geometry is untouched.
    EXPECT_EQ(ReadVertices(*window->GetActiveVertexBuffer())[0].x, 1.0f);
}

// Local x runs from -0.5 to -0.25, so nothing of the quad is left. The vertices stay in the buffer
// but all fall on the origin, which makes triangles without area.
TEST_F(ModelClipTest, UnitQuadOutsideTheRectangleCollapses) {
    Model* window = WindowQuad(100, 50, 200, 100);
    GUIClipRegion region;
    SetRect(region, 0, 0, 50, 500);  // wholly left: local x below 0
    window->SetClipRect(&region);
    Model::Update(window, false);
    // y is checked as well because the rectangle spans the window's whole height: clamping each
    // axis by itself would leave y at 0 and 1.
    for (const Vertex36& v : ReadVertices(*window->vertexBuffer)) {
        EXPECT_EQ(v.x, 0.0f);
        EXPECT_EQ(v.y, 0.0f);
        EXPECT_EQ(v.u, 0.0f);
        EXPECT_EQ(v.v, 0.0f);
    }
}

// The negative width swaps the ends: (150 - 300) / -200 = 0.75 comes from the rectangle's lower x
// and 0.5 from its upper one. They have to be put in order before the corners are clamped.
TEST_F(ModelClipTest, MirroredWindowStillClipsToTheRectangle) {
    Model* window = WindowQuad(300, 50, -200, 100);  // x runs from 300 down to 100
    GUIClipRegion region;
    SetRect(region, 150, -50, 200, 250);  // local x from 0.75 to 0.5
    window->SetClipRect(&region);
    Model::Update(window, false);
    for (const Vertex36& v : ReadVertices(*window->vertexBuffer)) {
        EXPECT_GE(v.x, 0.5f);
        EXPECT_LE(v.x, 0.75f);
    }
}

// Two models share one region. The clipped buffers must pass to the model on each update, or
// clipping the second would overwrite what the first draws.
TEST_F(ModelClipTest, GeneralMeshIsCutIntoOwnBuffersPerModel) {
    auto mesh = [&]() {
        Model* model = models.CreateModel(4, 6, Model::TriangleList | Model::VertexColors | Model::Visible |
                                                    Model::FixedDepth,
                                          nullptr, nullptr, false, false);
        // A square of 20 with u = x / 20, so the texture coordinate at any cut can be worked out
        // from its position.
        WriteVertices(model, {{0, 0, 0, 0, 0, 1, 0xFFFFFFFFu, 0, 0},
                              {20, 0, 0, 0, 0, 1, 0xFFFFFFFFu, 1, 0},
                              {20, 20, 0, 0, 0, 1, 0xFFFFFFFFu, 1, 1},
                              {0, 20, 0, 0, 0, 1, 0xFFFFFFFFu, 0, 1}});
        const uint32_t list[6] = {0, 1, 2, 0, 2, 3};
        model->GetIndexBuffer()->SetIndices(6, list);
        model->ComputeBoundingBox(model->boundingBox);
        return model;
    };
    Model* a = mesh();
    Model* b = mesh();
    GUIClipRegion region;
    SetRect(region, 5, 5, 15, 15);
    a->SetClipRect(&region);
    b->SetClipRect(&region);

    Model::Update(a, false);
    VertexBuffer* aVertices = a->vertexBuffer.get();
    ASSERT_NE(aVertices, nullptr);
    EXPECT_EQ(region.GetOutputVertexBuffer(), nullptr);  // handed over
    EXPECT_EQ(a->clippedPrimitiveType, Model::PrimitiveList);
    // The diagonal from (0, 0) to (20, 20) runs through the rectangle's corners (5, 5) and (15,
    // 15), which is why neither half gains a fourth vertex.
    EXPECT_EQ(a->primitiveCount, 2u);  // each half of the square cut to a triangle
    for (const Vertex36& v : ReadVertices(*aVertices)) {
        EXPECT_GE(v.x, 5.0f);
        EXPECT_LE(v.x, 15.0f);
        EXPECT_NEAR(v.u, v.x / 20.0f, 1e-6f);
    }

    Model::Update(b, false);
    // Comparing addresses shows that b got a buffer of its own and that a still holds the one it
    // had.
    EXPECT_NE(b->vertexBuffer.get(), aVertices);
    EXPECT_EQ(a->vertexBuffer.get(), aVertices);
    EXPECT_EQ(b->primitiveCount, 2u);

    // Drawn through the device, the two clipped models share their states
    // and go as one draw of both their triangles.
    world.Frame();
    // Drops the calls of the frame before, so the counts below belong to a single frame.
    world.recorder->ClearCalls();
    world.Frame();
    ASSERT_EQ(world.recorder->Count("DrawIndexedPrimitiveUP"), 1u);
    EXPECT_EQ(world.recorder->Last("DrawIndexedPrimitiveUP")->value, 4u);
}

// Calls ClipModelToRect directly with strips of different lengths. The output is a triangle list,
// so a strip of 4 indices becomes 6.
TEST_F(ModelClipTest, StripsAndTooFewIndices) {
    struct Case {
        uint32_t indexCount;
        uint32_t clippedIndices;
    };
    // A strip over four vertices makes two triangles; fewer than three
    // indices make none.
    const Case cases[] = {{4, 6}, {3, 3}, {2, 0}, {1, 0}, {0, 0}};
    for (const Case& c : cases) {
        // Without the TriangleList flag the indices are read as a strip.
        Model* model = models.CreateModel(4, c.indexCount, Model::VertexColors | Model::Visible | Model::FixedDepth,
                                          nullptr, nullptr, false, false);
        // In this order the strip's first triangle (0, 1, 2) is clockwise and the second, read as
        // (1, 2, 3), counter-clockwise. The check at the end wants both counter-clockwise.
        WriteVertices(model, {{0, 0, 0, 0, 0, 1, 0xFFFFFFFFu, 0, 0},
                              {0, 2, 0, 0, 0, 1, 0xFFFFFFFFu, 0, 1},
                              {2, 0, 0, 0, 0, 1, 0xFFFFFFFFu, 1, 0},
                              {2, 2, 0, 0, 0, 1, 0xFFFFFFFFu, 1, 1}});
        const uint32_t strip[4] = {0, 1, 2, 3};
        model->GetIndexBuffer()->SetIndices(c.indexCount, strip);
        GUIClipRegion region;
        // Encloses the whole mesh, so the index counts depend on the strip alone and not on any
        // cutting.
        SetRect(region, -10, -10, 10, 10);
        ClipModelToRect(*model, region, *model->vertexBuffer, *model->indexBuffer);
        // Even without a triangle the region must hold buffers, just with no indices in them; the
        // reads below dereference both.
        ASSERT_NE(region.GetOutputIndexBuffer(), nullptr) << c.indexCount;
        EXPECT_EQ(region.GetOutputIndexBuffer()->GetCount(), c.clippedIndices) << c.indexCount;
        EXPECT_EQ(region.outputPrimitiveType, Model::PrimitiveList);
        const std::vector<uint32_t> indices = ReadIndices(*region.GetOutputIndexBuffer());
        const std::vector<Vertex36> vertices = ReadVertices(*region.GetOutputVertexBuffer());
        for (size_t i = 0; i < indices.size(); i += 3) {
            const Vertex36& a = vertices[indices[i]];
            const Vertex36& b = vertices[indices[i + 1]];
            const Vertex36& d = vertices[indices[i + 2]];
            EXPECT_GT((b.x - a.x) * (d.y - a.y) - (b.y - a.y) * (d.x - a.x), 0.0f) << "triangle " << i / 3;
        }
    }
}

// Index 900 names no vertex among the three. The triangle that uses it is dropped whole and the
// one before it is kept.
TEST_F(ModelClipTest, IndicesPastTheVerticesAreSkipped) {
    Model* model = models.CreateModel(3, 6, Model::TriangleList | Model::VertexColors | Model::Visible |
                                                Model::FixedDepth,
                                      nullptr, nullptr, false, false);
    WriteVertices(model, {{0, 0, 0, 0, 0, 1, 0xFFFFFFFFu, 0, 0},
                          {2, 0, 0, 0, 0, 1, 0xFFFFFFFFu, 0, 0},
                          {0, 2, 0, 0, 0, 1, 0xFFFFFFFFu, 0, 0}});
    const uint32_t list[6] = {0, 1, 2, 0, 2, 900};
    model->GetIndexBuffer()->SetIndices(6, list);
    GUIClipRegion region;
    SetRect(region, -10, -10, 10, 10);
    model->SetClipRect(&region);
    Model::Update(model, false);
    EXPECT_EQ(model->primitiveCount, 1u);
}

// Without the VertexColors flag clipping yields no buffer and no primitives, so a frame has to
// cope with a null vertexBuffer and send no draw for this model.
TEST_F(ModelClipTest, ModelsWithoutVertexColoursDrawNothingWhileClipped) {
    Model* plain = models.CreateModel(4, 6, Model::TriangleList | Model::Visible | Model::FixedDepth, nullptr,
                                      nullptr, false, false);
    const uint32_t list[6] = {0, 1, 2, 0, 2, 3};
    plain->GetIndexBuffer()->SetIndices(6, list);
    GUIClipRegion region;
    SetRect(region, -10, -10, 10, 10);
    plain->SetClipRect(&region);
    Model::Update(plain, false);
    EXPECT_EQ(plain->vertexBuffer, nullptr);
    EXPECT_EQ(plain->primitiveCount, 0u);
    world.Frame();
    world.recorder->ClearCalls();
    world.Frame();
    EXPECT_EQ(world.recorder->Count("DrawIndexedPrimitiveUP"), 0u);
}

}  // namespace
