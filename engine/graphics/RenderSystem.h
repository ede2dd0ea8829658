#pragma once
// The engine's one graphics device: the video-mode choice, the device
// capabilities, a cache of every render state the engine uses (a state goes
// to the device only when it changes), the factories of cameras, buffers,
// textures and lights, the frame brackets and the one draw call.

#include "engine/core/GlobalPointerHolder.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Matrix4.h"
#include "engine/graphics/AdapterInfo.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kestrix {

struct EngineVariables;
class Camera;
class VertexBuffer;
class IndexBuffer;
class Texture2D;
class Light;
class Image;

// Blend codes shared by materials, sprites, particles and the GUI.
enum BlendCode : uint32_t {
    BlendZero = 0,
    BlendOne = 1,
    BlendDestColor = 2,
    BlendInvDestColor = 3,
    BlendSrcAlpha = 4,
    BlendInvSrcAlpha = 5,
    BlendDestAlpha = 6,
    BlendInvDestAlpha = 7,
    BlendSrcAlphaSat = 8,
    BlendSrcColor = 9,
    BlendInvSrcColor = 10,
};

// Texture filter codes; any other code sends nothing.
enum TextureFilterCode : uint32_t {
    FilterPoint = 0,
    FilterLinear = 1,
    FilterMipMapped = 2,
};

// Texture address codes: 0 clamps, anything else wraps.
enum TextureAddressCode : uint32_t {
    AddressClamp = 0,
    AddressWrap = 1,
};

// Cull codes: 1 culls clockwise faces, 2 counter-clockwise ones, anything
// else nothing.
enum CullCode : uint32_t {
    CullNone = 0,
    CullClockwise = 1,
    CullCounterClockwise = 2,
};

// Clear flags.
enum ClearFlag : uint32_t {
    ClearColorTarget = 1,
    ClearDepth = 2,
};

// The texture-transform record of one stage: u' = u * scaleU + offsetU.
struct TextureMatrix {
    float scaleU = 1.0f;
    float scaleV = 1.0f;
    float offsetU = 0.0f;
    float offsetV = 0.0f;
};

class RenderSystem : public GlobalPointerHolder<RenderSystem> {
public:
    // `settings` defaults to the configuration's engine variables.
    explicit RenderSystem(EngineVariables* settings = nullptr);
    virtual ~RenderSystem();
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    // Once per frame, and from the game loop while it waits.
    virtual void Update();
    virtual void BeginScene() {}
    virtual void EndScene() {}
    virtual void SwapBuffers() {}
    // Requests a mode change unless the configuration matches the mode in force.
    virtual void CheckVideoMode();
    // Bit value 1 performs the reset.
    virtual void ResetDevice(uint32_t flags);
    // strip nonzero: triangle strip; zero: triangle list.
    virtual void DrawIndexedPrimitive(uint32_t strip, IndexBuffer* indices, VertexBuffer* vertices,
                                      uint32_t primitiveCount) {}
    // Between these two, consecutive draws that share every state but the
    // world matrix may reach the device as one draw, in the order they came;
    // outside them each draw is sent at once.
    virtual void BeginDrawBatch() {}
    virtual void EndDrawBatch() {}

    // Factories; the caller owns what they return. Camera kind nonzero is
    // orthographic.
    virtual Camera* CreateCamera(int32_t kind) = 0;
    virtual VertexBuffer* CreateVertexBuffer(uint32_t usage, uint32_t hasColor, uint32_t count) = 0;
    // The source's vertices converted to the new buffer's layout.
    virtual VertexBuffer* CreateVertexBuffer(uint32_t usage, uint32_t hasColor, const VertexBuffer& source) = 0;
    virtual VertexBuffer* CreateVertexBuffer(const VertexBuffer& source) = 0;
    virtual IndexBuffer* CreateIndexBuffer(uint32_t usage, uint32_t count) = 0;
    virtual IndexBuffer* CreateIndexBuffer(uint32_t usage, const IndexBuffer& source) = 0;
    virtual IndexBuffer* CreateIndexBuffer(const IndexBuffer& source) = 0;
    // A texture from an image and an optional alpha image (it takes both).
    virtual Texture2D* CreateTexture(const std::string& name, Image* image, Image* alphaImage, bool mipMaps,
                                     bool onDemand, bool mipDisplay) = 0;
    // A texture by texture name.
    virtual Texture2D* CreateTexture(const std::string& name, bool mipMaps, bool noInfo, bool onDemand,
                                     bool mipDisplay) = 0;
    virtual Light* CreateLight(int32_t index) = 0;
    virtual void GetScreenImage(Image& image) = 0;

    virtual void InitStates();
    virtual void SetDefaultStates();
    // Sent every time; not cached.
    virtual void SetMaterial(const Color& ambient, const Color& diffuse, const Color& specular,
                             const Color& emissive, float power) = 0;

    // State setters: a value goes to the device only when it differs from
    // the cached one (floats within 0.0001 count as equal), or while
    // SetDefaultStates runs.
    void SetProjectionMatrix(const Matrix4& matrix);
    void SetViewMatrix(const Matrix4& matrix);
    void SetWorldMatrix(const Matrix4& matrix);
    void SetAmbientColor(const Color& color);
    void SetAlphaBlend(bool enable);
    void SetBlend(uint32_t source, uint32_t destination);
    void SetTexture(uint32_t stage, Texture2D* texture);
    void SetMaxTextureAnisotropy(uint32_t stage, uint32_t anisotropy);
    void SetTextureFilter(uint32_t stage, uint32_t filter);
    void SetTextureAddressU(uint32_t stage, uint32_t address);
    void SetTextureAddressV(uint32_t stage, uint32_t address);
    void SetTextureMatrix(uint32_t stage, float scaleU, float scaleV, float offsetU, float offsetV);
    void SetCullMode(uint32_t cull);
    void SetLighting(bool enable);
    void SetNormalizeNormals(bool enable);
    void SetZ(bool enable);
    void SetZWrite(bool enable);
    void SetStencil(bool enable);

