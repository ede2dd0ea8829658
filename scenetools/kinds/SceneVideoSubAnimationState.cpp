#include "scenetools/kinds/SceneVideoSubAnimationState.h"

#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"
#include "engine/core/PathUtils.h"

namespace SceneTools {

void SceneVideoSubAnimationState::Sync(Kestrix::FieldArchive& archive) {
    SceneSubAnimationState::Sync(archive);
    // Only a video layer's kind is ever played, so a played one on a layer
    // without a player comes from a damaged or foreign file; applied, it
    // would abort the game.
    if (archive.IsLoading() && !untouched && !player) {
        throw Kestrix::FileError(L"Error reading sub animation state from file " +
                                 Kestrix::ShownPath(archive.GetFile().GetPath()) +
                                 L": a video played on a layer without a video");
    }
    if (player) player->Sync(archive);
}

}  // namespace SceneTools
