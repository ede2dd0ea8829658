#include "scenetools/kinds/SceneFollowMouseSubAnimationState.h"

#include "scenetools/files/SceneStateIO.h"

namespace SceneTools {

void SceneFollowMouseSubAnimationState::Save(Kestrix::FileBinary& file) const {
    SceneSubAnimationState::Save(file);
    WriteU32(file, dragState);
    WriteU32(file, reserved1);
    WriteU32(file, reserved2);
    WriteVector2(file, home);
    WriteVector2(file, offset);
    WriteVector2(file, glideStart);
    WriteF32(file, glideProgress);
}

void SceneFollowMouseSubAnimationState::Load(Kestrix::FileBinary& file) {
    SceneSubAnimationState::Load(file);
    dragState = ReadU32(file);
    reserved1 = ReadU32(file);
    reserved2 = ReadU32(file);
    ReadVector2(file, home);
    ReadVector2(file, offset);
    ReadVector2(file, glideStart);
    glideProgress = ReadF32(file);
}

}  // namespace SceneTools
