#pragma once
// Keeps every model and, each frame, the two depth-sorted draw lists. This
// first form only exists so the engine can bring it up and down.

#include "engine/core/GlobalPointerHolder.h"

namespace Kestrix {

class ModelManager : public GlobalPointerHolder<ModelManager> {
public:
    ModelManager();
    virtual ~ModelManager();
    ModelManager(const ModelManager&) = delete;
    ModelManager& operator=(const ModelManager&) = delete;

};

}  // namespace Kestrix
