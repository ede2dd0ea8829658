#pragma once
// Everything the game draws: GUI windows and glyphs, sprites, particle quads,
// meshes. A model owns its buffers, its material, its animation clock and
// (when skinned) its skeleton; it is drawn through its camera.

#include "engine/core/math/BoundingBox.h"
#include "engine/core/math/Matrix4.h"
#include "engine/core/math/Vector3.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kestrix {

class AnimationControl;
class Camera;
class IndexBuffer;
class Shader;
class ShaderDescriptor;
class Skeleton;
class VertexBuffer;
struct GUIClipRegion;

// One bone's pull on a skinned vertex.
struct SkinInfluence {
    uint16_t bone = 0;
    float weight = 0.0f;
    Vector3 positionOffset;
    Vector3 normalOffset;
};

// The influences of one skinned vertex; only the first `count` are used.
struct SkinVertex {
    static constexpr uint16_t MaxInfluences = 4;
    uint16_t count = 0;
    SkinInfluence influences[MaxInfluences];
};

class Model {
public:
    // The model flags word.
    enum Flag : uint32_t {
        StaticMesh = 0x1,
        MorphAnimated = 0x2,
        Skinned = 0x4,
        TriangleList = 0x8,
        VertexColors = 0x20,
        Lighting = 0x40,
        ZTest = 0x80,
        FirstList = 0x200,
        SecondList = 0x400,
        FixedDepth = 0x800,
        ZBiased = 0x1000,
        CullClockwise = 0x2000,
        CullBothPasses = 0x4000,
        Visible = 0x40000,
        NoZWrite = 0x80000,
        DynamicIndices = 0x100000,
        DynamicVertices = 0x200000,
        CullCounterClockwise = 0x400000,
        Stencil = 0x800000,
        HasScale2D = 0x1000000,
    };

    // Primitive types of the drawn buffers.
    static constexpr uint32_t PrimitiveList = 0;
    static constexpr uint32_t PrimitiveStrip = 1;

    // Floats per vertex in one morph frame: u, v, normal, position.
    static constexpr uint32_t MorphFloats = 8;

    // The corners of the box an empty model starts with.
    static constexpr float DefaultBoxExtent = 0.0001f;

    using DrawCallback = void (*)(Model* model, uintptr_t userValue);

    // An empty model: no buffers, no material, an animation clock of one
    // frame, the default camera, identity matrices, the default box.
    Model();
    // A copy of `source` drawn through `camera` (the source's when null, else
    // the default camera), with `extraFlags` ORed in.
    Model(const Model& source, Camera* camera, uint32_t extraFlags);
    // Reads a model file; defined with the model file reader. Throws Error.
    Model(const std::string& path, uint32_t extraFlags, bool shaderFlag);
    virtual ~Model();
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    // The per-frame step: animation, visibility, culling, depth, vertices,
    // clipping.
    static void Update(Model* model, bool cull);
    static void Render(Model* model);
    // Render for a walk over many models. `stateOf` is a model this walk drew
    // in full just before, with nothing set since: when this model's camera,
    // flags and material would set what it set, only the world matrix and
    // the draw are sent. Returns whether the model set its state in full and
    // may stand for the next.
    static bool Render(Model* model, const Model* stateOf);
    // Whether drawing this model now sets every pixel of the screen to a
    // colour of its own, whatever was drawn before it: an unlit quad without
    // depth or stencil tests or clipping, through an orthographic camera,
    // spanning the camera's whole view, whose material writes its texture
    // unblended or blended at full alpha over an opaque texture.
    bool HidesScreen();

    // ORs flags in; the two list flags and the three cull flags stay
    // exclusive (FirstList wins over SecondList; CullClockwise over
    // CullCounterClockwise over CullBothPasses).
    void SetFlags(uint32_t newFlags);
    void ClearFlags(uint32_t oldFlags) { flags &= ~oldFlags; }
    bool HasFlags(uint32_t wanted) const { return (flags & wanted) == wanted; }

    // The region belongs to the caller. With a region the model's buffers
    // become the source of the clipped ones made every frame.
    void SetClipRect(GUIClipRegion* region);

