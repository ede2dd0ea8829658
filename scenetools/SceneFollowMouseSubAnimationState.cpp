/*
 * Saves and restores a mouse-following sub-animation: the base state first, then the drag state,
 * three points and the glide's progress. Load must read in exactly the order Save writes.
 */
#include "scenetools/SceneFollowMouseSubAnimationState.h"

#include "scenetools/SceneStateIO.h"

namespace SceneTools {

void SceneFollowMouseSubAnimationState::Save(Kestrix::FileBinary& file) const {
    SceneSubAnimationState::Save(file);
    WriteU32(file, dragState);
    // Both reserved values are carried through unchanged, which keeps the later ones at their
    // place.
    WriteU32(file, reserved1);
    WriteU32(file, reserved2);
    for (const Kestrix::Vector2* point : {&home, &offset, &glideStart}) {
        WriteF32(file, point->x);
        WriteF32(file, point->y);
    }
    WriteF32(file, glideProgress);
}

void SceneFollowMouseSubAnimationState::Load(Kestrix::FileBinary& file) {
    SceneSubAnimationState::Load(file);
    dragState = ReadU32(file);
    reserved1 = ReadU32(file);
    reserved2 = ReadU32(file);
    for (Kestrix::Vector2* point : {&home, &offset, &glideStart}) {
        point->x = ReadF32(file);
        point->y = ReadF32(file);
    }
    glideProgress = ReadF32(file);
}

}  // namespace SceneTools
