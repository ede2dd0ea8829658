/*
 * Keeps a tree of rectangles in which visibility, enabling, alpha and depth are worked out from
 * parent to child, and moves the result into an optional model. Writing a public flag such as
 * visible has no effect on the tree until the matching Update method has run. Placement and
 * inherited alpha wait for PrepareRender, which must therefore run after the setters and before
 * drawing. The hover test does not depend on it: it computes the rectangle from positions and
 * sizes on each call.
 */
#include "engine/gui/GUIWindow.h"

#include "engine/graphics/Camera.h"
#include "engine/graphics/CameraManager.h"
#include "engine/graphics/GUIClipRegion.h"
#include "engine/graphics/IndexBuffer.h"
#include "engine/graphics/Model.h"
#include "engine/graphics/ModelManager.h"
#include "engine/graphics/Shader.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/gui/GUIManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Kestrix {

namespace {

// Blend codes of the render system: source alpha, inverse source alpha.
constexpr uint32_t kBlendSourceAlpha = 4;
constexpr uint32_t kBlendInverseSourceAlpha = 5;
constexpr uint32_t kQuadVertices = 4;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

float Clamp01(float value) { return std::min(1.0f, std::max(0.0f, value)); }

Vector2 Transform2D(const Matrix4& matrix, const Vector2& point) {
    const Vector3 p = Matrix4::TransformPoint(matrix, Vector3(point.x, point.y, 0.0f));
    return Vector2(p.x, p.y);
}

// Inverts a copy, because Invert works in place and the caller's matrix must stay as it is.
Vector2 InverseTransform2D(const Matrix4& matrix, const Vector2& point) {
    Matrix4 inverse = matrix;
    Matrix4::Invert(inverse);
    return Transform2D(inverse, point);
}

// The unit quad a window without a source model shows, as a strip:
// A (1, 0), B (1, 1), C (0, 0), D (0, 1), texture coordinates alike.
void WriteUnitQuad(Model& model) {
    VertexBuffer* vertices = model.GetActiveVertexBuffer();
    if (!vertices || vertices->GetCount() < kQuadVertices) return;
    uint8_t* data = vertices->Lock(0, kQuadVertices);
    if (!data) return;
    const float corners[kQuadVertices][2] = {{1, 0}, {1, 1}, {0, 0}, {0, 1}};
    for (uint32_t k = 0; k < kQuadVertices; ++k) {
        uint8_t* v = data + k * vertices->GetStride();
        // Position with z 0, then the normal (0, 0, 1): six floats from the start of the vertex.
        const float positionAndNormal[6] = {corners[k][0], corners[k][1], 0.0f, 0.0f, 0.0f, 1.0f};
        std::memcpy(v, positionAndNormal, sizeof(positionAndNormal));
        if (vertices->HasColor()) std::memcpy(v + VertexBuffer::ColorOffset, &kWhite, sizeof(kWhite));
        std::memcpy(v + vertices->TexCoordOffset(), corners[k], sizeof(corners[k]));
    }
    vertices->Unlock();
    // As a strip these give the triangles A B C and B C D, which share the diagonal B-C.
    const uint32_t strip[kQuadVertices] = {0, 1, 2, 3};
    if (IndexBuffer* indices = model.GetIndexBuffer()) indices->SetIndices(kQuadVertices, strip);
}

// Rewrites the texture coordinates of the four quad vertices: vertex i takes
// the old u of vertex fromU[i] and the old v of vertex fromV[i].
void PermuteTexCoords(Model* model, const uint32_t (&fromU)[kQuadVertices],
                      const uint32_t (&fromV)[kQuadVertices]) {
    if (!model) return;
    VertexBuffer* vertices = model->GetActiveVertexBuffer();
    if (!vertices || vertices->GetCount() < kQuadVertices) return;
    uint8_t* data = vertices->Lock(0, kQuadVertices);
    if (!data) return;
    const uint32_t offset = vertices->TexCoordOffset();
    // All four pairs are saved before one is written: in a swap, vertex 2 would otherwise read the
    // u that vertex 0 has just been given.
    float old[kQuadVertices][2];
    for (uint32_t k = 0; k < kQuadVertices; ++k)
        std::memcpy(old[k], data + k * vertices->GetStride() + offset, sizeof(old[k]));
    for (uint32_t k = 0; k < kQuadVertices; ++k) {
        const float uv[2] = {old[fromU[k]][0], old[fromV[k]][1]};
        std::memcpy(data + k * vertices->GetStride() + offset, uv, sizeof(uv));
    }
    vertices->Unlock();
}

// The hover rectangle and the cursor in its space, before any camera.
void HoverRectangle(const GUIWindow& window, const Vector2& point, Vector2& local, Vector2& minimum,
                    Vector2& maximum) {
    local = point;
    if (window.customTransform) {
        // The cursor goes into the matrix's local space instead of the rectangle coming out of it,
        // so a turned window is still tested against an upright box.
        local = InverseTransform2D(window.customMatrix, point);
        minimum = Vector2(window.bounds[0], window.bounds[1]);
        maximum = Vector2(window.bounds[2], window.bounds[3]);
        return;
    }
    const Vector2 a = window.GetAbsolutePosition();
    const Vector2& size = window.GetSize();
    if (window.rectangleFromSize) {
        minimum = a;
        maximum = a + size;
    } else {
        const float* bounds = window.bounds;
        minimum = a + Vector2(bounds[0], bounds[1]);
        maximum = minimum + Vector2(size.x * (bounds[2] - bounds[0]), size.y * (bounds[3] - bounds[1]));
    }
}

// Null without a GUI manager; the hover test then treats a window's camera as a foreign one and
// applies its view transform.
Camera* GUICamera() {
    GUIManager* manager = GUIManager::Get();
    return manager ? manager->GetCamera() : nullptr;
}

}  // namespace

