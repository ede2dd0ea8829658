/*
 * Holds a drawable mesh with its material, camera, transform and animation, readies it in Update
 * and sends it to the render system in Render. Update must come first: it advances the animation,
 * culls, sets the depth, rewrites animated vertices and cuts to the clip region, leaving in
 * drawnPrimitives what Render tests. A memo lets a still model skip that work. A clipped model
 * keeps its full geometry in the source buffers and draws from the cut ones; GetIndexBuffer and
 * GetActiveVertexBuffer pick the full geometry in both cases.
 */
#include "engine/graphics/Model.h"

#include "engine/core/math/MathHelpers.h"
#include "engine/graphics/AnimationControl.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/CameraManager.h"
#include "engine/graphics/GUIClipRegion.h"
#include "engine/graphics/IndexBuffer.h"
#include "engine/graphics/LightManager.h"
#include "engine/graphics/ModelClipper.h"
#include "engine/graphics/ModelMaterial.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/graphics/Shader.h"
#include "engine/graphics/Skeleton.h"
#include "engine/graphics/Texture2D.h"
#include "engine/graphics/VertexBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Kestrix {

namespace {

Camera* DefaultCamera() {
    CameraManager* cameras = CameraManager::Get();
    return cameras ? cameras->GetDefaultCamera() : nullptr;
}

// Copying the bytes avoids reading a float through a pointer of another type, whatever the
// alignment.
float ReadFloat(const uint8_t* p) {
    float value;
    std::memcpy(&value, p, sizeof(value));
    return value;
}

void WriteFloat(uint8_t* p, float value) { std::memcpy(p, &value, sizeof(value)); }

Vector3 ReadVector(const uint8_t* p) { return Vector3(ReadFloat(p), ReadFloat(p + 4), ReadFloat(p + 8)); }

void WriteVector(uint8_t* p, const Vector3& v) {
    WriteFloat(p, v.x);
    WriteFloat(p + 4, v.y);
    WriteFloat(p + 8, v.z);
}

uint32_t PrimitivesOf(uint32_t indexCount, uint32_t type) {
    // Also keeps the strip's subtraction from wrapping below zero. Six indices make 4 triangles as
    // a strip and 2 as a list; a list's leftover indices are dropped.
    if (indexCount <= 2) return 0;
    return type == Model::PrimitiveStrip ? indexCount - 2 : indexCount / 3;
}

// Applies the model's camera unless the device has it already with the same
// depth bias.
void ApplyModelCamera(const Model& m) {
    CameraManager* cameras = CameraManager::Get();
    if (!cameras || !m.camera) return;
    const bool zBiased = (m.flags & Model::ZBiased) != 0;
    // The current camera is kept in the manager, so the saving works across models. The bias is
    // compared too, because it selects a different projection of the same camera.
    if (cameras->currentCamera == m.camera && cameras->currentZBiased == zBiased) return;
    cameras->currentCamera = m.camera;
    cameras->currentZBiased = zBiased;
    if (zBiased)
        m.camera->ApplyZBiased();
    else
        m.camera->Apply();
}

void ApplyModelLighting(uint32_t flags, RenderSystem& rs) {
    if (flags & Model::Lighting) {
        if (LightManager* lights = LightManager::Get())
            lights->SetLighting(true);
        else
            rs.SetLighting(true);
        // A scale in the world matrix changes the length of normals, which would change the
        // brightness of lit surfaces.
        rs.SetNormalizeNormals(true);
    } else {
        rs.SetLighting(false);
        rs.SetNormalizeNormals(false);
    }
}

// The cull code of one pass; a model drawn in two passes culls
// counter-clockwise faces in the first and clockwise ones in the second.
uint32_t ModelCullCode(uint32_t flags, int pass) {
    // The two-pass flag wins over the single ones, and clockwise wins over counter-clockwise.
    if (flags & Model::CullBothPasses) return pass == 0 ? 2u : 1u;
    if (flags & Model::CullClockwise) return 1;
    if (flags & Model::CullCounterClockwise) return 2;
    return CullNone;
}


// The box of an animated model at the given point between two frames.
void UpdateAnimatedBox(Model& m, uint32_t current, uint32_t next, float blend) {
    if (m.flags & Model::MorphAnimated) {
        // A frame without a stored box leaves the model's box as it was.
        if (current >= m.frameBoxes.size() || next >= m.frameBoxes.size()) return;
        const BoundingBox& a = m.frameBoxes[current];
        const BoundingBox& b = m.frameBoxes[next];
        // Centre and half size are mixed apart. At blend 0.25, centres 0 and 4 give 1, and half
        // sizes 2 and 6 give 3, so the box runs from -2 to 4.
        const Vector3 centre = a.centre * (1.0f - blend) + b.centre * blend;
        const Vector3 half = a.halfSize * (1.0f - blend) + b.halfSize * blend;
        m.boundingBox.localMin = centre - half;
        m.boundingBox.localMax = centre + half;
        m.boundingBox.transform = m.GetWorldMatrix();
        BoundingBox::Update(m.boundingBox, true);
    } else if ((m.flags & Model::Skinned) && m.skeleton) {
        // This also poses the bones that RewriteSkinnedVertices reads later in the same Update, so
        // it must run before it.
        m.skeleton->Update(m.boneKeyframes, current, next, blend);
        m.boundingBox = m.skeleton->boundingBox;
        m.boundingBox.transform = m.GetWorldMatrix();
        BoundingBox::Update(m.boundingBox, true);
    }
}

// Whether the model's box meets its camera's frustum; under a scene
// transform the box is placed by the world matrix first.
bool InCameraView(const Model& m) {
    if (!m.camera->hasSceneTransform) return m.camera->frustum->IsBoxVisible(m.boundingBox);
    // Works on a copy, so the model's own box keeps its placement without the scene transform.
    BoundingBox placed = m.boundingBox;
    placed.transform = m.GetWorldMatrix();
    BoundingBox::Update(placed, true);
    return m.camera->frustum->IsBoxVisible(placed);
}

}  // namespace

