/*
 * Runs the engine's render system and its camera, shader and model managers on their own, drawing
 * into a hidden window. The constructor builds them in that order and adds one orthographic camera
 * of the window's size; AddSprite places quads for that camera, and Frame draws and presents them.
 * IsReady has to be checked before drawing, since it tells whether there is a device to draw with.
 */
#include "tools/benchsupport/graphics/ModelDrawWorld.h"

#include "engine/graphics/Camera.h"
#include "engine/graphics/CameraManager.h"
#include "engine/graphics/Model.h"
#include "engine/graphics/ModelManager.h"
#include "engine/graphics/RenderSystem_D3D8.h"
#include "engine/graphics/ShaderDescriptor.h"
#include "engine/graphics/ShaderManager.h"
#include "platform/graphics/HiddenWindow.h"
#include "tools/benchsupport/RawGLContext.h"
#include "tools/testsupport/engine/WindowQuad.h"

#include <string>
#include <vector>

namespace BenchSupport {

using namespace Kestrix;

ModelDrawWorld::ModelDrawWorld(uint32_t width, uint32_t height) {
    variables.mode = std::to_string(width) + "x" + std::to_string(height) + "x32";
    variables.vsync = false;
    // The window is made inside the factory, at the size in the parameters it is handed; if that
    // fails, the result is a null device and the window's error text.
    auto factory = [this](void*, const Platform::PresentParameters& parameters, std::string* error) {
        window = std::make_unique<Platform::HiddenWindow>(parameters.width, parameters.height);
        if (!window->NativeHandle()) {
            *error = window->Error();
            return std::unique_ptr<Platform::GraphicsDevice>();
        }
        return Platform::CreateOpenGLDevice(window->NativeHandle(), parameters, error);
    };
    renderSystem = std::make_unique<RenderSystem_D3D8>(&variables, factory);
    renderSystemGlobal.emplace(renderSystem.get());
    cameras = std::make_unique<CameraManager>();
    camerasGlobal.emplace(cameras.get());
    shaders = std::make_unique<ShaderManager>();
    shadersGlobal.emplace(shaders.get());
    models = std::make_unique<ModelManager>();
    modelsGlobal.emplace(models.get());

    screen = cameras->CreateCamera(CameraOrthographic);
    screen->viewWidth = static_cast<float>(width);
    screen->viewHeight = static_cast<float>(height);
    screen->nearValue = 500.0f;
    screen->farValue = -500.0f;
}

// Reverses the construction: each global is reset before the object it was given is destroyed, and
// the window outlives the render system whose device draws into it.
ModelDrawWorld::~ModelDrawWorld() {
    modelsGlobal.reset();
    models.reset();
    shadersGlobal.reset();
    shaders.reset();
    camerasGlobal.reset();
    cameras.reset();
    renderSystemGlobal.reset();
    renderSystem.reset();
    window.reset();
}

bool ModelDrawWorld::IsReady() const { return renderSystem->GetDevice() != nullptr; }

double ModelDrawWorld::DrawCalls() const { return renderSystem->GetDrawCalls(); }

void ModelDrawWorld::AddSprite(float x, float y, float side, uint32_t color, const ShaderDescriptor& material,
                               float order) {
    Model* model = ModelTests::WindowQuad(*models, &material, screen, x, y, side, side, -100.0f, color);
    // Order 0 gives depth 100 and order 3 gives 100.03, so neighbouring orders lie a hundredth
    // apart.
    model->depth = 100.0f + order * 0.01f;
}

void ModelDrawWorld::Frame() {
    cameras->Reset();
    shaders->Update();
    models->BuildDrawLists();
    models->Render();
    renderSystem->SwapBuffers();
    FinishCurrentContext();
}

// Draws without presenting, so that the picture is still in the back buffer when it is read. Only
// the models of the second list are rendered, and a pixel counts when one of its first three bytes
// is non-zero, so an all-black picture gives false.
bool ModelDrawWorld::DrewSomething() {
    uint32_t w = 0, h = 0;
    std::vector<uint8_t> pixels;
    models->BuildDrawLists();
    renderSystem->BeginScene();
    for (Model* model : models->GetSecondList()) Model::Render(model);
    renderSystem->EndScene();
    if (!renderSystem->GetDevice()->ReadBackBuffer(w, h, pixels)) return false;
    for (size_t i = 0; i < pixels.size(); i += 4)
        if (pixels[i] | pixels[i + 1] | pixels[i + 2]) return true;
    return false;
}

}  // namespace BenchSupport
