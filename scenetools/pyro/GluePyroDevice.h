#pragma once
// The kit's graphics device over the engine: textures and vertex buffers as
// engine objects, and a carrier model in the layer's place in the GUI whose
// render callback lets the emitter draw its quads through the render system.

#include "scenetools/pyro/IDevice.h"

#include <cstdint>
#include <functional>

namespace Kestrix {
class GUIWindow;
class Model;
}  // namespace Kestrix

namespace SceneTools {

class PyroTexture;

class PyroDevice : public PyroParticles::IDevice {
public:
    // Bits of the carrier's flags word: static mesh, triangle list, vertex
    // colours, second draw list, fixed depth, dynamic vertices.
    static constexpr uint32_t CarrierFlags = 0x1u | 0x8u | 0x20u | 0x400u | 0x800u | 0x200000u;
    // Set once the render callback is attached: visible.
    static constexpr uint32_t CarrierVisibleFlag = 0x40000u;

    // Blend codes 4 and 5 (source alpha, one minus source alpha); no texture.
    // With offset movement the carrier follows the layer window; `render`
    // draws the effect's particles when the carrier is drawn.
    PyroDevice(Kestrix::GUIWindow* window, bool offsetMovement, std::function<void()> render);
    ~PyroDevice() override;

    // Makes the carrier model: a unit quad at the layer window's depth,
    // drawn through the effect.
    void Init();
    // The carrier's camera and, with offset movement, its place.
    void UpdateTransform();
    // The carrier's render callback.
    void Render();

    int32_t SetBlendMode(int32_t source, int32_t destination) override;
    int32_t CreateVertexBuffer(PyroParticles::IVertexBuffer** buffer, uint32_t vertexCount, uint32_t stride,
                               uint32_t format) override;
    int32_t CreateTexture(PyroParticles::ITexture** texture, const PyroParticles::CBitmap& bitmap) override;
    int32_t SetTexture(PyroParticles::ITexture* texture) override;
    // Through the engine's image readers.
    int32_t ReadPicture(const std::string& label, const std::vector<uint8_t>& data, bool withPixels,
                        PyroParticles::CPyroPicture& picture, std::string& error) override;
    int32_t DrawQuads(PyroParticles::IVertexBuffer* buffer, uint32_t quadCount, uint32_t triangleQuadCount) override;

    // A texture being deleted stops being the current one.
    void ForgetTexture(PyroTexture* gone) {
        if (texture == gone) texture = nullptr;
    }

    // Codes 1 to 10 are the engine's blend codes; anything else is zero.
    static uint32_t ToEngineBlend(int32_t code);

    uint32_t GetSourceBlend() const { return sourceBlend; }
    uint32_t GetDestinationBlend() const { return destinationBlend; }
    PyroTexture* GetCurrentTexture() const { return texture; }
    Kestrix::Model* GetCarrier() const { return carrier; }

private:
    Kestrix::GUIWindow* window = nullptr;
    bool offsetMovement = false;
    std::function<void()> render;
    uint32_t sourceBlend = 4;
    uint32_t destinationBlend = 5;
    PyroTexture* texture = nullptr;
    Kestrix::Model* carrier = nullptr;
};

}  // namespace SceneTools
