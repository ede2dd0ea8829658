#pragma once
// Every layer's state, in the container's order; the file holds no count, so
// the list's length comes from the scene the state was created for.

#include "scenetools/layers/SceneLayerState.h"

#include <memory>
#include <vector>

namespace SceneTools {

class SceneLayerContainerState {
public:
    virtual ~SceneLayerContainerState() = default;
    void Save(Kestrix::FileBinary& file) const { Kestrix::SaveFields(*this, file); }
    void Load(Kestrix::FileBinary& file) { Kestrix::LoadFields(*this, file); }
    // The record's one field list.
    void Sync(Kestrix::FieldArchive& archive);

    std::vector<std::unique_ptr<SceneLayerState>> layers;
};

}  // namespace SceneTools
