#pragma once
// The graphics managers an engine frame draws with (the render system, the
// cameras, the materials and the models) on the OpenGL device of a hidden
// window, without the rest of the engine, and one orthographic camera over
// the whole screen; sprites are models placed as GUI windows place theirs.

#include "engine/core/EngineVariables.h"
#include "tools/testsupport/ScopedGlobal.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace Platform {
class HiddenWindow;
}
namespace Kestrix {
class Camera;
class CameraManager;
class ModelManager;
class RenderSystem;
class RenderSystem_D3D8;
class ShaderManager;
struct ShaderDescriptor;
}  // namespace Kestrix

namespace BenchSupport {

class ModelDrawWorld {
public:
    ModelDrawWorld(uint32_t width, uint32_t height);
    ~ModelDrawWorld();
    ModelDrawWorld(const ModelDrawWorld&) = delete;
    ModelDrawWorld& operator=(const ModelDrawWorld&) = delete;

    bool IsReady() const;
    double DrawCalls() const;

    // A square sprite as a GUI window's quad: a strip over the unit square
    // placed by its transform (corner and side in pixels, y up; colour
    // A8R8G8B8), in the second list, drawn after those of lower `order`.
    void AddSprite(float x, float y, float side, uint32_t color, const Kestrix::ShaderDescriptor& material,
                   float order);
    // The engine's frame: cameras, materials, draw lists, drawing, and the
    // frame presented and waited for.
    void Frame();
    // Whether the second list draws anything but the clear colour.
    bool DrewSomething();

private:
    Kestrix::EngineVariables variables;
    std::unique_ptr<Platform::HiddenWindow> window;
    std::unique_ptr<Kestrix::RenderSystem_D3D8> renderSystem;
    std::optional<TestSupport::ScopedGlobal<Kestrix::RenderSystem>> renderSystemGlobal;
    std::unique_ptr<Kestrix::CameraManager> cameras;
    std::optional<TestSupport::ScopedGlobal<Kestrix::CameraManager>> camerasGlobal;
    std::unique_ptr<Kestrix::ShaderManager> shaders;
    std::optional<TestSupport::ScopedGlobal<Kestrix::ShaderManager>> shadersGlobal;
    std::unique_ptr<Kestrix::ModelManager> models;
    std::optional<TestSupport::ScopedGlobal<Kestrix::ModelManager>> modelsGlobal;
    Kestrix::Camera* screen = nullptr;
};

}  // namespace BenchSupport
