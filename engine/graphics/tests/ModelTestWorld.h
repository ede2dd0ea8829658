#pragma once
// The graphics managers that models need, on either the recording device (to
// count what is sent) or the real OpenGL device in a hidden window (to look at
// pixels). Everything is published through the global pointers and taken down
// in reverse order.

#include "engine/core/EngineVariables.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/CameraManager.h"
#include "engine/graphics/IndexBuffer.h"
#include "engine/graphics/ModelManager.h"
#include "engine/graphics/RenderSystem_D3D8.h"
#include "engine/graphics/ShaderManager.h"
#include "engine/graphics/SpriteGroupManager.h"
#include "engine/graphics/VertexBuffer.h"
#include "platform/graphics/HiddenWindow.h"
#include "platform/graphics/RecordingGraphicsDevice.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace ModelTests {

using namespace Kestrix;

enum class Device { Recording, OpenGL };

struct Vertex36 {
    float x, y, z;
    float nx, ny, nz;
    uint32_t color;
    float u, v;
};

class World {
public:
    // With `withShaders` models get their materials from a shader manager.
    explicit World(Device kind, uint32_t width = 64, uint32_t height = 48, bool withShaders = false) {
        variables.mode = std::to_string(width) + "x" + std::to_string(height) + "x32";
        variables.vsync = false;
        RenderSystem_D3D8::DeviceFactory factory;
        if (kind == Device::Recording) {
            factory = [this](void*, const Platform::PresentParameters&, std::string*) {
                auto device = std::make_unique<Platform::RecordingGraphicsDevice>();
                recorder = device.get();
                return std::unique_ptr<Platform::GraphicsDevice>(std::move(device));
            };
        } else {
            factory = [this](void*, const Platform::PresentParameters& parameters, std::string* error) {
                window = std::make_unique<Platform::HiddenWindow>(parameters.width, parameters.height);
                if (!window->NativeHandle()) {
                    *error = window->Error();
                    return std::unique_ptr<Platform::GraphicsDevice>();
                }
                return Platform::CreateOpenGLDevice(window->NativeHandle(), parameters, error);
            };
        }
        renderSystem = std::make_unique<RenderSystem_D3D8>(&variables, factory);
        RenderSystem::Set(renderSystem.get());
        cameras = std::make_unique<CameraManager>();
        CameraManager::Set(cameras.get());
        if (withShaders) {
            shaders = std::make_unique<ShaderManager>();
            ShaderManager::Set(shaders.get());
        }
        models = std::make_unique<ModelManager>();
        ModelManager::Set(models.get());
        spriteGroups = std::make_unique<SpriteGroupManager>();
        SpriteGroupManager::Set(spriteGroups.get());
        cameras->Reset();
    }

    ~World() {
        SpriteGroupManager::Set(nullptr);
        spriteGroups.reset();
        ModelManager::Set(nullptr);
        models.reset();
        ShaderManager::Set(nullptr);
        shaders.reset();
        CameraManager::Set(nullptr);
        cameras.reset();
        RenderSystem::Set(nullptr);
        renderSystem.reset();
        window.reset();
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

    EngineVariables variables;
    Platform::RecordingGraphicsDevice* recorder = nullptr;
    std::unique_ptr<Platform::HiddenWindow> window;
    std::unique_ptr<RenderSystem_D3D8> renderSystem;
    std::unique_ptr<CameraManager> cameras;
    std::unique_ptr<ShaderManager> shaders;
    std::unique_ptr<ModelManager> models;
    std::unique_ptr<SpriteGroupManager> spriteGroups;
};

// Writes a model's vertices (as many as given) into its own vertex buffer.
inline void WriteVertices(Model* model, const std::vector<Vertex36>& vertices) {
    VertexBuffer* buffer = model->GetActiveVertexBuffer();
    uint8_t* data = buffer->Lock(0, static_cast<uint32_t>(vertices.size()));
    for (size_t i = 0; i < vertices.size(); ++i) {
        uint8_t* target = data + i * buffer->GetStride();
        std::memcpy(target, &vertices[i], 24);
        if (buffer->HasColor()) std::memcpy(target + 24, &vertices[i].color, 4);
        std::memcpy(target + buffer->TexCoordOffset(), &vertices[i].u, 8);
    }
    buffer->Unlock();
}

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

// A GUI window's quad: a triangle strip over the unit square placed at
// (x, y) with size (w, h) at depth z, in the second list, drawn through
// `camera` with the material (the default one when null).
inline Model* WindowQuad(ModelManager& models, const ShaderDescriptor* material, Camera* camera, float x, float y,
                         float w, float h, float z, uint32_t color) {
    Model* model = models.CreateModel(
        4, 4, Model::StaticMesh | Model::VertexColors | Model::SecondList | Model::FixedDepth | Model::Visible,
        material, camera, false, false);
    WriteVertices(model, {{1, 0, 0, 0, 0, 1, color, 1, 0},
                          {1, 1, 0, 0, 0, 1, color, 1, 1},
                          {0, 0, 0, 0, 0, 1, color, 0, 0},
                          {0, 1, 0, 0, 0, 1, color, 0, 1}});
    const uint32_t strip[4] = {0, 1, 2, 3};
    model->GetIndexBuffer()->SetIndices(4, strip);
    Matrix4 placement;
    placement[0] = w;
    placement[5] = h;
    placement[3] = x;
    placement[7] = y;
    placement[11] = z;
    model->ApplyTransform(placement);
    model->ComputeBoundingBox(model->boundingBox);
    model->boundingBox.transform = model->transform;
    BoundingBox::Update(model->boundingBox, true);
    model->depth = -z;
    return model;
}

}  // namespace ModelTests
