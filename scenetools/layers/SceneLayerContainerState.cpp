/*
 * Runs one archive through the layer states in order; none may be null.
 */
#include "scenetools/layers/SceneLayerContainerState.h"

namespace SceneTools {

void SceneLayerContainerState::Sync(Kestrix::FieldArchive& archive) {
    for (auto& layer : layers) layer->Sync(archive);
}

}  // namespace SceneTools
