#pragma once
// The graphics device as the engine sees it: a fixed-function device with
// cached-free, immediate calls, shaped after the classic Direct3D device that
// the engine's render system was written for. Matrices are sixteen floats in
// the row-vector arrangement (p' = p x M), depth runs from 0 to 1 after the
// projection, and pixel centres lie on whole screen coordinates.
//
// Every call returns true on success; a failure is described by
// GraphicsDevice::LastError(). No call here throws.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Platform {

enum class GraphicsFormat : uint32_t {
    R8G8B8,
    X8R8G8B8,
    A8R8G8B8,
    A4R4G4B4,
    R5G6B5,
    DXT1,
    DXT2,
    DXT3,
    DXT4,
    DXT5,
};

struct GraphicsCaps {
    uint32_t textureUnits = 1;
    uint32_t maxTextureWidth = 0;
    uint32_t maxTextureHeight = 0;
    uint32_t maxAnisotropy = 1;
    bool hardwareTransform = true;
    // What the driver calls itself, for the log: "llvmpipe (LLVM 15.0.6, 256 bits)", "4.5 (Compatibility Profile) Mesa 22.3.6".
    std::string renderer;
    std::string version;
};

struct PresentParameters {
    uint32_t width = 0;   // back-buffer size
    uint32_t height = 0;
    bool vsync = false;   // wait for one vertical blank at Present
    // A picture scaled to a window of another size fills it, stretched to
    // its shape, rather than fitting it between black bars.
    bool fill = false;
};

enum class TransformKind : uint32_t { World, View, Projection };

// The render states the engine uses. Values are the members of the enums
// below, or plain numbers, colours (A8R8G8B8) and booleans (0 or 1).
enum class RenderState : uint32_t {
    ZEnable,                // bool
    ZWriteEnable,           // bool
    ZFunc,                  // CompareFunc; LessEqual by default
    AlphaBlendEnable,       // bool
    SrcBlend,               // BlendFactor
    DestBlend,              // BlendFactor
    CullMode,               // CullMode
    Lighting,               // bool
    NormalizeNormals,       // bool
    Ambient,                // A8R8G8B8
    ColorVertex,            // bool: the vertex colour feeds the material
    DiffuseMaterialSource,  // MaterialSource
    AmbientMaterialSource,  // MaterialSource
    StencilEnable,          // bool
    StencilFunc,            // CompareFunc
    StencilRef,
    StencilMask,
    StencilFail,            // StencilOp
    StencilZFail,           // StencilOp
    StencilPass,            // StencilOp
    Count
};

enum class BlendFactor : uint32_t {
    Zero, One, SrcColor, InvSrcColor, SrcAlpha, InvSrcAlpha, DestAlpha, InvDestAlpha,
    DestColor, InvDestColor, SrcAlphaSat
};
enum class CullMode : uint32_t { None, Clockwise, CounterClockwise };
enum class CompareFunc : uint32_t { Never, Less, Equal, LessEqual, Greater, NotEqual, GreaterEqual, Always };
enum class MaterialSource : uint32_t { Material, Color1 };
enum class StencilOp : uint32_t { Keep, Zero, Replace, Increment, Decrement, Invert };

// Per-stage states. A stage without a texture passes its input colour on.
enum class StageState : uint32_t {
    ColorOp,                // TextureOp; Modulate on every stage by default
    AlphaOp,                // TextureOp
    AlphaArg1,              // TextureArg
    AlphaArg2,              // TextureArg
    MagFilter,              // TextureFilter
    MinFilter,              // TextureFilter
    MipFilter,              // TextureFilter
    AddressU,               // TextureAddress
    AddressV,               // TextureAddress
    MaxAnisotropy,
    TexCoordIndex,          // only set 0 is supported
    TextureTransformFlags,  // TextureTransformFlags
    Count
};

enum class TextureOp : uint32_t { Disable, SelectArg1, SelectArg2, Modulate };
enum class TextureArg : uint32_t { Current, Diffuse, Texture };
enum class TextureFilter : uint32_t { None, Point, Linear, Anisotropic };
enum class TextureAddress : uint32_t { Wrap, Clamp };
// Count2: (u, v, 1) x the texture matrix gives the coordinates used.
enum class TextureTransformFlags : uint32_t { Disable, Count2 };

enum class PrimitiveType : uint32_t { TriangleList, TriangleStrip };
enum class IndexFormat : uint32_t { Index16, Index32 };

// Vertex layouts: position, normal and u, v (32 bytes), or position, normal,
// packed A8R8G8B8 colour and u, v (36 bytes).
enum class VertexFormat : uint32_t { PositionNormalTex, PositionNormalColorTex };

struct ColorValue {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
};

struct MaterialRecord {
    ColorValue diffuse, ambient, specular, emissive;
    float power = 0.0f;
};

enum class LightType : uint32_t { Point, Spot, Directional };

// A light in world space.
struct LightRecord {
    LightType type = LightType::Point;
    ColorValue diffuse, specular, ambient;
    float position[3] = {0.0f, 0.0f, 0.0f};
    float direction[3] = {0.0f, 0.0f, -1.0f};
    float range = 0.0f;
    float falloff = 0.0f;
    float attenuation0 = 1.0f, attenuation1 = 0.0f, attenuation2 = 0.0f;
    float theta = 0.0f, phi = 0.0f;
};