    void SetClearFlags(uint32_t flags) { clearFlags = flags; }
    void SetClearColor(const Color& color) { clearColor = color; }

    bool IsUsable() const { return usable; }
    bool IsStencilPresent() const { return stencilPresent; }
    bool IsModeChangeRequested() const { return modeChangeRequested; }
    bool IsResetPending() const { return resetPending; }
    bool IsForceApply() const { return forceApply; }
    // Counts the state changes set through this class, the world matrix
    // aside: while it stands, the state is as it was when it was read.
    uint64_t GetStateSerial() const { return stateSerial; }
    uint32_t GetTextureUnits() const { return textureUnits; }
    uint32_t GetMaxTextureWidth() const { return maxTextureWidth; }
    uint32_t GetMaxTextureHeight() const { return maxTextureHeight; }
    uint32_t GetMaxAnisotropy() const { return maxAnisotropy; }
    uint32_t GetTextureFormats() const { return textureFormats; }
    uint32_t GetClearFlags() const { return clearFlags; }
    const Color& GetClearColor() const { return clearColor; }
    EngineVariables* GetSettings() const { return settings; }
    AdapterInfo* GetCurrentAdapter() const { return currentAdapter; }
    // The mode record in force (null before the device list exists).
    ModeInfo* GetCurrentMode() const;
    DeviceInfo* GetCurrentDevice() const;

    const Matrix4& GetProjection() const { return projection; }
    const Matrix4& GetView() const { return view; }
    const Matrix4& GetWorld() const { return world; }
    const Color& GetAmbientColor() const { return ambientColor; }
    bool GetAlphaBlend() const { return alphaBlend; }
    uint32_t GetSrcBlend() const { return srcBlend; }
    uint32_t GetDestBlend() const { return destBlend; }
    Texture2D* GetTexture(uint32_t stage) const { return stage < textures.size() ? textures[stage] : nullptr; }
    uint32_t GetTextureFilter(uint32_t stage) const;
    uint32_t GetCullMode() const { return cullMode; }
    bool GetLighting() const { return lighting; }
    bool GetZ() const { return zEnable; }
    bool GetZWrite() const { return zWrite; }

protected:
    virtual void UpdateProjectionMatrix() = 0;
    virtual void UpdateViewMatrix() = 0;
    virtual void UpdateWorldMatrix() = 0;
    virtual void UpdateAmbientColor() = 0;
    virtual void UpdateAlphaBlend() = 0;
    virtual void UpdateBlend() = 0;
    virtual void UpdateTexture(uint32_t stage) = 0;
    virtual void UpdateMaxTextureAnisotropy(uint32_t stage) = 0;
    virtual void UpdateTextureFilter(uint32_t stage) = 0;
    virtual void UpdateTextureAdressU(uint32_t stage) = 0;
    virtual void UpdateTextureAdressV(uint32_t stage) = 0;
    virtual void UpdateTextureMatrix(uint32_t stage) = 0;
    virtual void UpdateCullMode() = 0;
    virtual void UpdateLighting() = 0;
    virtual void UpdateNormalizeNormals() = 0;
    virtual void UpdateZ() = 0;
    virtual void UpdateZWrite() = 0;
    virtual void UpdateStencil() = 0;

    // Drops the device records.
    void ClearDeviceList();

    EngineVariables* settings = nullptr;
    std::vector<std::unique_ptr<AdapterInfo>> adapters;
    AdapterInfo* currentAdapter = nullptr;
    bool stencilPresent = false;
    uint32_t clearFlags = ClearColorTarget | ClearDepth;
    Color clearColor{0.0f, 0.0f, 0.0f, 1.0f};
    uint32_t maxTextureWidth = 0;
    uint32_t maxTextureHeight = 0;
    uint32_t textureUnits = 0;
    uint32_t maxAnisotropy = 0;
    uint32_t textureFormats = 0;
    bool usable = false;
    bool modeChangeRequested = false;
    bool forceApply = false;
    uint64_t stateSerial = 0;

    Matrix4 projection;
    Matrix4 view;
    Matrix4 world;
    Color ambientColor{0.0f, 0.0f, 0.0f, 1.0f};
    bool alphaBlend = false;
    uint32_t srcBlend = 0;
    uint32_t destBlend = 0;
    std::vector<Texture2D*> textures;
    std::vector<uint32_t> maxAnisotropies;
    std::vector<uint32_t> textureFilter;
    std::vector<uint32_t> addressU;
    std::vector<uint32_t> addressV;
    std::vector<TextureMatrix> textureMatrices;
    uint32_t cullMode = 0;
    bool lighting = false;
    bool normalizeNormals = false;
    bool zEnable = false;
    bool zWrite = false;
    bool stencil = false;

    bool resetPending = false;
    uint32_t resetTries = 0;
    uint32_t nextResetTime = 0;
};

}  // namespace Kestrix
