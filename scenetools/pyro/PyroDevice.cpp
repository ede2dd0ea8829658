/*
 * Lets the particle kit draw through the engine. Init puts a small carrier quad into the engine's
 * model list, and that model's draw callback runs the effect's Render, so the particles take their
 * turn at the carrier's depth and under its camera. Blend factors and the current texture are only
 * remembered when set; DrawQuads reads them, so they must be in place before the draw they are
 * meant for. UpdateTransform does nothing until Init has made the carrier.
 */
#include "scenetools/pyro/PyroDevice.h"

#include "engine/graphics/CameraManager.h"
#include "engine/graphics/IndexBuffer.h"
#include "engine/graphics/Model.h"
#include "engine/graphics/ModelManager.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/graphics/Shader.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUIWindow.h"
#include "scenetools/effects/Pyro.h"
#include "scenetools/pyro/PyroTexture.h"
#include "scenetools/pyro/PyroVertexBuffer.h"

#include <cstring>

namespace SceneTools {

namespace {

void PyroRenderCallback(Kestrix::Model*, uintptr_t context) { reinterpret_cast<Pyro*>(context)->Render(); }

// Fills a unit quad whose triangles 0-1-2 and 2-1-3 share the diagonal from (1,1) to (0,0). A
// missing, short or unlockable vertex buffer leaves the model untouched, indices included.
void WriteCarrierQuad(Kestrix::Model& model) {
    Kestrix::VertexBuffer* vertices = model.GetActiveVertexBuffer();
    if (vertices == nullptr || vertices->GetCount() < 4) return;
    uint8_t* data = vertices->Lock(0, 4);
    if (data == nullptr) return;
    const float corners[4][2] = {{1, 0}, {1, 1}, {0, 0}, {0, 1}};
    const uint32_t white = 0xFFFFFFFFu;
    for (uint32_t k = 0; k < 4; ++k) {
        uint8_t* v = data + k * vertices->GetStride();
        const float position[6] = {corners[k][0], corners[k][1], 0.0f, 0.0f, 0.0f, 1.0f};
        std::memcpy(v, position, sizeof(position));
        // Colour is optional in the vertex layout, so the texture coordinates' offset is asked of
        // the buffer rather than fixed.
        if (vertices->HasColor()) std::memcpy(v + Kestrix::VertexBuffer::ColorOffset, &white, sizeof(white));
        // The corner's x and y serve as its texture coordinates too.
        std::memcpy(v + vertices->TexCoordOffset(), corners[k], sizeof(corners[k]));
    }
    vertices->Unlock();
    const uint32_t indices[6] = {0, 1, 2, 2, 1, 3};
    if (Kestrix::IndexBuffer* buffer = model.GetIndexBuffer()) buffer->SetIndices(6, indices);
}

}  // namespace

PyroDevice::PyroDevice(Kestrix::GUIWindow* layerWindow, Pyro* owner) : window(layerWindow), effect(owner) {}

PyroDevice::~PyroDevice() {
    if (carrier != nullptr) {
        // The manager may already be gone at shutdown; then the pointer is just dropped.
        if (Kestrix::ModelManager* models = Kestrix::ModelManager::Get()) models->RemoveModel(carrier);
        carrier = nullptr;
    }
}

void PyroDevice::Init() {
    Kestrix::ModelManager* models = Kestrix::ModelManager::Get();
    if (models == nullptr) return;
    Kestrix::GUIManager* gui = Kestrix::GUIManager::Get();
    carrier = models->CreateModel(4, 6, CarrierFlags, nullptr, gui != nullptr ? gui->GetCamera() : nullptr, false,
                                  false);
    WriteCarrierQuad(*carrier);
    carrier->ComputeBoundingBox(carrier->boundingBox);
    carrier->UpdatePrimitiveCount();
    // The kit's y axis points down, the GUI's up.
    carrier->baseMatrix[5] = -1.0f;
    if (window != nullptr) carrier->depth = window->GetZ();
    carrier->drawCallback = PyroRenderCallback;
    // PyroRenderCallback casts this integer straight back, so it must hold a Pyro pointer and
    // nothing else.
    carrier->userValue = reinterpret_cast<uintptr_t>(effect);
    carrier->SetFlags(CarrierVisibleFlag);
    UpdateTransform();
}

void PyroDevice::UpdateTransform() {
    if (carrier == nullptr) return;
    // The first camera found wins: the window's, then the GUI's, then the default one.
    Kestrix::Camera* camera = window != nullptr ? window->GetCamera() : nullptr;
    if (camera == nullptr && Kestrix::GUIManager::Get() != nullptr) camera = Kestrix::GUIManager::Get()->GetCamera();
    if (camera == nullptr && Kestrix::CameraManager::Get() != nullptr)
        camera = Kestrix::CameraManager::Get()->GetDefaultCamera();
    carrier->camera = camera;
    // Resetting first makes the window position below replace the last offset instead of adding to
    // it.
    carrier->ResetTransform();
    if (effect != nullptr && effect->IsOffsetMovement() && window != nullptr) {
        const Kestrix::Vector2 position = window->GetAbsolutePosition();
        carrier->ApplyTransform(Kestrix::Matrix4::Translation(Kestrix::Vector3(position.x, position.y, 0.0f)));
    }
    carrier->ComputeBoundingBox(carrier->boundingBox);
}

// Codes 1 to 10 pass through unchanged; others become BlendZero, so 5 stays 5 while 0, -1 and 11
// all turn to zero blending.
uint32_t PyroDevice::ToEngineBlend(int32_t code) {
    return code >= 1 && code <= 10 ? uint32_t(code) : uint32_t(Kestrix::BlendZero);
}

int32_t PyroDevice::SetBlendMode(int32_t source, int32_t destination) {
    sourceBlend = ToEngineBlend(source);
    destinationBlend = ToEngineBlend(destination);
    return 0;
}

int32_t PyroDevice::CreateVertexBuffer(PyroParticles::IVertexBuffer** buffer, uint32_t vertexCount, uint32_t stride,
                                       uint32_t format) {
    if (buffer == nullptr) return -1;
    *buffer = nullptr;
    // The out pointer is already null here, so a refused request never leaves the caller a stale
    // buffer.
    if (!PyroVertexBuffer::IsAcceptable(vertexCount, stride) || Kestrix::RenderSystem::Get() == nullptr) return -1;
    *buffer = new PyroVertexBuffer(stride, vertexCount, format);
    return 0;
}

int32_t PyroDevice::CreateTexture(PyroParticles::ITexture** out, const PyroParticles::CBitmap& bitmap) {
    if (out == nullptr) return -1;
    *out = nullptr;
    if (!PyroTexture::IsAcceptable(bitmap)) return -1;
    // A new texture also becomes the current one, so a draw right after needs no SetTexture.
    texture = new PyroTexture(bitmap, this);
    *out = texture;
    return 0;
}

int32_t PyroDevice::SetTexture(PyroParticles::ITexture* next) {
    // The cast is unchecked: only textures made by CreateTexture may come in. Null selects the
    // untextured path in DrawQuads.
    texture = static_cast<PyroTexture*>(next);
    return 0;
}

int32_t PyroDevice::DrawQuads(PyroParticles::IVertexBuffer* buffer, uint32_t quadCount, uint32_t triangleQuadCount) {
    Kestrix::RenderSystem* renderSystem = Kestrix::RenderSystem::Get();
    auto* vertices = static_cast<PyroVertexBuffer*>(buffer);
    if (renderSystem == nullptr || vertices == nullptr) return -1;
    // The kit cannot draw more quads than its buffer holds.
    if (quadCount > vertices->GetQuadCount()) quadCount = vertices->GetQuadCount();
    // Clamped after quadCount, so it also stays within the buffer.
    if (triangleQuadCount > quadCount) triangleQuadCount = quadCount;
    if (quadCount == 0) return 0;

    if (texture != nullptr && texture->GetMaterial() != nullptr) {
        Kestrix::Shader* material = texture->GetMaterial();
        // The blend is written into the material before each Apply, so a texture drawn under two
        // blend modes gets the right one each time.
        material->srcBlend = sourceBlend;
        material->destBlend = destinationBlend;
        material->Apply();
    } else {
        renderSystem->SetTexture(0, nullptr);
        renderSystem->SetAlphaBlend(true);
        renderSystem->SetBlend(sourceBlend, destinationBlend);
    }
    // Six indices a quad, two triangles: with quadCount 10 and triangleQuadCount 4, 60 indices are
    // set and 10 quads copied, but 8 triangles drawn.
    vertices->GetIndices()->SetCount(quadCount * 6);
    // The window's alpha goes in with every copy, so the particles fade with their layer; without
    // a window they keep full alpha.
    vertices->CopyVertices(window != nullptr ? window->GetEffectiveAlpha() : 1.0f, quadCount);
    renderSystem->DrawIndexedPrimitive(0, vertices->GetIndices(), vertices->GetVertices(), triangleQuadCount * 2);
    return 0;
}

}  // namespace SceneTools
