#include "scenetools/kinds/SceneVideoSubAnimationState.h"

#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"
#include "engine/core/PathUtils.h"

namespace SceneTools {

void SceneVideoSubAnimationState::Save(Kestrix::FileBinary& file) const {
    SceneSubAnimationState::Save(file);
    if (player) player->Save(file);
}

void SceneVideoSubAnimationState::Load(Kestrix::FileBinary& file) {
    SceneSubAnimationState::Load(file);
    // Only a video layer's kind is ever played, so a played one on a layer
    // without a player comes from a damaged or foreign file; applied, it
    // would abort the game.
    if (!untouched && !player) {
        throw Kestrix::FileError(L"Error reading sub animation state from file " +
                                 Kestrix::ShownPath(file.GetPath()) + L": a video played on a layer without a video");
    }
    if (player) player->Load(file);
}

}  // namespace SceneTools