// A texture with one level or a chain of levels. Levels are filled between
// LockLevel and UnlockLevel: rows are `pitch` bytes apart (block rows for
// compressed formats) and row 0 is addressed by texture coordinate v = 0.
// A locked level holds no defined bytes until the caller writes it whole.
class GraphicsTexture {
public:
    virtual ~GraphicsTexture() = default;

    virtual uint32_t Width() const = 0;
    virtual uint32_t Height() const = 0;
    virtual uint32_t LevelCount() const = 0;
    virtual GraphicsFormat Format() const = 0;

    // Size of level `level` in pixels, and its bytes as LockLevel lays them out.
    uint32_t LevelWidth(uint32_t level) const;
    uint32_t LevelHeight(uint32_t level) const;
    size_t LevelByteSize(uint32_t level) const;
    uint32_t LevelPitch(uint32_t level) const;

    // Null for a level out of range or a level already locked.
    virtual void* LockLevel(uint32_t level, uint32_t* pitch) = 0;
    virtual bool UnlockLevel(uint32_t level) = 0;
};

// Bytes per row (per block row for DXT formats) of a level `width` pixels wide.
uint32_t FormatPitch(GraphicsFormat format, uint32_t width);
// Bytes of a whole level.
size_t FormatLevelSize(GraphicsFormat format, uint32_t width, uint32_t height);
bool IsCompressedFormat(GraphicsFormat format);
// Levels of a full chain down to 1 x 1.
uint32_t FullChainLevels(uint32_t width, uint32_t height);

class GraphicsDevice {
public:
    virtual ~GraphicsDevice() = default;

    virtual const GraphicsCaps& Caps() const = 0;
    virtual bool SupportsTextureFormat(GraphicsFormat format) const = 0;
    // Re-applies the presentation parameters; all states and textures survive.
    virtual bool Reset(const PresentParameters& parameters) = 0;

    virtual bool Clear(bool color, bool depth, bool stencil, uint32_t argb, float z, uint32_t stencilValue) = 0;
    virtual bool BeginScene() = 0;
    virtual bool EndScene() = 0;
    virtual bool Present() = 0;

    virtual bool SetTransform(TransformKind kind, const float matrix[16]) = 0;
    virtual bool SetTextureTransform(uint32_t stage, const float matrix[16]) = 0;
    virtual bool SetRenderState(RenderState state, uint32_t value) = 0;
    virtual bool SetTextureStageState(uint32_t stage, StageState state, uint32_t value) = 0;
    virtual bool SetMaterial(const MaterialRecord& material) = 0;
    virtual bool SetLight(uint32_t index, const LightRecord& light) = 0;
    virtual bool LightEnable(uint32_t index, bool enable) = 0;
    // Null unbinds the stage.
    virtual bool SetTexture(uint32_t stage, GraphicsTexture* texture) = 0;
    virtual bool SetVertexFormat(VertexFormat format) = 0;

    // Draws from client memory: `indices` holds the indices of the
    // primitives; `vertices` holds vertices of the format last set, `stride`
    // bytes apart; the indices used lie in minIndex .. minIndex + vertexCount - 1.
    virtual bool DrawIndexedPrimitiveUP(PrimitiveType type, uint32_t minIndex, uint32_t vertexCount,
                                        uint32_t primitiveCount, const void* indices, IndexFormat indexFormat,
                                        const void* vertices, uint32_t stride) = 0;
    // The same draw from copies the device may keep under `slot`: unless
    // `changed`, the indices and vertices are those the slot drew last time,
    // and a device that kept them need not read them again.
    virtual bool DrawKeptIndexed(uint32_t slot, bool changed, PrimitiveType type, uint32_t minIndex,
                                 uint32_t vertexCount, uint32_t primitiveCount, const void* indices,
                                 IndexFormat indexFormat, const void* vertices, uint32_t stride) {
        (void)slot;
        (void)changed;
        return DrawIndexedPrimitiveUP(type, minIndex, vertexCount, primitiveCount, indices, indexFormat, vertices,
                                      stride);
    }

    // levels 0 means a full chain.
    virtual std::unique_ptr<GraphicsTexture> CreateTexture(uint32_t width, uint32_t height, uint32_t levels,
                                                           GraphicsFormat format) = 0;

    // The back buffer as 32-bit pixels in the order red, green, blue, alpha,
    // bottom row first; alpha is 255.
    virtual bool ReadBackBuffer(uint32_t& width, uint32_t& height, std::vector<uint8_t>& pixels) = 0;

    const std::string& LastError() const { return lastError_; }

protected:
    std::string lastError_;
};

// The OpenGL device on the window whose native handle (an SDL window made for
// OpenGL) is given. Null on failure, with the reason in `error`.
std::unique_ptr<GraphicsDevice> CreateOpenGLDevice(void* nativeWindow, const PresentParameters& parameters,
                                                   std::string* error);

}  // namespace Platform