Model::Model() : animationControl(std::make_unique<AnimationControl>(1)), camera(DefaultCamera()) {
    const Vector3 extent(DefaultBoxExtent, DefaultBoxExtent, DefaultBoxExtent);
    // These extents mark a box that nobody has placed yet; HasDefaultBoundingBox looks for them
    // and Update then skips culling.
    BoundingBox::Set(boundingBox, -extent, extent);
}

// Makes an independent model with its own buffers, skeleton, animation state and material. The
// source's clip region is not taken over, so the copy starts unclipped with the full geometry in
// its drawn slots.
Model::Model(const Model& source, Camera* cameraToUse, uint32_t extraFlags)
    : flags(source.flags | extraFlags),
      animationControl(std::make_unique<AnimationControl>(source.animationControl ? *source.animationControl
                                                                                   : AnimationControl(1))) {
    // Must be settled before the vertex buffer is made below, as the flag decides the usage it is
    // created with.
    if (!(flags & StaticMesh)) flags |= DynamicVertices;
    if ((flags & Skinned) && source.skeleton) {
        skeleton = std::make_unique<Skeleton>(*source.skeleton);
        boneKeyframes = source.boneKeyframes;
    }

    // The copy takes the source's own geometry, which is what it draws
    // before any clipping (a clipped source may not have drawn buffers yet).
    RenderSystem* rs = RenderSystem::Get();
    const VertexBuffer* vertices = source.GetActiveVertexBuffer();
    const IndexBuffer* indices = source.GetIndexBuffer();
    if (rs && vertices)
        vertexBuffer.reset(rs->CreateVertexBuffer(flags & DynamicVertices ? 1 : 0, flags & VertexColors ? 1 : 0,
                                                  *vertices));
    if (rs && indices) indexBuffer.reset(rs->CreateIndexBuffer(flags & DynamicIndices ? 1 : 0, *indices));

    if (flags & MorphAnimated) morphFrames = source.morphFrames;
    if (flags & Skinned) skinInfluences = source.skinInfluences;
    shader = CloneModelMaterial(source.shader);
    frameBoxes = source.frameBoxes;
    boundingBox = source.boundingBox;
    camera = cameraToUse ? cameraToUse : source.camera ? source.camera : DefaultCamera();
    transform = source.transform;
    scaleMatrix = source.scaleMatrix;
    baseMatrix = source.baseMatrix;
    depth = source.depth;
    depthBias = source.depthBias;
    primitiveType = source.primitiveType;
    animateVertices = source.animateVertices;
    vertexCacheValid = source.vertexCacheValid;
    cachedCurrentFrame = source.cachedCurrentFrame;
    cachedNextFrame = source.cachedNextFrame;
    cachedBlend = source.cachedBlend;
    uFactor = source.uFactor;
    vFactor = source.vFactor;
    boundingBox.transform = transform;
    BoundingBox::Update(boundingBox, true);
    // Needs the index buffer and primitive type set above. Nothing counts as drawn until the
    // copy's first Update.
    UpdatePrimitiveCount();
    drawnPrimitives = 0;
}

Model::~Model() { ReleaseModelMaterial(shader); }

// The old buffers go first, so without a render system the model ends up with no geometry at all.
void Model::CreateBuffers(uint32_t vertexCount, uint32_t indexCount) {
    sourceVertexBuffer.reset();
    sourceIndexBuffer.reset();
    vertexBuffer.reset();
    indexBuffer.reset();
    RenderSystem* rs = RenderSystem::Get();
    if (!rs) return;
    std::unique_ptr<VertexBuffer> vertices(
        rs->CreateVertexBuffer(flags & DynamicVertices ? 1 : 0, flags & VertexColors ? 1 : 0, vertexCount));
    std::unique_ptr<IndexBuffer> indices(rs->CreateIndexBuffer(flags & DynamicIndices ? 1 : 0, indexCount));
    // A clipped model keeps its geometry in the source slots.
    if (clipRegion) {
        sourceVertexBuffer = std::move(vertices);
        sourceIndexBuffer = std::move(indices);
    } else {
        vertexBuffer = std::move(vertices);
        indexBuffer = std::move(indices);
    }
}