GUIWindow::GUIWindow(Camera* windowCamera, GUIWindow* windowParent, const Vector2& windowPosition,
                     const Vector2& windowSize, const Model* sourceModel, const ShaderDescriptor* descriptor)
    : camera(windowCamera) {
    ModelManager* models = ModelManager::Get();
    if (sourceModel && models) {
        // The window works on its own clone, so the flag, shader and alpha changes below are made
        // on that and not on the source model.
        model = models->CloneModel(*sourceModel, windowCamera, Model::VertexColors);
        model->ClearFlags(Model::Visible | Model::ZTest | Model::Lighting | Model::FirstList);
        model->SetFlags(Model::SecondList | Model::FixedDepth);
        if (descriptor) model->SetShaderDescriptor(*descriptor);
        // The clone's alpha becomes the window's own alpha, the factor that a parent's alpha is
        // later multiplied with.
        ownAlpha = model->GetAlpha();
        model->SetFlags(Model::Visible);
        rectangleFromSize = false;
    } else if (descriptor && models) {
        model = models->CreateModel(kQuadVertices, kQuadVertices,
                                    Model::StaticMesh | Model::VertexColors | Model::SecondList | Model::FixedDepth,
                                    descriptor, windowCamera, false, false);
        // The quad has to be in the buffer before the box is computed from it, since that box
        // supplies the hover bounds below.
        WriteUnitQuad(*model);
        model->UpdatePrimitiveCount();
        model->ComputeBoundingBox(model->boundingBox);
        model->boundingBox.transform = model->transform;
        BoundingBox::Update(model->boundingBox, true);
        model->SetFlags(Model::Visible);
    }
    if (model) {
        const BoundingBox& box = model->boundingBox;
        bounds[0] = box.worldMin.x;
        bounds[1] = box.worldMin.y;
        bounds[2] = box.worldMax.x;
        bounds[3] = box.worldMax.y;
    }
    effectiveAlpha = ownAlpha;
    lastAppliedAlpha = ownAlpha;
    // Needs ownAlpha to be final, because it derives the effective alpha from it. The virtual
    // calls it makes run the versions of this class, even while a derived control is being built.
    // Under a parent of alpha 0.5 an own alpha of 1 becomes 0.5, which differs from
    // lastAppliedAlpha, so the first PrepareRender writes it to the vertices.
    SetParent(windowParent);
    position = windowPosition;
    size = windowSize;
    if (model && model->shader) {
        // The vertex alpha that PrepareRender writes shows as transparency only with blending on.
        model->shader->alphaBlend = true;
        model->shader->srcBlend = kBlendSourceAlpha;
        model->shader->destBlend = kBlendInverseSourceAlpha;
    }
}

