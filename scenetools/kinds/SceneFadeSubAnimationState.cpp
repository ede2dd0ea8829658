#include "scenetools/kinds/SceneFadeSubAnimationState.h"

#include "scenetools/files/SceneStateIO.h"

namespace SceneTools {

void SceneFadeSubAnimationState::Save(Kestrix::FileBinary& file) const {
    SceneSubAnimationState::Save(file);
    WriteF32(file, duration);
    WriteF32(file, alphaFrom);
    WriteF32(file, alphaTo);
    WriteBool(file, loop);
    WriteF32(file, startTime);
}

void SceneFadeSubAnimationState::Load(Kestrix::FileBinary& file) {
    SceneSubAnimationState::Load(file);
    duration = ReadF32(file);
    alphaFrom = ReadF32(file);
    alphaTo = ReadF32(file);
    loop = ReadBool(file);
    startTime = ReadF32(file);
}

}  // namespace SceneTools
