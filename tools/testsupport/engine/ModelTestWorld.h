#pragma once
// The graphics managers that models need, on either the recording device (to
// count what is sent) or the real OpenGL device in a hidden window (to look at
// pixels), over the headless engine set-up. Everything is published through
// the global pointers and taken down in reverse order.

#include "engine/core/EngineVariables.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/CameraManager.h"
#include "engine/graphics/IndexBuffer.h"
#include "engine/graphics/ModelManager.h"
#include "engine/graphics/RenderSystem_D3D8.h"
#include "engine/graphics/ShaderManager.h"
#include "engine/graphics/SpriteGroupManager.h"
#include "engine/graphics/VertexBuffer.h"
#include "platform/graphics/RecordingGraphicsDevice.h"
#include "tools/testsupport/ScopedGlobal.h"
#include "tools/testsupport/engine/HeadlessEngine.h"
#include "tools/testsupport/engine/WindowQuad.h"

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ModelTests {

using namespace Kestrix;

enum class Device { Recording, OpenGL };

class World {
public:
    // With `withShaders` models get their materials from a shader manager.
    explicit World(Device kind, uint32_t width = 64, uint32_t height = 48, bool withShaders = false)
        : engine(Options(kind, width, height)), renderSystem(engine.Render()), recorder(engine.Recorder()) {
        cameras = std::make_unique<CameraManager>();
        camerasGlobal.emplace(cameras.get());
        if (withShaders) {
            shaders = std::make_unique<ShaderManager>();
            shadersGlobal.emplace(shaders.get());
        }
        models = std::make_unique<ModelManager>();
        modelsGlobal.emplace(models.get());
        spriteGroups = std::make_unique<SpriteGroupManager>();
        spriteGroupsGlobal.emplace(spriteGroups.get());
        cameras->Reset();
    }

    ~World() {
        spriteGroupsGlobal.reset();
        spriteGroups.reset();
        modelsGlobal.reset();
        models.reset();
        shadersGlobal.reset();
        shaders.reset();
        camerasGlobal.reset();
        cameras.reset();
    }

    // An orthographic camera over width x height units, y up, for z in
    // -500..500 (the GUI's camera).
    Camera* MakeScreenCamera(float width, float height) {
        Camera* camera = cameras->CreateCamera(CameraOrthographic);
        camera->viewWidth = width;
        camera->viewHeight = height;
        camera->nearValue = 500.0f;
        camera->farValue = -500.0f;
        cameras->Reset();
        return camera;
    }

    // One frame as the game runs it: cameras, sprite groups, draw lists, draw.
    void Frame() {
        cameras->Reset();
        spriteGroups->Update();
        models->BuildDrawLists();
        models->Render();
    }

    Platform::GraphicsDevice* GetDevice() const { return renderSystem->GetDevice(); }

    static TestSupport::HeadlessOptions Options(Device kind, uint32_t width, uint32_t height) {
        TestSupport::HeadlessOptions options;
        options.core = false;  // tests publish their own log and files around the world
        options.graphics = kind == Device::Recording ? TestSupport::GraphicsKind::Recording
                                                     : TestSupport::GraphicsKind::OpenGL;
        options.width = width;
        options.height = height;
        return options;
    }

    TestSupport::HeadlessEngine engine;
    RenderSystem_D3D8* renderSystem;
    Platform::RecordingGraphicsDevice* recorder;
    std::unique_ptr<CameraManager> cameras;
    std::optional<TestSupport::ScopedGlobal<CameraManager>> camerasGlobal;
    std::unique_ptr<ShaderManager> shaders;
    std::optional<TestSupport::ScopedGlobal<ShaderManager>> shadersGlobal;
    std::unique_ptr<ModelManager> models;
    std::optional<TestSupport::ScopedGlobal<ModelManager>> modelsGlobal;
    std::unique_ptr<SpriteGroupManager> spriteGroups;
    std::optional<TestSupport::ScopedGlobal<SpriteGroupManager>> spriteGroupsGlobal;
};

inline std::vector<Vertex36> ReadVertices(const VertexBuffer& buffer) {
    std::vector<Vertex36> out(buffer.GetCount());
    for (size_t i = 0; i < out.size(); ++i) {
        const uint8_t* source = buffer.GetData() + i * buffer.GetStride();
        std::memcpy(&out[i], source, 24);
        out[i].color = 0;
        if (buffer.HasColor()) std::memcpy(&out[i].color, source + 24, 4);
        std::memcpy(&out[i].u, source + buffer.TexCoordOffset(), 8);
    }
    return out;
}

inline std::vector<uint32_t> ReadIndices(const IndexBuffer& buffer) {
    std::vector<uint32_t> out(buffer.GetCount());
    for (uint32_t i = 0; i < buffer.GetCount(); ++i) out[i] = buffer.GetIndex(i);
    return out;
}

// A managed quad of one colour from (x0, y0) to (x1, y1) at depth z, as a
// triangle list, its box computed from the vertices.
inline Model* MakeQuad(ModelManager& models, Camera* camera, float x0, float y0, float x1, float y1, float z,
                       uint32_t color, uint32_t flags) {
    Model* model = models.CreateModel(4, 6, flags | Model::TriangleList | Model::VertexColors | Model::Visible,
                                      nullptr, camera, false, false);
    WriteVertices(model, {{x0, y0, z, 0, 0, 1, color, 0, 0},
                          {x1, y0, z, 0, 0, 1, color, 1, 0},
                          {x1, y1, z, 0, 0, 1, color, 1, 1},
                          {x0, y1, z, 0, 0, 1, color, 0, 1}});
    const uint32_t indices[6] = {0, 1, 2, 0, 2, 3};
    model->GetIndexBuffer()->SetIndices(6, indices);
    model->ComputeBoundingBox(model->boundingBox);
    return model;
}

}  // namespace ModelTests
