#pragma once
// A graphics device that draws nothing and records every call, so tests can
// see what the engine sends: which states, how often, and which draws.

#include "platform/graphics/GraphicsDevice.h"

#include <memory>
#include <string>
#include <vector>

namespace Platform {

struct RecordedCall {
    std::string name;      // the operation, e.g. "SetRenderState"
    uint32_t target = 0;   // the state, transform kind, stage or light index
    uint32_t state = 0;    // the stage state of SetTextureStageState
    uint32_t value = 0;    // the value sent, or the primitive count of a draw
    std::vector<float> matrix;  // transforms
    const void* pointer = nullptr;  // texture, index data
};

class RecordingGraphicsDevice : public GraphicsDevice {
public:
    explicit RecordingGraphicsDevice(GraphicsCaps caps = DefaultCaps(), bool compressedTextures = true);

    static GraphicsCaps DefaultCaps();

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

    const std::vector<RecordedCall>& Calls() const { return calls_; }
    void ClearCalls() { calls_.clear(); }
    size_t Count(const std::string& name) const;
    size_t Count(const std::string& name, uint32_t target) const;
    // The last call of that name (and target), or null.
    const RecordedCall* Last(const std::string& name) const;
    const RecordedCall* Last(const std::string& name, uint32_t target) const;

    const PresentParameters& Parameters() const { return parameters_; }
    const MaterialRecord& Material() const { return material_; }
    const LightRecord& Light(uint32_t index) const { return lights_.at(index); }

    // What ReadBackBuffer returns: red, green, blue, alpha, bottom row
    // first; black when never given.
    void SetBackBuffer(uint32_t width, uint32_t height, std::vector<uint8_t> pixels);

    // Whether a texture keeps what is written into it, for a test that reads
    // its texels back (the default). Without, a level locked for writing
    // shares one scratch array with every other and reads back as nothing
    // in particular; it holds only until it is unlocked.
    void KeepTexels(bool keep) { *keepTexels_ = keep; }

    // Makes the next calls of that name fail (for failure paths).
    void FailNext(const std::string& name, int times = 1);

private:
    bool Record(RecordedCall call);

    GraphicsCaps caps_;
    bool compressedTextures_;
    std::shared_ptr<bool> keepTexels_;  // shared with the textures made
    PresentParameters parameters_;
    MaterialRecord material_;
    std::vector<LightRecord> lights_;
    std::vector<RecordedCall> calls_;
    uint32_t backWidth_ = 0, backHeight_ = 0;
    std::vector<uint8_t> backBuffer_;
    std::vector<std::pair<std::string, int>> failures_;
};

}  // namespace Platform
