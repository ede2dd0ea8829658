/*
 * Stores the base sub-animation fields, then the player's block if there is a player; nothing in
 * the file records which, so both ends must agree.
 */
#include "scenetools/SceneVideoSubAnimationState.h"

namespace SceneTools {

void SceneVideoSubAnimationState::Save(Kestrix::FileBinary& file) const {
    SceneSubAnimationState::Save(file);
    if (player) player->Save(file);
}

void SceneVideoSubAnimationState::Load(Kestrix::FileBinary& file) {
    SceneSubAnimationState::Load(file);
    if (player) player->Load(file);
}

}  // namespace SceneTools
