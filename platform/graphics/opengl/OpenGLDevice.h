#pragma once
// The graphics device over OpenGL's fixed-function pipeline (compatibility
// profile) on an SDL window's context.

#include "platform/graphics/GraphicsDevice.h"

#include <array>
#include <chrono>
#include <memory>
#include <vector>

typedef void* SDL_GLContext;
struct SDL_Window;

namespace Platform {

class OpenGLTexture;

// What the device and its textures share: whether the context still exists,
// which texture each stage has bound, so a texture destroyed while bound
// unbinds itself instead of leaving the stage pointing at freed memory, and
// which texture object each unit of the context holds as far as the device
// knows (kUnknownTexture: it must be bound again), since a texture's upload
// binds on unit 0 behind the device's back.
struct OpenGLShared {
    static constexpr uint32_t kUnknownTexture = 0xFFFFFFFFu;
    // How a level of each uncompressed format goes to the driver, in
    // OpenGL's enums; alphaOne: the stored alpha is replaced by one.
    struct Transfer {
        int32_t internalFormat = 0;
        uint32_t format = 0;
        uint32_t type = 0;
        bool alphaOne = false;
    };
    std::array<Transfer, static_cast<size_t>(GraphicsFormat::DXT5) + 1> transfers{};
    bool alive = true;
    // A software rasteriser decodes compressed texels at every sample it
    // takes; such a driver is handed the decoded level once instead.
    bool unpackCompressed = false;
    std::vector<GraphicsTexture*> bound;
    std::vector<uint32_t> unitTextures;
};

class OpenGLTexture;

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
    bool DrawKeptIndexed(uint32_t slot, bool changed, PrimitiveType type, uint32_t minIndex, uint32_t vertexCount,
                         uint32_t primitiveCount, const void* indices, IndexFormat indexFormat, const void* vertices,
                         uint32_t stride) override;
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

    // The combiner set-up of one unit, in OpenGL's terms.
    struct Environment {
        int32_t combineRgb = 0, sourceRgb0 = 0, sourceRgb1 = 0;
        int32_t combineAlpha = 0, sourceAlpha0 = 0, sourceAlpha1 = 0;
        bool operator==(const Environment& o) const {
            return combineRgb == o.combineRgb && sourceRgb0 == o.sourceRgb0 && sourceRgb1 == o.sourceRgb1 &&
                   combineAlpha == o.combineAlpha && sourceAlpha0 == o.sourceAlpha0 &&
                   sourceAlpha1 == o.sourceAlpha1;
        }
    };
    // What one unit of the context was last given; `known` false sends all.
    struct SentUnit {
        bool known = false;
        bool enabled = false;
        bool texCoordArray = false;
        // The unit's coordinate pointer is the one the arrays last set up.
        bool texCoordPointer = false;
        Environment environment;
        float textureMatrix[16];
    };

    bool Fail(const char* where);
    // The steps of Create: entry points, what the driver offers, and the
    // starting states of the device the engine was written for.
    bool LoadEntryPoints();
    void ReadCaps();
    void SetStartingStates();
    // Fills the shared transfer table from what the driver reports.
    void ChooseTransfers(int glMajor, int glMinor);
    bool CheckGL(const char* where);
    void ApplyRenderState(RenderState state, uint32_t value);
    void ApplyBlend();
    void ApplyMatrices();
    void ApplyLights();
    void ApplyStages();
    // The parts of one textured stage, each sent only when it changed.
    void ApplySampler(uint32_t unit, OpenGLTexture& texture, const Stage& stage);
    static Environment StageEnvironment(const Stage& stage);
    void SendEnvironment(uint32_t unit, const Environment& environment);
    void SendTextureMatrix(uint32_t unit, const Stage& stage);
    void ApplyLightingColor(bool hasColor);
    // Forgets what the context holds, so the next draw sends everything.
    void InvalidateSentState();
    void SelectUnit(uint32_t unit);
    void SelectClientUnit(uint32_t unit);
    void EnableUnit(uint32_t unit, bool enable);
    void EnableClientArray(uint32_t array, bool enable);
    // Binds the buffers a draw reads (0: client memory), unless bound already.
    void BindDrawBuffers(uint32_t vertexBuffer, uint32_t indexBuffer);
    // Points the arrays at vertices laid out `stride` bytes apart from
    // `vertices` in the bound vertex buffer (or client memory); pointers
    // that already say so are not sent again.
    void PointArrays(uintptr_t vertices, uint32_t stride, bool hasColor, bool lit);
    // The stages in use read their coordinates at `uv`; the other units
    // read no array.
    void PointTexCoords(uint32_t stride, const void* uv);
    // Points the arrays at vertices and draws: `vertices` and `indices` are
    // addresses in client memory, or offsets into the bound buffers.
    void DrawElements(PrimitiveType type, uint32_t minIndex, uint32_t vertexCount, uint32_t primitiveCount,
                      uintptr_t indices, IndexFormat indexFormat, uintptr_t vertices, uint32_t stride);

