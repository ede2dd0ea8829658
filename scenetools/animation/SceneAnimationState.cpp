/*
 * Passes the filled entries through one archive; empty ones leave no trace, so loading needs the
 * same entries filled as saving had.
 */
#include "scenetools/animation/SceneAnimationState.h"

namespace SceneTools {

void SceneAnimationState::Sync(Kestrix::FieldArchive& archive) {
    for (auto& entry : entries) {
        if (entry) entry->Sync(archive);
    }
}

}  // namespace SceneTools
