#include "scenetools/kinds/SceneModelSubAnimationState.h"

#include "engine/core/FileBinary.h"
#include "scenetools/files/SceneStateIO.h"

namespace SceneTools {

void SceneModelSubAnimationState::Save(Kestrix::FileBinary& file) const {
    SceneSubAnimationState::Save(file);
    control.Save(file);
    WriteI32(file, sequenceKey);
    WriteI32(file, firstFrame);
    WriteI32(file, lastFrame);
    WriteBool(file, countedLoops);
    WriteU32(file, loopCount);
    WriteU32(file, runsDone);
    file.WriteString(name);
}

void SceneModelSubAnimationState::Load(Kestrix::FileBinary& file) {
    SceneSubAnimationState::Load(file);
    control.Load(file);
    sequenceKey = ReadI32(file);
    firstFrame = ReadI32(file);
    lastFrame = ReadI32(file);
    countedLoops = ReadBool(file);
    loopCount = ReadU32(file);
    runsDone = ReadU32(file);
    file.ReadString(name);
}

}  // namespace SceneTools