// Adds flags and never clears unrelated ones. Within the list group and the culling group only one
// may stand, so a new flag pushes out its rivals: a model with CullBothPasses given CullClockwise
// keeps only the latter. When rivals arrive together, the one tested first wins.
void Model::SetFlags(uint32_t newFlags) {
    if (newFlags & FirstList) {
        newFlags &= ~SecondList;
        flags &= ~SecondList;
    } else if (newFlags & SecondList) {
        flags &= ~FirstList;
    }
    if (newFlags & CullClockwise) {
        newFlags &= ~(CullCounterClockwise | CullBothPasses);
        flags &= ~(CullCounterClockwise | CullBothPasses);
    } else if (newFlags & CullCounterClockwise) {
        newFlags &= ~CullBothPasses;
        flags &= ~(CullClockwise | CullBothPasses);
    } else if (newFlags & CullBothPasses) {
        flags &= ~(CullClockwise | CullCounterClockwise);
    }
    flags |= newFlags;
}

void Model::SetClipRect(GUIClipRegion* region) {
    // The full geometry moves to the source slots and the drawn slots stay empty until Update cuts
    // it. Changing from one region to another moves nothing, because the source slots already hold
    // it.
    if (region && !clipRegion) {
        sourceVertexBuffer = std::move(vertexBuffer);
        sourceIndexBuffer = std::move(indexBuffer);
    } else if (!region && clipRegion) {
        // The move drops the buffers cut last and brings the full geometry back.
        vertexBuffer = std::move(sourceVertexBuffer);
        indexBuffer = std::move(sourceIndexBuffer);
    }
    clipRegion = region;
}

// With row vectors the left matrix acts first: the model's scale, then its transform, then the
// camera's scene transform.
Matrix4 Model::GetWorldMatrix() const {
    // Nearly every model has no scale of its own; its product would be the
    // transform again, and this runs for every model every frame.
    static const Matrix4 identity;
    // The comparison is by bytes, so a negative zero counts as a scale; that costs a
    // multiplication but gives the same result.
    Matrix4 world = std::memcmp(scaleMatrix.m, identity.m, sizeof(identity.m)) == 0
                        ? transform
                        : Matrix4::Multiply(scaleMatrix, transform);
    if (camera && camera->hasSceneTransform) world = Matrix4::Multiply(world, camera->sceneTransform);
    return world;
}

void Model::ApplyTransform(const Matrix4& matrix) {
    // The new matrix stands on the left, so it acts before the existing transform, in the model's
    // own space.
    transform = Matrix4::Multiply(matrix, transform);
    boundingBox.transform = transform;
    BoundingBox::Update(boundingBox, true);
}

void Model::ResetTransform() {
    transform = baseMatrix;
    boundingBox.transform = transform;
    BoundingBox::Update(boundingBox, true);
}

// Counts the full geometry even for a clipped model; ClipToRegion replaces the number after
// cutting.
void Model::UpdatePrimitiveCount() {
    const IndexBuffer* indices = GetIndexBuffer();
    primitiveCount = indices ? PrimitivesOf(indices->GetCount(), primitiveType) : 0;
}

// Walks the indices rather than the vertices, so vertices that no triangle uses do not widen the
// box. Without a usable position it becomes a single point at zero.
void Model::ComputeBoundingBox(BoundingBox& box) const {
    const IndexBuffer* indices = GetIndexBuffer();
    const VertexBuffer* vertices = GetActiveVertexBuffer();
    Vector3 lo(100000.0f, 100000.0f, 100000.0f);
    Vector3 hi(-100000.0f, -100000.0f, -100000.0f);
    bool any = false;
    if (indices && vertices) {
        const uint32_t count = indices->GetCount();
        const uint8_t* data = vertices->GetData();
        for (uint32_t i = 0; i < count; ++i) {
            const uint32_t index = indices->GetIndex(i);
            // An index past the vertices names no position.
            if (index >= vertices->GetCount()) continue;
            const Vector3 p = ReadVector(data + static_cast<size_t>(index) * vertices->GetStride());
            lo = Vector3(Min(lo.x, p.x), Min(lo.y, p.y), Min(lo.z, p.z));
            hi = Vector3(Max(hi.x, p.x), Max(hi.y, p.y), Max(hi.z, p.z));
            any = true;
        }
    }
    if (!any) lo = hi = Vector3();
    box.localMin = lo;
    box.localMax = hi;
    BoundingBox::Update(box, false);
}

