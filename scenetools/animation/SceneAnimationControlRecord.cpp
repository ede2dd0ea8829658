/*
 * Carries playback settings between a live animation control and a saved state: CopyFrom fills the
 * record, Sync moves it through the file, ApplyTo writes it back. A new field has to be added to
 * all three.
 */
#include "scenetools/animation/SceneAnimationControlRecord.h"

#include "engine/core/FileFields.h"
#include "engine/graphics/AnimationControl.h"

namespace SceneTools {

// The sizes add up to kSize: two floats (8), three one-byte flags (3), three 32-bit integers (12)
// and the blend float (4) make 27.
void SceneAnimationControlRecord::Sync(Kestrix::FieldArchive& archive) {
    archive.Field(speed);
    archive.Field(position);
    archive.Field(loop);
    archive.Field(interpolate);
    archive.Field(playing);
    archive.Field(sequenceKey);
    archive.Field(currentFrame);
    archive.Field(nextFrame);
    archive.Field(blend);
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

// Members of the control outside this list keep the values they had before the call.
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
