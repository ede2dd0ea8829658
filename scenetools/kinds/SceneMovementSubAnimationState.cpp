#include "scenetools/kinds/SceneMovementSubAnimationState.h"

#include "scenetools/files/SceneStateIO.h"

namespace SceneTools {

void SceneMovementSubAnimationState::Save(Kestrix::FileBinary& file) const {
    SceneSubAnimationState::Save(file);
    control.Save(file);
    WriteI32(file, currentPoint);
    WriteI32(file, nextPoint);
    WriteI32(file, sequenceKey);
    WriteI32(file, firstFrame);
    WriteI32(file, lastFrame);
    WriteF32(file, speed);
    WriteU32(file, static_cast<uint32_t>(points.size()));
    for (const Kestrix::Vector2& point : points) WriteVector2(file, point);
}

void SceneMovementSubAnimationState::Load(Kestrix::FileBinary& file) {
    SceneSubAnimationState::Load(file);
    control.Load(file);
    currentPoint = ReadI32(file);
    nextPoint = ReadI32(file);
    sequenceKey = ReadI32(file);
    firstFrame = ReadI32(file);
    lastFrame = ReadI32(file);
    speed = ReadF32(file);
    const uint32_t count = ReadU32(file);
    CheckCount(file, count, 8, L"movement point");
    points.assign(count, Kestrix::Vector2(0.0f, 0.0f));
    for (Kestrix::Vector2& point : points) ReadVector2(file, point);
}

}  // namespace SceneTools