bool Model::HasDefaultBoundingBox() const {
    const Vector3& lo = boundingBox.localMin;
    const Vector3& hi = boundingBox.localMax;
    // Exact comparison is enough, as it looks for the constructor's own values. A box placed with
    // just these extents counts as unplaced too.
    return lo.x == -DefaultBoxExtent && lo.y == -DefaultBoxExtent && lo.z == -DefaultBoxExtent &&
           hi.x == DefaultBoxExtent && hi.y == DefaultBoxExtent && hi.z == DefaultBoxExtent;
}

// The first vertex speaks for the whole model, and geometry without colours counts as fully
// opaque.
float Model::GetAlpha() const {
    const VertexBuffer* vertices = GetActiveVertexBuffer();
    if (!vertices || !vertices->HasColor() || vertices->GetCount() == 0) return 1.0f;
    uint32_t packed;
    std::memcpy(&packed, vertices->GetData() + VertexBuffer::ColorOffset, sizeof(packed));
    Color color;
    vertices->DwordToColor(color, packed);
    return color.a;
}

void Model::SetShaderDescriptor(const ShaderDescriptor& descriptor) {
    Shader* old = shader;
    shader = MakeModelMaterial(&descriptor, false, true);
    ReleaseModelMaterial(old);
}

void Model::SetShader(Shader* source) {
    Shader* old = shader;
    // Cloned before the old material is released, so the model may be given its own shader as the
    // source.
    shader = CloneModelMaterial(source);
    ReleaseModelMaterial(old);
}

// Changes the coordinates for good, and repeated calls multiply: scaling u by 2 and then by 3
// leaves uFactor six times as large.
void Model::ScaleTexCoords(float uScale, float vScale) {
    if (VertexBuffer* vertices = GetActiveVertexBuffer()) {
        const uint32_t count = vertices->GetCount();
        if (uint8_t* data = vertices->Lock(0, count)) {
            for (uint32_t i = 0; i < count; ++i) {
                uint8_t* uv = data + static_cast<size_t>(i) * vertices->GetStride() + vertices->TexCoordOffset();
                WriteFloat(uv, ReadFloat(uv) * uScale);
                WriteFloat(uv + 4, ReadFloat(uv + 4) * vScale);
            }
        }
        vertices->Unlock();
    }
    uFactor *= uScale;
    vFactor *= vScale;
    // Each morph record begins with u and v. Without this, the next morph rewrite would put the
    // unscaled coordinates back into the vertices.
    for (size_t i = 0; i + 1 < morphFrames.size(); i += MorphFloats) {
        morphFrames[i] *= uScale;
        morphFrames[i + 1] *= vScale;
    }
}

IndexBuffer* Model::GetIndexBuffer() const { return clipRegion ? sourceIndexBuffer.get() : indexBuffer.get(); }

VertexBuffer* Model::GetActiveVertexBuffer() const {
    return clipRegion ? sourceVertexBuffer.get() : vertexBuffer.get();
}

// Leaves out models whose result can change without any field of the memo changing: animated ones
// move with time, clipped ones are cut anew in each Update, and a scene transform moves the box as
// tested.
bool Model::CanUseMemo(bool cull) const {
    return cull && !(flags & (MorphAnimated | Skinned)) && (flags & Visible) && !clipRegion && camera &&
           camera->frustum && !camera->hasSceneTransform;
}

bool Model::UpdateFromMemo(bool cull) {
    // CanUseMemo comes before the comparisons because they follow the camera and its frustum,
    // which it has checked for null.
    if (!memo.valid || !CanUseMemo(cull)) return false;
    const IndexBuffer* indices = GetIndexBuffer();
    // An equal frustum revision stands for six equal planes. Of the indices only the buffer and
    // its count are compared, since the primitive count depends on nothing else in them.
    if (memo.flags != flags || memo.camera != camera || memo.frustumRevision != camera->frustum->GetRevision() ||
        memo.indices != indices || memo.indexCount != (indices ? indices->GetCount() : 0) ||
        memo.primitiveType != primitiveType || memo.centre.x != boundingBox.centre.x ||
        memo.centre.y != boundingBox.centre.y || memo.centre.z != boundingBox.centre.z ||
        memo.radius != boundingBox.radius || memo.defaultBox != HasDefaultBoundingBox())
        return false;
    primitiveCount = memo.primitiveCount;
    drawnPrimitives = memo.drawnPrimitives;
    // The memo does not cover the camera's position or direction, so the depth is worked out
    // again.
    if (drawnPrimitives > 0) UpdateDepth();
    return true;
}