uint64_t GUIWindow::hoverStamp = 0;

// An unchanged value leaves the stamp alone, so lists built from the flags are not rebuilt for
// nothing.
void GUIWindow::SetHover(bool value) {
    if (hover == value) return;
    hover = value;
    ++hoverStamp;
}

GUIWindow::~GUIWindow() {
    ++hoverStamp;
    if (parent) parent->RemoveChild(this);
    parent = nullptr;
    // The children outlive us as top-level windows.
    std::vector<GUIWindow*> orphans;
    // The list is emptied before the walk and each parent pointer is cleared directly; SetParent
    // would call back into RemoveChild on this dying window.
    orphans.swap(children);
    for (GUIWindow* child : orphans) {
        child->parent = nullptr;
        child->z = TopLevelZ;
        if (child->model) child->model->depth = TopLevelZ;
        // These run after the parent pointer is cleared, so only the child's own values count: own
        // alpha 0.8 under a parent of 0.5 goes from 0.4 back to 0.8.
        child->UpdateVisibility();
        child->UpdateEnabled();
        child->UpdateAlpha();
    }
    if (model) {
        if (ModelManager* models = ModelManager::Get()) models->RemoveModel(model);
        model = nullptr;
    }
}

// Leaving the old parent first keeps the window in one child list, even when both parents are the
// same. The new parent must not be the window itself or one of its descendants, as the updates
// recurse down the tree and would not end.
void GUIWindow::SetParent(GUIWindow* newParent) {
    if (parent) parent->RemoveChild(this);
    parent = newParent;
    if (parent) {
        parent->children.push_back(this);
        // The depth number stays the same, but z is relative to the parent and has to be derived
        // again for the whole subtree.
        SetDepth(depth);
    } else {
        z = TopLevelZ;
        if (model) model->depth = TopLevelZ;
    }
    UpdateVisibility();
    UpdateEnabled();
    UpdateAlpha();
}

// Changes the list alone; the child's parent pointer is left for the caller to set. An unknown
// child is ignored.
void GUIWindow::RemoveChild(GUIWindow* child) {
    auto found = std::find(children.begin(), children.end(), child);
    if (found != children.end()) children.erase(found);
}

// Walked anew on each call, with nothing cached, so moving a parent carries its descendants along
// without an update.
Vector2 GUIWindow::GetParentAbsolutePosition() const {
    Vector2 sum;
    for (const GUIWindow* ancestor = parent; ancestor; ancestor = ancestor->parent) sum += ancestor->position;
    return sum;
}

Vector2 GUIWindow::GetAbsolutePosition() const { return GetParentAbsolutePosition() + position; }

void GUIWindow::SetPosition(const Vector2& newPosition) { position = newPosition; }

void GUIWindow::SetSize(const Vector2& newSize) { size = newSize; }

// A larger depth gives a smaller z and so lies further in front. Depth 2 under a top-level window
// gives -175 - 0.02 = -175.02, and a child of depth 1 in it gets -175.03. Without a parent, z is
// left as it is and only the children are derived again.
void GUIWindow::SetDepth(int32_t newDepth) {
    depth = newDepth;
    if (parent) {
        z = parent->z - static_cast<float>(depth) * DepthStep;
        ApplyDepthToModel();
    }
    for (GUIWindow* child : children) child->SetDepth(child->depth);
}

void GUIWindow::ApplyDepthToModel() {
    if (model) model->depth = z;
}

void GUIWindow::SetCamera(Camera* newCamera) {
    camera = newCamera;
    if (model) {
        CameraManager* cameras = CameraManager::Get();
        // The model needs a real camera, while the window keeps the null it was given; the hover
        // test then skips its camera steps.
        model->camera = newCamera ? newCamera : (cameras ? cameras->GetDefaultCamera() : nullptr);
    }
    for (GUIWindow* child : children) child->SetCamera(newCamera);
}

