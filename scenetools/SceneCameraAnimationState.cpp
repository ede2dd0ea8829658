#include "scenetools/SceneCameraAnimationState.h"

#include "engine/core/FileBinary.h"
#include "scenetools/SceneStateIO.h"

namespace SceneTools {

void SceneCameraAnimationState::Save(Kestrix::FileBinary& file) const {
    WriteBool(file, control != nullptr);
    if (control != nullptr) control->SaveState(file);
    file.WriteString(command);
    WriteF32(file, framePosition);
    file.WriteString(modelName);
}

void SceneCameraAnimationState::Load(Kestrix::FileBinary& file) {
    hasControl = ReadBool(file);
    if (hasControl) loadedControl.LoadState(file);
    file.ReadString(command);
    framePosition = ReadF32(file);
    file.ReadString(modelName);
}

}  // namespace SceneTools
