/*
 * Passes the base state and then the drag fields to a FieldArchive. Order alone identifies the
 * fields, so the reserved ones must keep their places or those after them would shift.
 */
#include "scenetools/kinds/SceneFollowMouseSubAnimationState.h"

namespace SceneTools {

void SceneFollowMouseData::Sync(Kestrix::FieldArchive& archive) {
    archive.Field(dragState);
    archive.Field(reserved1);
    archive.Field(reserved2);
    archive.Field(home);
    archive.Field(offset);
    archive.Field(glideStart);
    archive.Field(glideProgress);
}

void SceneFollowMouseSubAnimationState::Sync(Kestrix::FieldArchive& archive) {
    SceneSubAnimationState::Sync(archive);
    SceneFollowMouseData::Sync(archive);
}

}  // namespace SceneTools
