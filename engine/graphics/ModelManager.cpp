#include "engine/graphics/ModelManager.h"

#include "engine/core/Error.h"
#include "engine/graphics/AnimationControl.h"
#include "engine/graphics/CameraManager.h"
#include "engine/graphics/IndexBuffer.h"
#include "engine/graphics/ModelMaterial.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/graphics/Shader.h"
#include "engine/graphics/VertexBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

namespace Kestrix {

namespace {

float SortKey(const Model* model) { return model->depth + model->depthBias; }

// The per-frame walks visit every model and the objects it points to, all
// spread over the heap; asking for the next ones early lets their memory
// arrive while the current model is being handled.
constexpr size_t kPrefetchAhead = 4;

void Prefetch(const void* object, size_t bytes) {
    const char* p = static_cast<const char*>(object);
    for (size_t offset = 0; offset < bytes; offset += 64) __builtin_prefetch(p + offset);
}

// What drawing a model reads besides the model: its buffers, material and
// the material's first layer.
void PrefetchDrawn(const Model* model) {
    if (model->indexBuffer) Prefetch(model->indexBuffer.get(), sizeof(IndexBuffer));
    if (model->vertexBuffer) Prefetch(model->vertexBuffer.get(), sizeof(VertexBuffer));
    if (const Shader* shader = model->shader) {
        Prefetch(shader, sizeof(Shader));
        if (!shader->layerStates.empty()) Prefetch(shader->layerStates.data(), sizeof(void*));
        if (!shader->layers.empty()) Prefetch(shader->layers.data(), sizeof(void*));
    }
}

// The first layer's state and description, once the material itself is near.
void PrefetchFirstLayer(const Shader* shader) {
    if (!shader) return;
    if (!shader->layerStates.empty()) Prefetch(shader->layerStates[0].get(), sizeof(ShaderLayerState));
    if (!shader->layers.empty()) Prefetch(shader->layers[0].get(), sizeof(ShaderLayer));
}

bool DeviceUsable() {
    RenderSystem* rs = RenderSystem::Get();
    return rs && rs->IsUsable();
}

// Box corners, face by face: index into {lo, hi} per axis, then the normal.
struct BoxFace {
    int corners[4][3];
    float normal[3];
    float uv[4][2];
};

const BoxFace kBoxFaces[6] = {
    {{{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}, {0, 0, -1}, {{1, 0}, {1, 1}, {0, 1}, {0, 0}}},
    {{{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}}, {0, 0, 1}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
    {{{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}, {0, -1, 0}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
    {{{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}}, {1, 0, 0}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
    {{{1, 1, 0}, {0, 1, 0}, {0, 1, 1}, {1, 1, 1}}, {0, 1, 0}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
    {{{0, 1, 0}, {0, 0, 0}, {0, 0, 1}, {0, 1, 1}}, {-1, 0, 0}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
};

}  // namespace

bool ModelDepthDescending(const Model* a, const Model* b) {
    const float ka = SortKey(a), kb = SortKey(b);
    if (std::fabs(ka - kb) >= 1e-6f) return ka > kb;
    return std::greater<const Model*>()(a, b);
}

bool ModelDepthAscending(const Model* a, const Model* b) {
    const float ka = SortKey(a), kb = SortKey(b);
    if (std::fabs(ka - kb) >= 1e-6f) return ka < kb;
    return std::less<const Model*>()(a, b);
}

ModelManager::ModelManager() = default;

ModelManager::~ModelManager() = default;

Shader* ModelManager::MakeDefaultMaterial() { return MakeModelMaterial(nullptr, false, true); }

Model* ModelManager::CreateModel(uint32_t vertexCount, uint32_t indexCount, uint32_t flags,
                                 const ShaderDescriptor* descriptor, Camera* camera, bool shaderFlag1,
                                 bool shaderFlag2) {
    auto* model = new Model();
    model->flags |= flags;
    model->primitiveType = (flags & Model::TriangleList) ? Model::PrimitiveList : Model::PrimitiveStrip;
    model->CreateBuffers(vertexCount, indexCount);
    model->shader = descriptor ? MakeModelMaterial(descriptor, shaderFlag1, shaderFlag2) : MakeDefaultMaterial();
    if (camera) model->camera = camera;
    model->UpdatePrimitiveCount();
    models.Add(model);
    return model;
}

Model* ModelManager::CloneModel(const Model& source, Camera* camera, uint32_t extraFlags) {
    auto* model = new Model(source, camera, extraFlags);
    models.Add(model);
    return model;
}

Model* ModelManager::CopyModel(const Model& source) { return new Model(source, nullptr, 0); }

Model* ModelManager::LoadModel(const std::string& path, uint32_t extraFlags, bool shaderFlag) {
    try {
        return new Model(path, extraFlags, shaderFlag);
    } catch (const Error&) {
        // The reader logged why; a broken model file shows as a cube.
        return CreateBox(Vector3(-1.0f, -1.0f, -1.0f), Vector3(1.0f, 1.0f, 1.0f), extraFlags);
    }
}

Model* ModelManager::CreateBox(const Vector3& lo, const Vector3& hi, uint32_t extraFlags) {
    auto* model = new Model();
    model->flags = Model::StaticMesh | Model::TriangleList | Model::Lighting | Model::ZTest | Model::FirstList |
                   Model::CullClockwise | Model::Visible;
    model->SetFlags(extraFlags);
    model->primitiveType = (model->flags & Model::TriangleList) ? Model::PrimitiveList : Model::PrimitiveStrip;
    model->shader = MakeDefaultMaterial();
    model->CreateBuffers(24, 36);

    if (VertexBuffer* vertices = model->GetActiveVertexBuffer()) {
        const Vector3 ends[2] = {lo, hi};
        uint8_t* data = vertices->Lock(0, 24);
        for (int f = 0; f < 6 && data; ++f) {
            const BoxFace& face = kBoxFaces[f];
            for (int k = 0; k < 4; ++k) {
                uint8_t* vertex = data + static_cast<size_t>(f * 4 + k) * vertices->GetStride();
                const float position[3] = {ends[face.corners[k][0]].x, ends[face.corners[k][1]].y,
                                           ends[face.corners[k][2]].z};
                std::memcpy(vertex, position, sizeof(position));
                std::memcpy(vertex + VertexBuffer::NormalOffset, face.normal, sizeof(face.normal));
                std::memcpy(vertex + vertices->TexCoordOffset(), face.uv[k], sizeof(face.uv[k]));
            }
        }
        vertices->Unlock();
    }
    if (IndexBuffer* indices = model->GetIndexBuffer()) {
        uint32_t list[36];
        for (uint32_t f = 0; f < 6; ++f) {
            const uint32_t b = 4 * f;
            const uint32_t face[6] = {b, b + 1, b + 2, b + 2, b + 3, b};
            std::memcpy(list + 6 * f, face, sizeof(face));
        }
        indices->SetIndices(36, list);
    }
    model->ComputeBoundingBox(model->boundingBox);
    model->UpdatePrimitiveCount();
    return model;
}

bool ModelManager::RemoveModel(Model* model) {
    if (!models.Remove(model)) return false;
    delete model;
    return true;
}

void ModelManager::BuildDrawLists() {
    visiblePrimitives = drawnPrimitives = visibleModels = drawnModels = 0;
    if (!DeviceUsable()) return;

    const std::vector<Model*>& all = models.GetObjects();
    firstList.clear();
    secondList.clear();
    firstList.reserve(all.size());
    secondList.reserve(all.size());

    for (size_t i = 0; i < all.size(); ++i) {
        Model* model = all[i];
        if (i + kPrefetchAhead < all.size()) Prefetch(all[i + kPrefetchAhead], sizeof(Model));
        if (i + 1 < all.size() && all[i + 1]->indexBuffer)
            Prefetch(all[i + 1]->indexBuffer.get(), sizeof(IndexBuffer));
        Model::Update(model, true);
        if (!(model->flags & Model::Visible)) continue;
        visiblePrimitives += model->primitiveCount;
        drawnPrimitives += model->drawnPrimitives;
        ++visibleModels;
        if (model->drawnPrimitives > 0) ++drawnModels;
        if (model->drawnPrimitives > 0 || model->drawCallback)
            (model->flags & Model::FirstList ? firstList : secondList).push_back(model);
    }

    // The key comparison allows near-equal keys, which is not a strict weak
    // order; a merge sort stays within the list whatever the keys are.
    SortList(secondList, lastSecond, ModelDepthDescending);
    SortList(firstList, lastFirst, ModelDepthAscending);
}

void ModelManager::SortList(std::vector<Model*>& list, SortedList& last,
                            bool (*compare)(const Model*, const Model*)) {
    // The order depends only on the models and their keys, which seldom
    // change between frames.
    bool same = list.size() == last.models.size() && list.size() == last.order.size();
    for (size_t i = 0; same && i < list.size(); ++i)
        same = list[i] == last.models[i] && SortKey(list[i]) == last.keys[i];
    if (same) {
        std::copy(last.order.begin(), last.order.end(), list.begin());
        return;
    }
    last.models = list;
    last.keys.resize(list.size());
    for (size_t i = 0; i < list.size(); ++i) last.keys[i] = SortKey(list[i]);
    std::stable_sort(list.begin(), list.end(), compare);
    last.order = list;
}

ModelManager::DrawPosition ModelManager::FindScreenCover() const {
    // Walked from the last model drawn back; a model that tests depth or
    // stencil reads what earlier models wrote, and stops the search.
    const std::vector<Model*>* lists[2] = {&firstList, &secondList};
    DrawPosition cover;
    bool found = false;
    for (uint32_t list = 2; list-- > 0;) {
        const std::vector<Model*>& models = *lists[list];
        for (size_t i = models.size(); i-- > 0;) {
            Model* model = models[i];
            if (model->flags & (Model::ZTest | Model::Stencil)) return DrawPosition{};
            if (!found && model->HidesScreen()) {
                cover = DrawPosition{list, i};
                found = true;
            }
        }
    }
    return cover;
}

void ModelManager::Render() {
    if (!DeviceUsable()) return;
    RenderSystem* rs = RenderSystem::Get();
    rs->BeginScene();
    if (skipRender) {
        skipRender = false;
    } else {
        // The lists hold models of one material next to each other where
        // their depths allow; those reach the device as one draw.
        rs->BeginDrawBatch();
        // A model that would set the state the last one drawn in full set,
        // with nothing set since, sends only its matrix and its draw.
        const Model* stateOf = nullptr;
        uint64_t serial = 0;
        // What an opaque model over the whole screen covers cannot be seen;
        // a callback's draw is left to run, whatever else it does.
        const DrawPosition cover = FindScreenCover();
        for (const std::vector<Model*>* list : {&firstList, &secondList}) {
            const size_t count = list->size();
            Model* const* drawn = list->data();
            const uint32_t listNumber = list == &firstList ? 0 : 1;
            const size_t hiddenCount = listNumber < cover.list ? count : listNumber == cover.list ? cover.index : 0;
            for (size_t i = 0; i < count; ++i) {
                if (i < hiddenCount && !drawn[i]->drawCallback) continue;
                if (i + kPrefetchAhead < count) Prefetch(drawn[i + kPrefetchAhead], sizeof(Model));
                if (i + 2 < count) PrefetchDrawn(drawn[i + 2]);
                if (i + 1 < count) PrefetchFirstLayer(drawn[i + 1]->shader);
                if (stateOf && rs->GetStateSerial() != serial) stateOf = nullptr;
                if (Model::Render(drawn[i], stateOf)) {
                    stateOf = drawn[i];
                    serial = rs->GetStateSerial();
                } else if (drawn[i]->drawCallback) {
                    // A callback may change anything, materials included.
                    stateOf = nullptr;
                }
            }
        }
        rs->EndDrawBatch();
    }
    rs->EndScene();
}

}  // namespace Kestrix
