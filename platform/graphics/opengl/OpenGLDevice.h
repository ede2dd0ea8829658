#pragma once
// The graphics device over OpenGL's fixed-function pipeline (compatibility
// profile) on an SDL window's context.

#include "platform/graphics/GraphicsDevice.h"

#include <array>
#include <memory>
#include <vector>

typedef void* SDL_GLContext;
struct SDL_Window;

namespace Platform {

class OpenGLTexture;

// What the device and its textures share: whether the context still exists,
// and which texture each stage has bound, so a texture destroyed while bound
// unbinds itself instead of leaving the stage pointing at freed memory.
struct OpenGLShared {
    bool alive = true;
    std::vector<GraphicsTexture*> bound;
};

class OpenGLDevice : public GraphicsDevice {
public:
    OpenGLDevice() = default;
    ~OpenGLDevice() override;

    bool Create(SDL_Window* window, const PresentParameters& parameters);

    const GraphicsCaps& Caps() const override { return caps_; }
    bool SupportsTextureFormat(GraphicsFormat format) const override;
    bool Reset(const PresentParameters& parameters) override;

    bool Clear(bool color, bool depth, bool stencil, uint32_t argb, float z, uint32_t stencilValue) override;
    bool BeginScene() override;
    bool EndScene() override;
    bool Present() override;

    bool SetTransform(TransformKind kind, const float matrix[16]) override;
    bool SetTextureTransform(uint32_t stage, const float matrix[16]) override;
    bool SetRenderState(RenderState state, uint32_t value) override;
    bool SetTextureStageState(uint32_t stage, StageState state, uint32_t value) override;
    bool SetMaterial(const MaterialRecord& material) override;
    bool SetLight(uint32_t index, const LightRecord& light) override;
    bool LightEnable(uint32_t index, bool enable) override;
    bool SetTexture(uint32_t stage, GraphicsTexture* texture) override;
    bool SetVertexFormat(VertexFormat format) override;
    bool DrawIndexedPrimitiveUP(PrimitiveType type, uint32_t minIndex, uint32_t vertexCount,
                                uint32_t primitiveCount, const void* indices, IndexFormat indexFormat,
                                const void* vertices, uint32_t stride) override;
    std::unique_ptr<GraphicsTexture> CreateTexture(uint32_t width, uint32_t height, uint32_t levels,
                                                   GraphicsFormat format) override;
    bool ReadBackBuffer(uint32_t& width, uint32_t& height, std::vector<uint8_t>& pixels) override;

private:
    struct Stage {
        std::array<uint32_t, static_cast<size_t>(StageState::Count)> states{};
        float textureMatrix[16];
    };
    struct Light {
        LightRecord record;
        bool enabled = false;
    };

    bool Fail(const char* where);
    bool CheckGL(const char* where);
    void ApplyRenderState(RenderState state, uint32_t value);
    void ApplyBlend();
    void ApplyMatrices();
    void ApplyLights();
    void ApplyStages();
    void ApplyLightingColor(bool hasColor);

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    std::shared_ptr<OpenGLShared> shared_;
    GraphicsCaps caps_;
    bool compressedTextures_ = false;
    bool anisotropicFiltering_ = false;
    PresentParameters parameters_;
    bool inScene_ = false;

    std::array<uint32_t, static_cast<size_t>(RenderState::Count)> renderStates_{};
    std::vector<Stage> stages_;
    std::vector<Light> lights_;
    float world_[16];
    float view_[16];
    float projection_[16];
    bool matricesDirty_ = true;
    bool lightsDirty_ = true;
    VertexFormat vertexFormat_ = VertexFormat::PositionNormalTex;
    uint32_t enabledUnits_ = 0;
};

}  // namespace Platform
