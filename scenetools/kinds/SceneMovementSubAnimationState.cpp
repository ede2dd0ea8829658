/*
 * Passes a movement's fields through in one fixed order, base data and clock first and the path
 * last; that order is the file layout.
 */
#include "scenetools/kinds/SceneMovementSubAnimationState.h"

#include "engine/core/FileFields.h"

namespace SceneTools {

void SceneMovementSubAnimationState::Sync(Kestrix::FieldArchive& archive) {
    SceneSubAnimationState::Sync(archive);
    control.Sync(archive);
    archive.Field(currentPoint);
    archive.Field(nextPoint);
    archive.Field(sequenceKey);
    archive.Field(firstFrame);
    archive.Field(lastFrame);
    archive.Field(speed);
    archive.List(points, 8, L"movement point");
}

}  // namespace SceneTools