void Model::KeepMemo(bool cull) {
    memo.valid = CanUseMemo(cull);
    if (!memo.valid) return;
    const IndexBuffer* indices = GetIndexBuffer();
    memo.flags = flags;
    memo.camera = camera;
    memo.frustumRevision = camera->frustum->GetRevision();
    memo.indices = indices;
    memo.indexCount = indices ? indices->GetCount() : 0;
    memo.primitiveType = primitiveType;
    memo.centre = boundingBox.centre;
    memo.radius = boundingBox.radius;
    memo.defaultBox = HasDefaultBoundingBox();
    memo.primitiveCount = primitiveCount;
    memo.drawnPrimitives = drawnPrimitives;
}

void Model::UpdateDepth() {
    if ((flags & FixedDepth) || !camera) return;
    const Vector3 d = camera->position - boundingBox.centre;
    const Vector3& back = camera->back;
    // Measures how far the box's centre lies from the camera along its viewing axis, not the
    // straight distance. With the camera at z 10, back (0, 0, 1) and the centre at the origin, the
    // depth is 10.
    depth = d.x * back.x + d.y * back.y + d.z * back.z;
}

void Model::Update(Model* model, bool cull) {
    Model& m = *model;
    // A still model that nothing touched since the last frame draws as it did.
    if (m.UpdateFromMemo(cull)) return;
    m.drawnPrimitives = 0;
    uint32_t current = 0, next = 0;
    float blend = 0.0f;
    // Runs before the visibility test, so a hidden model's animation goes on and shows the right
    // frame when it reappears.
    if ((m.flags & (MorphAnimated | Skinned)) && m.animationControl) {
        m.animationControl->Update();
        current = m.animationControl->currentFrame;
        next = m.animationControl->nextFrame;
        blend = m.animationControl->blend;
    }
    if (!(m.flags & Visible)) return;

    UpdateAnimatedBox(m, current, next, blend);
    m.UpdatePrimitiveCount();
    // Assumes the whole model is drawn; the culling test below may take it back.
    m.drawnPrimitives = m.primitiveCount;

    // A model whose owner has not placed its box yet is drawn, not culled.
    if (m.drawnPrimitives > 0 && cull && m.camera && m.camera->frustum && !m.HasDefaultBoundingBox() &&
        !InCameraView(m))
        m.drawnPrimitives = 0;
    // Kept before the early return, so that a still model outside the view is remembered as culled
    // as well.
    m.KeepMemo(cull);
    if (m.drawnPrimitives == 0) return;

    m.UpdateDepth();

    // Vertices are rewritten only for a new pose, and blends closer than 0.0001 count as equal. A
    // culled model has returned by now without storing its pose, so its vertices catch up once it
    // is in view again.
    const bool rewrite = !(m.vertexCacheValid && current == m.cachedCurrentFrame && next == m.cachedNextFrame &&
                           std::fabs(m.cachedBlend - blend) < 0.0001f);
    m.cachedCurrentFrame = current;
    m.cachedNextFrame = next;
    m.cachedBlend = blend;
    m.vertexCacheValid = true;
    if (rewrite && m.animateVertices) {
        if (m.flags & MorphAnimated)
            m.RewriteMorphVertices(current, next, blend);
        else if (m.flags & Skinned)
            m.RewriteSkinnedVertices();
    }

    // Cutting comes last because it reads the source vertices, which the rewriting above has just
    // brought up to date.
    if (m.clipRegion) m.ClipToRegion();
}

void Model::RewriteMorphVertices(uint32_t current, uint32_t next, float blend) {
    VertexBuffer* vertices = GetActiveVertexBuffer();
    if (!vertices) return;
    const size_t count = vertices->GetCount();
    // Frames lie one after another, each with a record for every vertex. With 4 vertices and
    // records of 8 floats a frame takes 32, so frame 2 needs at least 96 floats stored.
    const size_t frameFloats = count * MorphFloats;
    // Frames past the stored records leave the vertices as they are.
    if (frameFloats == 0 || (static_cast<size_t>(current) + 1) * frameFloats > morphFrames.size() ||
        (static_cast<size_t>(next) + 1) * frameFloats > morphFrames.size())
        return;
    uint8_t* data = vertices->Lock(0, static_cast<uint32_t>(count));
    if (!data) return;
    const float* a = morphFrames.data() + current * frameFloats;
    const float* b = morphFrames.data() + next * frameFloats;
    const float keep = 1.0f - blend;
    for (size_t i = 0; i < count; ++i) {
        float v[MorphFloats];
        // A record holds u, v, then the normal, then the position. Mixed normals are not brought
        // back to unit length here; a lit model leaves that to the device.
        for (uint32_t k = 0; k < MorphFloats; ++k)
            v[k] = a[i * MorphFloats + k] * keep + b[i * MorphFloats + k] * blend;
        uint8_t* vertex = data + i * vertices->GetStride();
        WriteFloat(vertex + vertices->TexCoordOffset(), v[0]);
        WriteFloat(vertex + vertices->TexCoordOffset() + 4, v[1]);
        WriteVector(vertex + VertexBuffer::NormalOffset, Vector3(v[2], v[3], v[4]));
        WriteVector(vertex, Vector3(v[5], v[6], v[7]));
    }
    vertices->Unlock();
}