    // A slot's copies of a kept draw, in buffers of the context.
    struct KeptDraw {
        uint32_t vertexBuffer = 0;
        uint32_t indexBuffer = 0;
        size_t vertexBytes = 0;
        size_t indexBytes = 0;
        bool filled = false;
    };
    std::vector<KeptDraw> keptDraws_;

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    std::shared_ptr<OpenGLShared> shared_;
    GraphicsCaps caps_;
    bool compressedTextures_ = false;
    bool anisotropicFiltering_ = false;
    PresentParameters parameters_;
    bool inScene_ = false;

    // With vsync asked for, Present waits for the display's frame period
    // where the swap itself does not (a display or driver that ignores the
    // swap interval), so the loop never draws faster than the display
    // shows. No pacing on drivers without a display (offscreen, dummy).
    void PaceFrame();
    bool paced_ = false;
    std::chrono::steady_clock::duration framePeriod_{};
    std::chrono::steady_clock::time_point nextPresent_{};

    // When the window is not the back buffer's size (a full-screen window
    // over a display of another size) frames are drawn into a framebuffer of
    // the back buffer's size, which Present shows scaled to fit the window
    // with black bars; the game and ReadBackBuffer see only that picture.
    struct ScaledTarget {
        uint32_t framebuffer = 0;
        uint32_t colour = 0;
        uint32_t depth = 0;
        uint32_t width = 0;
        uint32_t height = 0;
        bool active = false;
    };
    // Draws into the window or into the scaled target, whichever the
    // window's size now asks for.
    void ChooseTarget();
    void ShowScaledPicture();
    void ReleaseScaledTarget();
    bool scaling_ = false;  // the driver has framebuffers to scale through
    ScaledTarget scaled_;

    std::array<uint32_t, static_cast<size_t>(RenderState::Count)> renderStates_{};
    std::vector<Stage> stages_;
    std::vector<Light> lights_;
    float world_[16];
    float view_[16];
    float projection_[16];
    bool projectionDirty_ = true;
    bool modelViewDirty_ = true;
    bool lightsDirty_ = true;
    VertexFormat vertexFormat_ = VertexFormat::PositionNormalTex;
    uint32_t enabledUnits_ = 0;

    // The context's state as last sent, so a draw sends only what changed.
    std::vector<SentUnit> sentUnits_;
    uint32_t activeUnit_ = 0xFFFFFFFFu;
    uint32_t clientUnit_ = 0xFFFFFFFFu;
    int32_t colorMaterial_ = -1;  // -1 unknown, 0 off, else the material face mode
    uint32_t clientArrays_ = 0;       // bits: vertex, normal, colour arrays enabled
    uint32_t clientArraysKnown_ = 0;  // the same bits: the state is known
    // The buffers bound for drawing (kUnknownBuffer: not known).
    static constexpr uint32_t kUnknownBuffer = 0xFFFFFFFFu;
    uint32_t arrayBuffer_ = kUnknownBuffer;
    uint32_t indexBuffer_ = kUnknownBuffer;
    // Where the arrays' pointers lead: the buffer they were set in, the
    // vertices' address in it and their layout. `pointersSet_` has the bits
    // of the vertex, normal and colour pointers set up for that place.
    struct ArrayPlace {
        uint32_t buffer = kUnknownBuffer;
        uintptr_t vertices = 0;
        uint32_t stride = 0;
        bool hasColor = false;
        bool operator==(const ArrayPlace& o) const {
            return buffer == o.buffer && vertices == o.vertices && stride == o.stride && hasColor == o.hasColor;
        }
    };
    ArrayPlace arrayPlace_;
    uint32_t pointersSet_ = 0;
    // The current colour is opaque white (a draw with a colour array
    // leaves it undefined).
    bool whiteColor_ = false;
    bool materialKnown_ = false;
    MaterialRecord material_;
};

}  // namespace Platform
