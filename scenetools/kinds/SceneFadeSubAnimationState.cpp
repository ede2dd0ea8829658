/*
 * Passes a fade's fields to a FieldArchive after those of the base state. The fields carry no
 * names, so their order alone matches saved values to members.
 */
#include "scenetools/kinds/SceneFadeSubAnimationState.h"

namespace SceneTools {

void SceneFadeData::Sync(Kestrix::FieldArchive& archive) {
    archive.Field(duration);
    archive.Field(alphaFrom);
    archive.Field(alphaTo);
    archive.Field(loop);
    archive.Field(startTime);
}

void SceneFadeSubAnimationState::Sync(Kestrix::FieldArchive& archive) {
    SceneSubAnimationState::Sync(archive);
    SceneFadeData::Sync(archive);
}

}  // namespace SceneTools