void Model::RewriteSkinnedVertices() {
    VertexBuffer* vertices = GetActiveVertexBuffer();
    if (!vertices || !skeleton) return;
    // Vertices beyond the stored influences keep what they have.
    const uint32_t count = std::min<uint32_t>(vertices->GetCount(), static_cast<uint32_t>(skinInfluences.size()));
    uint8_t* data = vertices->Lock(0, vertices->GetCount());
    if (!data) return;
    const size_t boneCount = skeleton->bones.size();
    for (uint32_t i = 0; i < count; ++i) {
        const SkinVertex& skin = skinInfluences[i];
        Vector3 position, normal;
        // Limits a stored count to the size of the influence array, so the loop cannot run past
        // it.
        const uint16_t used = std::min<uint16_t>(skin.count, SkinVertex::MaxInfluences);
        for (uint16_t k = 0; k < used; ++k) {
            const SkinInfluence& influence = skin.influences[k];
            if (influence.bone >= boneCount) continue;
            const Bone& bone = skeleton->bones[influence.bone];
            // Each influence holds the vertex as an offset from its own bone, and the weighted
            // results are added. If two bones place it at x 4 and 8 with weights 0.75 and 0.25, it
            // lands at 3 + 2 = 5. The weights are used as given, so an influence skipped for a
            // missing bone takes its share away.
            position += Matrix4::TransformPoint(bone.positionMatrix, influence.positionOffset) * influence.weight;
            normal += Matrix4::TransformPoint(bone.normalMatrix, influence.normalOffset) * influence.weight;
        }
        uint8_t* vertex = data + static_cast<size_t>(i) * vertices->GetStride();
        WriteVector(vertex, position);
        WriteVector(vertex + VertexBuffer::NormalOffset, normal);
    }
    vertices->Unlock();
}

// Starts from the untouched source buffers every time, so one cut never builds on an earlier one.
void Model::ClipToRegion() {
    if (!sourceVertexBuffer || !sourceIndexBuffer) return;
    ClipModelToRect(*this, *clipRegion, *sourceVertexBuffer, *sourceIndexBuffer);
    // Taken at once, because the region may serve another model next and keeps only its latest
    // outputs.
    std::unique_ptr<VertexBuffer> vertices = clipRegion->TakeOutputVertexBuffer();
    std::unique_ptr<IndexBuffer> indices = clipRegion->TakeOutputIndexBuffer();
    if (!vertices || !indices) {
        // Nothing was cut for this model (geometry without colours): it shows
        // nothing rather than spilling outside the rectangle.
        vertexBuffer.reset();
        indexBuffer.reset();
        primitiveCount = 0;
        return;
    }
    vertexBuffer = std::move(vertices);
    indexBuffer = std::move(indices);
    // The cut geometry may be a list where the source is a strip, or the reverse, so its type is
    // kept apart from primitiveType.
    clippedPrimitiveType = clipRegion->outputPrimitiveType;
    primitiveCount = PrimitivesOf(indexBuffer->GetCount(), clippedPrimitiveType);
}

// With no earlier model to lean on, the full state is set.
void Model::Render(Model* model) { Render(model, nullptr); }

// Tells whether the state that `other` left on the device serves this model unchanged. Callbacks
// rule it out on either side, since they may set anything. A matching camera needs a matching bias
// flag as well, which is among the state flags.
bool Model::SetsStateOf(const Model& other, uint32_t textureUnits) const {
    // Lit models also set lights, and two-pass models change the culling
    // between passes: those always set their state.
    constexpr uint32_t kStateFlags =
        Lighting | ZTest | NoZWrite | Stencil | ZBiased | CullClockwise | CullCounterClockwise | CullBothPasses;
    return !drawCallback && !other.drawCallback && camera == other.camera &&
           (flags & kStateFlags) == (other.flags & kStateFlags) && !(flags & (Lighting | CullBothPasses)) &&
           shader && other.shader && shader->AppliesAs(*other.shader, textureUnits);
}

