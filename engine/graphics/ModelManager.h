#pragma once
// Keeps every displayed model and, once per frame, updates them, sorts the
// visible ones into two depth-ordered draw lists and draws both lists.

#include "engine/core/GlobalPointerHolder.h"
#include "engine/core/math/Vector3.h"
#include "engine/graphics/Model.h"
#include "engine/graphics/ObjectManager.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Kestrix {

class Camera;
class ShaderDescriptor;

// Draw-list orders: key = depth + depth bias; keys closer than 1e-6 are
// ordered by address.
bool ModelDepthDescending(const Model* a, const Model* b);
bool ModelDepthAscending(const Model* a, const Model* b);

class ModelManager : public GlobalPointerHolder<ModelManager> {
public:
    ModelManager();
    virtual ~ModelManager();
    ModelManager(const ModelManager&) = delete;
    ModelManager& operator=(const ModelManager&) = delete;

    // A managed empty model of the given sizes, which its user fills. With a
    // descriptor the shader is shared by its key (first flag as the
    // manager's mode, second inverted as load-now), else the default material.
    Model* CreateModel(uint32_t vertexCount, uint32_t indexCount, uint32_t flags,
                       const ShaderDescriptor* descriptor, Camera* camera, bool shaderFlag1, bool shaderFlag2);
    // A managed copy.
    Model* CloneModel(const Model& source, Camera* camera, uint32_t extraFlags);
    // The same copy, owned by the caller.
    Model* CopyModel(const Model& source);
    // A model read from a file, owned by the caller; an unreadable file gives
    // the box from (-1, -1, -1) to (1, 1, 1).
    Model* LoadModel(const std::string& path, uint32_t extraFlags, bool shaderFlag);
    // A lit, textured box, owned by the caller.
    Model* CreateBox(const Vector3& lo, const Vector3& hi, uint32_t extraFlags);

    // Adds a model made elsewhere to the managed list.
    void AddModel(Model* model) { models.Add(model); }
    // Unlists and deletes a managed model; false (and nothing deleted) when
    // it is not listed.
    bool RemoveModel(Model* model);
    // Unlists without deleting.
    bool UnlistModel(Model* model) { return models.Remove(model); }
    bool IsManaged(const Model* model) const { return models.Contains(model); }

    // The two per-frame steps, in this order.
    void BuildDrawLists();
    void Render();

    const std::vector<Model*>& GetModels() const { return models.GetObjects(); }
    const std::vector<Model*>& GetFirstList() const { return firstList; }
    const std::vector<Model*>& GetSecondList() const { return secondList; }

    // Statistics of the last BuildDrawLists.
    uint32_t GetVisiblePrimitives() const { return visiblePrimitives; }
    uint32_t GetDrawnPrimitives() const { return drawnPrimitives; }
    uint32_t GetVisibleModels() const { return visibleModels; }
    uint32_t GetDrawnModels() const { return drawnModels; }

    bool IsSkipRender() const { return skipRender; }
    void SetSkipRender(bool skip) { skipRender = skip; }

    // A new default material (from an empty descriptor) for a model that
    // has none; null without a shader manager.
    static Shader* MakeDefaultMaterial();

private:
    // A model's place in the draw order: list 0 (the first list) or 1, and
    // its index there.
    struct DrawPosition {
        uint32_t list = 0;
        size_t index = 0;
    };
    // The last model drawn that hides the whole screen, when no model tests
    // depth or stencil (whose tests would read what the models under it
    // wrote); the start of the order when there is none.
    DrawPosition FindScreenCover() const;

    // A draw list as it was before its last sort, with each model's sort
    // key then, and the order the sort gave.
    struct SortedList {
        std::vector<Model*> models;
        std::vector<float> keys;
        std::vector<Model*> order;
    };
    // Sorts `list` by `compare`, or gives it last frame's order when the
    // models and their keys are unchanged: the sort is the same then.
    static void SortList(std::vector<Model*>& list, SortedList& last, bool (*compare)(const Model*, const Model*));

    ObjectManager<Model> models;
    std::vector<Model*> firstList;
    std::vector<Model*> secondList;
    SortedList lastFirst;
    SortedList lastSecond;
    uint32_t visiblePrimitives = 0;
    uint32_t drawnPrimitives = 0;
    uint32_t visibleModels = 0;
    uint32_t drawnModels = 0;
    // The first frame after start shows only the cleared screen.
    bool skipRender = true;
};

}  // namespace Kestrix
