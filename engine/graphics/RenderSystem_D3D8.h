#pragma once
// The render system over the platform's graphics device (OpenGL on the
// engine's window). A device cannot be lost here: a reset only re-applies
// the video mode.

#include "engine/graphics/RenderSystem.h"
#include "platform/graphics/GraphicsDevice.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Kestrix {

class RenderSystem_D3D8 : public RenderSystem {
public:
    // Makes the device on the given native window with the given
    // presentation parameters; returns null and the reason on failure.
    using DeviceFactory = std::function<std::unique_ptr<Platform::GraphicsDevice>(
        void* nativeWindow, const Platform::PresentParameters& parameters, std::string* error)>;
    // Milliseconds of a clock that never goes back.
    using TickSource = std::function<uint32_t()>;

    // Without a factory the OpenGL device is made on the engine window.
    explicit RenderSystem_D3D8(EngineVariables* settings = nullptr, DeviceFactory factory = {},
                               TickSource ticks = {});
    ~RenderSystem_D3D8() override;

    void Update() override;
    void BeginScene() override;
    void EndScene() override;
    void SwapBuffers() override;
    void ResetDevice(uint32_t flags) override;
    void DrawIndexedPrimitive(uint32_t strip, IndexBuffer* indices, VertexBuffer* vertices,
                              uint32_t primitiveCount) override;
    void BeginDrawBatch() override;
    void EndDrawBatch() override;

    Camera* CreateCamera(int32_t kind) override;
    VertexBuffer* CreateVertexBuffer(uint32_t usage, uint32_t hasColor, uint32_t count) override;
    VertexBuffer* CreateVertexBuffer(uint32_t usage, uint32_t hasColor, const VertexBuffer& source) override;
    VertexBuffer* CreateVertexBuffer(const VertexBuffer& source) override;
    IndexBuffer* CreateIndexBuffer(uint32_t usage, uint32_t count) override;
    IndexBuffer* CreateIndexBuffer(uint32_t usage, const IndexBuffer& source) override;
    IndexBuffer* CreateIndexBuffer(const IndexBuffer& source) override;
    Texture2D* CreateTexture(const std::string& name, Image* image, Image* alphaImage, bool mipMaps,
                             bool onDemand, bool mipDisplay) override;
    Texture2D* CreateTexture(const std::string& name, bool mipMaps, bool noInfo, bool onDemand,
                             bool mipDisplay) override;
    Light* CreateLight(int32_t index) override;
    // The back buffer as the player sees it, cut to the design aspect in a
    // full-screen window of another aspect.
    void GetScreenImage(Image& image) override;

    void SetDefaultStates() override;
    void SetMaterial(const Color& ambient, const Color& diffuse, const Color& specular, const Color& emissive,
                     float power) override;

    // Logs a failed device call as "Direct3D Subsystem (where): reason";
    // returns `ok` so callers can test it.
    bool CheckD3DResult(const wchar_t* where, bool ok);

    // The device, with the draws still held for merging sent first, so a
    // caller that talks to the device directly keeps the engine's order.
    Platform::GraphicsDevice* GetDevice();
    // The vertex layout of the next draws; sent only when it changes.
    void UseVertexFormat(Platform::VertexFormat format);
    // Draws sent to the device since the last BeginScene.
    uint32_t GetDrawCalls() const { return drawCalls; }
    const Platform::PresentParameters& GetPresentParameters() const { return presentParameters; }

    // The mode that a windowed or full-screen game takes for the mode text
    // on a desktop of the given size (the full-screen flag of the device is
    // not touched).
    static ModeInfo ChooseMode(const std::string& modeText, bool fullscreen, int32_t desktopWidth,
                               int32_t desktopHeight);