// Returns true when the model set its whole state and left it on the device, so it can serve as
// `stateOf` for a later one. False covers both a model that was not drawn and one that relied on
// the earlier state.
bool Model::Render(Model* model, const Model* stateOf) {
    Model& m = *model;
    // A callback draws by its own means, so it runs even when no primitives are left.
    if (!(m.flags & Visible) || (m.drawnPrimitives == 0 && !m.drawCallback)) return false;
    RenderSystem* rs = RenderSystem::Get();
    if (!rs) return false;
    if (stateOf && m.SetsStateOf(*stateOf, rs->GetTextureUnits())) {
        // The world matrix is the one state that still differs between models that share the rest.
        rs->SetWorldMatrix(m.GetWorldMatrix());
        m.Draw();
        return false;
    }
    // A material with more layers than the device has texture units is not drawn at all, rather
    // than drawn with layers left out.
    if (ModelMaterialLayerCount(m.shader) > rs->GetTextureUnits()) return false;
    if ((m.flags & Stencil) && !rs->IsStencilPresent()) return false;

    ApplyModelCamera(m);
    ApplyModelLighting(m.flags, *rs);
    rs->SetWorldMatrix(m.GetWorldMatrix());
    rs->SetZ((m.flags & ZTest) != 0);
    rs->SetZWrite(!(m.flags & NoZWrite));
    rs->SetStencil((m.flags & Stencil) != 0);

    const int passes = (m.flags & CullBothPasses) ? 2 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        // Both passes draw the same geometry with opposite faces culled, so the far sides of a
        // transparent model can come before the near ones.
        rs->SetCullMode(ModelCullCode(m.flags, pass));
        ApplyModelMaterial(m.shader);
        if (m.drawCallback)
            m.drawCallback(model, m.userValue);
        else
            m.Draw();
    }
    // After a callback the device's state is no longer known, so it must not be reused.
    return !m.drawCallback;
}

namespace {

// A quad's corner in the device's clip space.
struct ClipCorner {
    float x = 0.0f, y = 0.0f;
};

// Whether a material's output replaces what it is drawn over: unblended, or
// blended as source x (1 or alpha) + destination x (0 or 1 - alpha) with
// everything it draws at alpha 1.
bool MaterialReplaces(Shader& shader, const VertexBuffer& vertices) {
    // At alpha 1 the accepted factors come to source x 1 + destination x 0, which leaves the
    // source alone. Any other pair is refused, even if it might work for some colours.
    if (!shader.alphaBlend) return true;
    const bool source = shader.srcBlend == BlendOne || shader.srcBlend == BlendSrcAlpha;
    const bool destination = shader.destBlend == BlendZero || shader.destBlend == BlendInvSrcAlpha;
    if (!source || !destination) return false;
    const Texture2D* texture = shader.GetAppliedTexture();
    if (texture == nullptr || !texture->opaque) return false;
    // Without vertex colours the opaque texture decides alone. Otherwise the loop reads byte 27 of
    // each vertex: 12 bytes of position, 12 of normal and the three lower bytes of a little-endian
    // colour come before alpha.
    if (!vertices.HasColor()) return true;
    // The packed A8R8G8B8 colour follows position and normal; alpha is its high byte.
    for (uint32_t i = 0; i < vertices.GetCount(); ++i)
        if (vertices.GetData()[size_t(i) * vertices.GetStride() + 27] != 255) return false;
    return true;
}

// The vertex `index` of a buffer through world, view and an orthographic
// projection of `camera`, as the device transforms it; false when its depth
// falls outside the view's.
bool ToClipSpace(const VertexBuffer& vertices, uint32_t index, const Matrix4& world, const Camera& camera,
                 ClipCorner& out) {
    float p[3];
    std::memcpy(p, vertices.GetData() + size_t(index) * vertices.GetStride(), sizeof(p));
    const Vector3 w = Matrix4::TransformPoint(world, Vector3(p[0], p[1], p[2]));
    // The view acts on row vectors.
    const float* v = camera.view.m;
    const float vx = w.x * v[0] + w.y * v[4] + w.z * v[8] + v[12];
    const float vy = w.x * v[1] + w.y * v[5] + w.z * v[9] + v[13];
    const float vz = w.x * v[2] + w.y * v[6] + w.z * v[10] + v[14];
    const CameraRect& r = camera.viewRect;
    // Maps the view rectangle onto -1 to 1: with left 0 and right 800, x 0 becomes -1, 400 becomes
    // 0 and 800 becomes 1.
    out.x = (2.0f * vx - (r.right + r.left)) / (r.right - r.left);
    out.y = (2.0f * vy - (r.top + r.bottom)) / (r.top - r.bottom);
    // The device's depth runs from the near plane (0) to the far one (1).
    const float depth = (vz - camera.nearValue) / (camera.farValue - camera.nearValue);
    // A view rectangle without width or height divides by zero, and the finite test turns that
    // into a refusal.
    return depth >= 0.0f && depth <= 1.0f && std::isfinite(out.x) && std::isfinite(out.y);
}

// Whether two triangles of the quad's corners 0..3 (each corner on its own
// corner of an axis-aligned rectangle) fill the rectangle: they share a
// diagonal, so the corners each has alone are opposite ones.
bool TrianglesFillQuad(const uint32_t first[3], const uint32_t second[3], const ClipCorner corners[4]) {
    // A triangle that repeats a corner has no area and covers nothing.
    if (first[0] == first[1] || first[1] == first[2] || first[0] == first[2] || second[0] == second[1] ||
        second[1] == second[2] || second[0] == second[2])
        return false;
    auto in = [](const uint32_t triangle[3], uint32_t corner) {
        return triangle[0] == corner || triangle[1] == corner || triangle[2] == corner;
    };
    int own[2] = {-1, -1};
    for (uint32_t corner = 0; corner < 4; ++corner) {
        const bool a = in(first, corner), b = in(second, corner);
        // Skips corners that both triangles use or both lack. For 0, 1, 2 and 1, 2, 3 this leaves
        // 0 and 3 as the corners each has alone.
        if (a == b) continue;
        own[a ? 0 : 1] = int(corner);
    }
    // Two triangles on the same three corners leave nothing alone and cover only half the
    // rectangle.
    if (own[0] < 0 || own[1] < 0) return false;
    const ClipCorner& p = corners[own[0]];
    const ClipCorner& q = corners[own[1]];
    // Opposite corners differ in both x and y. If they agreed in one, the triangles would share a
    // side instead of the diagonal and leave part of the rectangle open.
    return p.x != q.x && p.y != q.y;
}

}  // namespace