    // scale x transform, then x the camera's scene transform when it has one.
    Matrix4 GetWorldMatrix() const;
    // transform = matrix x transform; the box follows.
    void ApplyTransform(const Matrix4& matrix);
    // transform = base; the box follows.
    void ResetTransform();
    void UpdatePrimitiveCount();
    // The box of the vertices the indices use (all zeros without indices).
    void ComputeBoundingBox(BoundingBox& box) const;
    // Whether the box is still the one an empty model starts with; such a
    // box is not culled, since its owner has not placed the model yet.
    bool HasDefaultBoundingBox() const;
    // Alpha of the first vertex when vertices carry colours, else 1.
    float GetAlpha() const;
    void SetShaderDescriptor(const ShaderDescriptor& descriptor);
    // The model gets a clone of the given shader.
    void SetShader(Shader* source);
    void ScaleTexCoords(float uScale, float vScale);

    // The model's own geometry: the source buffers while clipped.
    IndexBuffer* GetIndexBuffer() const;
    VertexBuffer* GetActiveVertexBuffer() const;

    // Builds an index buffer and a vertex buffer for the flags, of the sizes
    // given, dropping any buffers the model had.
    void CreateBuffers(uint32_t vertexCount, uint32_t indexCount);

    DrawCallback drawCallback = nullptr;
    uintptr_t userValue = 0;
    uint32_t flags = 0;
    uint32_t primitiveType = PrimitiveList;
    std::unique_ptr<IndexBuffer> indexBuffer;
    std::unique_ptr<VertexBuffer> vertexBuffer;
    std::unique_ptr<AnimationControl> animationControl;
    std::unique_ptr<IndexBuffer> sourceIndexBuffer;
    std::unique_ptr<VertexBuffer> sourceVertexBuffer;
    Shader* shader = nullptr;
    std::vector<SkinVertex> skinInfluences;
    // Frame by frame, vertex by vertex, MorphFloats each.
    std::vector<float> morphFrames;
    std::unique_ptr<Skeleton> skeleton;
    // Frame by frame, bone by bone: translation 3, rotation 4, scale 3.
    std::vector<float> boneKeyframes;
    Camera* camera = nullptr;
    GUIClipRegion* clipRegion = nullptr;
    uint32_t clippedPrimitiveType = PrimitiveList;
    Matrix4 transform;
    Matrix4 scaleMatrix;
    Matrix4 baseMatrix;
    std::vector<BoundingBox> frameBoxes;
    BoundingBox boundingBox;
    uint32_t primitiveCount = 0;
    uint32_t drawnPrimitives = 0;
    float depth = 0.0f;
    float depthBias = 0.0f;
    bool animateVertices = true;
    bool vertexCacheValid = false;
    uint32_t cachedCurrentFrame = 0;
    uint32_t cachedNextFrame = 0;
    float cachedBlend = 0.0f;
    float uFactor = 1.0f;
    float vFactor = 1.0f;

private:
    // What the last full per-frame step of a still model saw and decided;
    // while all of it stands, the step's outcome stands too.
    struct UpdateMemo {
        bool valid = false;
        uint32_t flags = 0;
        const Camera* camera = nullptr;
        uint64_t frustumRevision = 0;
        const IndexBuffer* indices = nullptr;
        uint32_t indexCount = 0;
        uint32_t primitiveType = 0;
        Vector3 centre;
        float radius = 0.0f;
        bool defaultBox = false;
        uint32_t primitiveCount = 0;
        uint32_t drawnPrimitives = 0;
    };

    // Whether the per-frame step may rest on the memo: no animation, no
    // clipping, a culling camera without a scene transform.
    bool CanUseMemo(bool cull) const;
    bool UpdateFromMemo(bool cull);
    void KeepMemo(bool cull);
    void UpdateDepth();
    void RewriteMorphVertices(uint32_t current, uint32_t next, float blend);
    void RewriteSkinnedVertices();
    void ClipToRegion();
    // Whether drawing sets the same state as `other` did, world matrix aside.
    bool SetsStateOf(const Model& other, uint32_t textureUnits) const;
    void Draw();

    UpdateMemo memo;
};

}  // namespace Kestrix
