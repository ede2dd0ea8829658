/*
 * Passes a model's saved fields through one routine for loading and saving alike, so the order of
 * the calls is the layout of the file.
 */
#include "scenetools/kinds/SceneModelSubAnimationState.h"

#include "engine/core/FileBinary.h"
#include "engine/core/FileFields.h"

namespace SceneTools {

void SceneModelSubAnimationState::Sync(Kestrix::FieldArchive& archive) {
    SceneSubAnimationState::Sync(archive);
    control.Sync(archive);
    archive.Field(sequenceKey);
    archive.Field(firstFrame);
    archive.Field(lastFrame);
    archive.Field(countedLoops);
    archive.Field(loopCount);
    archive.Field(runsDone);
    archive.ShortString(name);
}

}  // namespace SceneTools