    // The blend code's device factor (any unknown code is Zero).
    static Platform::BlendFactor BlendFactorOf(uint32_t code);

protected:
    void UpdateProjectionMatrix() override;
    void UpdateViewMatrix() override;
    void UpdateWorldMatrix() override;
    void UpdateAmbientColor() override;
    void UpdateAlphaBlend() override;
    void UpdateBlend() override;
    void UpdateTexture(uint32_t stage) override;
    void UpdateMaxTextureAnisotropy(uint32_t stage) override;
    void UpdateTextureFilter(uint32_t stage) override;
    void UpdateTextureAdressU(uint32_t stage) override;
    void UpdateTextureAdressV(uint32_t stage) override;
    void UpdateTextureMatrix(uint32_t stage) override;
    void UpdateCullMode() override;
    void UpdateLighting() override;
    void UpdateNormalizeNormals() override;
    void UpdateZ() override;
    void UpdateZWrite() override;
    void UpdateStencil() override;

private:
    bool BuildDeviceList();
    bool ChooseVideoMode();
    void FillPresentParameters(bool allowFullscreenMode);
    bool CreateDevice();
    void SetRenderState(Platform::RenderState state, uint32_t value, const wchar_t* where);
    void SetStageState(uint32_t stage, Platform::StageState state, uint32_t value, const wchar_t* where);
    // Sends the world matrix unless the device holds it already (or `always`).
    void SendWorldMatrix(const Matrix4& matrix, bool always = false);
    // Sends the held draws, merged into one when there are several.
    void FlushDraws();
    // Turns held draws that so far repeat the kept batch into merged data
    // of their own, so that a draw that differs can join them.
    void TakeKeptPrefix();
    void HoldDraw(uint32_t strip, const IndexBuffer& indices, const VertexBuffer& vertices, uint32_t primitiveCount,
                  const uint8_t* indexData);
    // Adds a draw's vertices, moved to world space by `matrix`, and its
    // triangles as a list to the merged draw; false (and nothing added) when
    // an index lies outside minIndex .. minIndex + span - 1.
    bool MergeDraw(const uint8_t* vertexData, const uint8_t* indexData, bool index32, bool strip,
                   uint32_t primitiveCount, uint32_t minIndex, uint32_t span, const Matrix4& matrix);

    DeviceFactory factory;
    TickSource ticks;
    std::unique_ptr<Platform::GraphicsDevice> device;
    Platform::PresentParameters presentParameters;
    bool allowFullscreen = false;

    // Draws held while a draw batch is open. The first is kept as it came
    // (sent alone it goes out unchanged, under its own world matrix); a
    // second one that may join turns the held draws into one triangle list
    // in world space, sent under an identity world matrix.
    // What a held draw puts into a merged batch: the same key, in the same
    // place of the batch, gives the same vertices and triangles.
    struct DrawKey {
        uint64_t vertexSerial = 0;
        uint64_t vertexRevision = 0;
        uint64_t indexSerial = 0;
        uint64_t indexRevision = 0;
        uint32_t primitives = 0;
        bool strip = false;
        Matrix4 world;
        bool operator==(const DrawKey& other) const;
    };

    // A merged batch as it was last sent, kept while the same draws come
    // again in the same order, so that still sprites are not merged and
    // uploaded again every frame. The ends say how far the merged data
    // reaches after each draw.
    struct KeptBatch {
        bool merged = false;
        std::vector<DrawKey> keys;
        std::vector<size_t> vertexEnds;
        std::vector<size_t> indexEnds;
        std::vector<uint8_t> vertices;
        std::vector<uint32_t> indices;
    };

    struct HeldDraws {
        uint32_t count = 0;
        bool merged = false;
        // The draws so far are the kept batch's first ones; their merged data
        // is the kept batch's, and nothing is merged here.
        bool reusing = false;
        std::vector<DrawKey> keys;
        std::vector<size_t> vertexEnds;
        std::vector<size_t> indexEnds;
        uint32_t stride = 0;
        // The first draw as it came.
        bool strip = false;
        bool index32 = false;
        uint32_t minIndex = 0;
        uint32_t span = 0;
        uint32_t primitives = 0;
        Matrix4 world;
        std::vector<uint8_t> vertices;
        std::vector<uint8_t> indices;
        // The merged draw.
        // Storage only grows, so merging seldom allocates; the counts say
        // how much of it is in use.
        std::vector<uint8_t> mergedVertices;
        std::vector<uint32_t> mergedIndices;
        size_t mergedVertexBytes = 0;
        size_t mergedIndexCount = 0;
        uint32_t mergedVertexCount = 0;
    };
    HeldDraws held;
    bool batching = false;
    // One kept batch a merged draw of the frame, in order; the device keeps
    // its own copy of each under the same number.
    std::vector<KeptBatch> keptBatches;
    size_t batchNumber = 0;
    // The world matrix the device holds, when known.
    Matrix4 deviceWorld;
    bool deviceWorldKnown = false;
    bool vertexFormatKnown = false;
    Platform::VertexFormat vertexFormat = Platform::VertexFormat::PositionNormalTex;
    uint32_t drawCalls = 0;
};

}  // namespace Kestrix