// Tells whether the model is a single quad that covers the whole view and lets nothing behind it
// show. Doubt gives false, so only plainly provable cases pass. It relies on primitiveCount as
// last set, and tests the cheap conditions first.
bool Model::HidesScreen() {
    constexpr uint32_t kTests = Visible | Lighting | ZTest | Stencil;
    // The masked flags must equal Visible alone: the model is shown, and no lighting, depth test
    // or stencil takes part.
    if ((flags & kTests) != Visible || drawCallback || clipRegion || !shader || !camera ||
        camera->kind != CameraOrthographic || !indexBuffer || !vertexBuffer || primitiveCount != 2 ||
        vertexBuffer->GetCount() != 4)
        return false;
    const bool strip = primitiveType == PrimitiveStrip;
    const uint32_t indexCount = strip ? 4 : 6;
    // Added in 64 bits, so a large first index cannot wrap round and pass.
    if (indexBuffer->GetFirst() + uint64_t(indexCount) > indexBuffer->GetCount()) return false;
    uint32_t index[6];
    const uint8_t* data = indexBuffer->GetData() + size_t(indexBuffer->GetFirst()) * (indexBuffer->Is32Bit() ? 4 : 2);
    for (uint32_t i = 0; i < indexCount; ++i) {
        if (indexBuffer->Is32Bit()) {
            std::memcpy(&index[i], data + 4 * i, 4);
        } else {
            uint16_t small = 0;
            std::memcpy(&small, data + 2 * i, 2);
            index[i] = small;
        }
        // The corner array has four entries, so no greater index may reach it.
        if (index[i] >= 4) return false;
    }
    // Every corner on its own corner of a rectangle that contains the view
    // (clip space -1 .. 1 both ways).
    const Matrix4 world = GetWorldMatrix();
    ClipCorner corners[4];
    for (uint32_t i = 0; i < 4; ++i)
        if (!ToClipSpace(*vertexBuffer, i, world, *camera, corners[i])) return false;
    float minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
    for (const ClipCorner& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    // A quad from -1.2 to 1.2 passes; one that stops at 0.99 on any side leaves a gap and fails.
    if (minX > -1.0f || maxX < 1.0f || minY > -1.0f || maxY < 1.0f) return false;
    bool taken[4] = {false, false, false, false};
    for (const ClipCorner& c : corners) {
        // Exact comparison works because the limits were taken from these same corners. A rotated
        // or skewed quad fails here.
        if ((c.x != minX && c.x != maxX) || (c.y != minY && c.y != maxY)) return false;
        // The right side adds 1 and the upper y limit adds 2, giving each corner of the rectangle
        // a number from 0 to 3. A number met twice means two vertices share a corner and another
        // is empty.
        const uint32_t slot = (c.x == maxX ? 1u : 0u) + (c.y == maxY ? 2u : 0u);
        if (taken[slot]) return false;
        taken[slot] = true;
    }
    const uint32_t first[3] = {index[0], index[1], index[2]};
    // A strip's second triangle reuses the first one's last two indices, as 1, 2, 3; a list has
    // its own, 3, 4, 5.
    const uint32_t second[3] = {strip ? index[1] : index[3], strip ? index[2] : index[4], strip ? index[3] : index[5]};
    // The material last: it reaches through the shader's layers to the
    // texture, memory that most sprites, failing on their size, never need
    // touched here.
    return TrianglesFillQuad(first, second, corners) && MaterialReplaces(*shader, *vertexBuffer);
}

void Model::Draw() {
    // Either buffer may be null, as after a cut that produced nothing, and then nothing is drawn.
    // The render system is used without a test, so callers must have made sure it exists, as
    // Render does.
    if (indexBuffer && vertexBuffer)
        RenderSystem::Get()->DrawIndexedPrimitive(clipRegion ? clippedPrimitiveType : primitiveType,
                                                  indexBuffer.get(), vertexBuffer.get(), primitiveCount);
}

}  // namespace Kestrix
