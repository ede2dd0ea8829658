#include "scenetools/SceneCameraAnimationState.h"

#include "engine/core/FileBinary.h"
#include "scenetools/SceneStateIO.h"

#include <cstdint>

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
    if (hasControl) {
        // The copy keeps the saved frames as they are: the control that takes
        // them knows its frame count, this copy does not.
        const uint32_t frameCount = loadedControl.frameCount;
        loadedControl.frameCount = UINT32_MAX;
        loadedControl.LoadState(file);
        loadedControl.frameCount = frameCount;
    }
    file.ReadString(command);
    framePosition = ReadF32(file);
    file.ReadString(modelName);
}

}  // namespace SceneTools
