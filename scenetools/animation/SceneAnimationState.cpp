#include "scenetools/animation/SceneAnimationState.h"

namespace SceneTools {

void SceneAnimationState::Save(Kestrix::FileBinary& file) const {
    for (const auto& entry : entries) {
        if (entry) entry->Save(file);
    }
}

void SceneAnimationState::Load(Kestrix::FileBinary& file) {
    for (auto& entry : entries) {
        if (entry) entry->Load(file);
    }
}

}  // namespace SceneTools
