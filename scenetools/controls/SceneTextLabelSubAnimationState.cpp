#include "scenetools/controls/SceneTextLabelSubAnimationState.h"

#include "scenetools/files/SceneStateIO.h"

namespace SceneTools {

void SceneTextLabelSubAnimationState::Save(Kestrix::FileBinary& file) const {
    SceneSubAnimationState::Save(file);
    WriteF32(file, typingTime);
    WriteF32(file, typingProgress);
    WriteBool(file, storeText);
    if (storeText) WriteWideString(file, text);
}

void SceneTextLabelSubAnimationState::Load(Kestrix::FileBinary& file) {
    SceneSubAnimationState::Load(file);
    typingTime = ReadF32(file);
    typingProgress = ReadF32(file);
    storeText = ReadBool(file);
    if (storeText) {
        ReadWideString(file, text);
    } else {
        text.clear();
    }
}

}  // namespace SceneTools
