#include "scenetools/animation/SceneAnimationControlRecord.h"

#include "engine/graphics/AnimationControl.h"
#include "scenetools/files/SceneStateIO.h"

namespace SceneTools {

void SceneAnimationControlRecord::Save(Kestrix::FileBinary& file) const {
    WriteF32(file, speed);
    WriteF32(file, position);
    WriteBool(file, loop);
    WriteBool(file, interpolate);
    WriteBool(file, playing);
    WriteI32(file, sequenceKey);
    WriteU32(file, currentFrame);
    WriteU32(file, nextFrame);
    WriteF32(file, blend);
}

void SceneAnimationControlRecord::Load(Kestrix::FileBinary& file) {
    speed = ReadF32(file);
    position = ReadF32(file);
    loop = ReadBool(file);
    interpolate = ReadBool(file);
    playing = ReadBool(file);
    sequenceKey = ReadI32(file);
    currentFrame = ReadU32(file);
    nextFrame = ReadU32(file);
    blend = ReadF32(file);
}

void SceneAnimationControlRecord::CopyFrom(const Kestrix::AnimationControl& control) {
    speed = control.speed;
    position = control.position;
    loop = control.loop;
    interpolate = control.interpolate;
    playing = control.playing;
    sequenceKey = control.sequenceId;
    currentFrame = control.currentFrame;
    nextFrame = control.nextFrame;
    blend = control.blend;
}

void SceneAnimationControlRecord::ApplyTo(Kestrix::AnimationControl& control) const {
    control.speed = speed;
    control.position = position;
    control.loop = loop;
    control.interpolate = interpolate;
    control.playing = playing;
    control.sequenceId = sequenceKey;
    control.currentFrame = currentFrame;
    control.nextFrame = nextFrame;
    control.blend = blend;
}

}  // namespace SceneTools
