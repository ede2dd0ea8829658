#include "scenetools/layers/SceneLayerContainerState.h"

namespace SceneTools {

void SceneLayerContainerState::Save(Kestrix::FileBinary& file) const {
    for (const auto& layer : layers) layer->Save(file);
}

void SceneLayerContainerState::Load(Kestrix::FileBinary& file) {
    for (auto& layer : layers) layer->Load(file);
}

}  // namespace SceneTools