void GUIWindow::SetClipRegion(GUIClipRegion* region) {
    if (model) model->SetClipRect(region);
    for (GUIWindow* child : children) child->SetClipRegion(region);
}

void GUIWindow::UpdateVisibility() {
    const bool was = effectiveVisible;
    // Settled before the recursion at the end, because each child reads this value from its
    // parent.
    effectiveVisible = visible && (!parent || parent->effectiveVisible);
    if (effectiveVisible != was) {
        ++hoverStamp;
        // A window that comes back starts unhovered, whatever the flag was when it was hidden.
        if (effectiveVisible) hover = false;
    }
    if (model) {
        if (effectiveVisible)
            model->SetFlags(Model::Visible);
        else
            model->ClearFlags(Model::Visible);
    }
    for (GUIWindow* child : children) child->UpdateVisibility();
}

void GUIWindow::UpdateEnabled() {
    const bool was = effectiveEnabled;
    effectiveEnabled = enabled && (!parent || parent->effectiveEnabled);
    if (effectiveEnabled != was) {
        ++hoverStamp;
        if (effectiveEnabled) hover = false;
    }
    for (GUIWindow* child : children) child->UpdateEnabled();
}

void GUIWindow::UpdateAlpha() {
    // Alphas multiply down the tree: 0.5 inside 0.5 gives 0.25. The vertices are not touched here;
    // PrepareRender compares and writes.
    effectiveAlpha = parent ? ownAlpha * parent->effectiveAlpha : ownAlpha;
    for (GUIWindow* child : children) child->UpdateAlpha();
}

bool GUIWindow::Update(const Vector2* cursorPoints, bool, bool) {
    return RunHoverTest(cursorPoints[0], true);
}

bool GUIWindow::TestHover(const Vector2& point, bool, bool) { return RunHoverTest(point, false); }

// The result says whether the window takes input at all, not whether the cursor is on it; a miss
// also returns true. The outcome is left in hit and hover.
bool GUIWindow::RunHoverTest(const Vector2& point, bool useClip) {
    hit = false;
    if (!effectiveVisible || !effectiveEnabled || effectiveAlpha < AlphaTolerance) {
        // Drops a hover left from before, even one set from outside, and moves the stamp just once
        // for it.
        if (hover) {
            hover = false;
            ++hoverStamp;
        }
        return false;
    }
    const bool was = hover;
    Vector2 minimum;
    Vector2 maximum;
    HoverRectangle(*this, point, localCursor, minimum, maximum);
    // Seen through another camera, the window appears elsewhere than its GUI position says, so its
    // corners go through that camera's view transform before they are compared with the cursor.
    if (!customTransform && camera && camera != GUICamera()) {
        minimum = Transform2D(camera->viewTransform, minimum);
        maximum = Transform2D(camera->viewTransform, maximum);
    }
    // Comes after HoverRectangle, which fills localCursor. The zoom is taken off the cursor, so
    // the rectangle itself needs no scaling.
    if (camera && camera->zoom > 1.0f) localCursor = InverseTransform2D(camera->zoomMatrix, localCursor);
    // Strict on each side: a cursor exactly on the edge is outside.
    hit = Vector2::AllLess(minimum, localCursor) && Vector2::AllLess(localCursor, maximum);
    if (useClip && model && model->clipRegion) hit = hit && ClipAreaContains(localCursor);
    // With an external picker the flag stays as that picker left it, so the comparison below finds
    // no turn; SetHover has already counted it.
    if (!externalHover) hover = hit;
    if (hover != was) ++hoverStamp;
    return true;
}

bool GUIWindow::ContainsPoint(const Vector2& point) const {
    Vector2 local;
    Vector2 minimum;
    Vector2 maximum;
    HoverRectangle(*this, point, local, minimum, maximum);
    return Vector2::AllLess(minimum, local) && Vector2::AllLess(local, maximum);
}

bool GUIWindow::ClipAreaContains(const Vector2& point) const {
    if (!model || !model->clipRegion) return true;
    const BoundingBox& box = model->clipRegion->box;
    return box.worldMin.x <= point.x && point.x <= box.worldMax.x && box.worldMin.y <= point.y &&
           point.y <= box.worldMax.y;
}

// True means effectively visible, so a window without a model or one that is fully transparent
// still returns true.
bool GUIWindow::PrepareRender() {
    if (!effectiveVisible) return false;
    if (model) {
        // Rewriting the vertices is skipped while the alpha stands still.
        if (std::fabs(effectiveAlpha - lastAppliedAlpha) > AlphaTolerance) {
            if (VertexBuffer* vertices = model->GetActiveVertexBuffer()) vertices->SetAlpha(effectiveAlpha);
        }
        // UpdateVisibility sets the flag without looking at alpha, so a transparent window is
        // taken out of drawing here.
        if (effectiveAlpha > AlphaTolerance)
            model->SetFlags(Model::Visible);
        else
            model->ClearFlags(Model::Visible);
        lastAppliedAlpha = effectiveAlpha;
    }
    if (model && model->HasFlags(Model::Visible)) PlaceModel();
    return true;
}

void GUIWindow::PlaceModel() {
    if (!model) return;
    model->ResetTransform();
    if (customTransform) {
        model->ApplyTransform(customMatrix);
    } else {
        const Vector2 a = GetAbsolutePosition();
        Matrix4 placement = Matrix4::Translation(Vector3(a.x, a.y, 0.0f));
        // Elements 0 and 5 scale x and y, which stretches the unit quad to the window's size. At
        // (10, 10) with size (20, 10), corner (1, 1) lands on (30, 20). Depth is not part of the
        // matrix; it travels in the model's depth field.
        placement[0] = size.x;
        placement[5] = size.y;
        model->ApplyTransform(placement);
    }
}

void GUIWindow::SetColor(const Color& color) {
    // The colour's alpha replaces the own alpha, clamped: 1.5 counts as 1.
    ownAlpha = Clamp01(color.a);
    UpdateAlpha();
    if (model) {
        if (VertexBuffer* vertices = model->GetActiveVertexBuffer()) vertices->SetColor(color);
        // The colour just written carries its own alpha, not the effective
        // one; make the next PrepareRender write the effective alpha over it.
        lastAppliedAlpha = -1.0f;
    }
}

void GUIWindow::SetAlpha(float alpha) {
    // Fades set their alpha every frame; an unchanged one leaves the tree as it is.
    const float clamped = Clamp01(alpha);
    // Both conditions are needed: ownAlpha is public, so a direct write may have left
    // effectiveAlpha behind, and then the update must still run.
    if (clamped == ownAlpha && effectiveAlpha == (parent ? ownAlpha * parent->effectiveAlpha : ownAlpha)) return;
    ownAlpha = clamped;
    UpdateAlpha();
}

float GUIWindow::AddAlpha(float delta) {
    // Clamped after adding, so 0.9 plus 0.3 gives 1 and a fade can overshoot without harm.
    ownAlpha = Clamp01(ownAlpha + delta);
    UpdateAlpha();
    return ownAlpha;
}

// A, B, C, D are the quad's vertices 0, 1, 2, 3.
constexpr uint32_t kSameCorners[kQuadVertices] = {0, 1, 2, 3};

void GUIWindow::FlipHorizontal() {
    // Only u moves, between A and C and between B and D.
    static const uint32_t fromU[kQuadVertices] = {2, 3, 0, 1};
    PermuteTexCoords(model, fromU, kSameCorners);
}

void GUIWindow::FlipVertical() {
    // Only v moves, between A and B and between C and D.
    static const uint32_t fromV[kQuadVertices] = {1, 0, 3, 2};
    PermuteTexCoords(model, kSameCorners, fromV);
}

void GUIWindow::RotateTexture(bool direction) {
    static const uint32_t counterClockwise[kQuadVertices] = {2, 0, 3, 1};
    static const uint32_t clockwise[kQuadVertices] = {1, 3, 0, 2};
    const auto& from = direction ? clockwise : counterClockwise;
    // One table serves u and v, so each corner's pair moves as a whole. Four turns in one
    // direction restore the picture, and a turn in the other direction undoes one.
    PermuteTexCoords(model, from, from);
}

}  // namespace Kestrix
