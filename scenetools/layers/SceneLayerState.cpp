/*
 * Moves one layer's saved values through an archive, with one field order serving both saving and
 * loading.
 */
#include "scenetools/layers/SceneLayerState.h"

#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"
#include "engine/core/FileFields.h"
#include "engine/core/StringUtils.h"

namespace SceneTools {

SceneLayerState::SceneLayerState() : animation(std::make_unique<SceneAnimationState>()) {}

void SceneLayerState::Sync(Kestrix::FieldArchive& archive) {
    // Working on a copy keeps the expected name intact. A state for "door" that reads "lamp"
    // throws before any other field is touched; when saving, both are equal.
    std::string saved = name;
    archive.ShortString(saved);
    if (saved != name) {
        throw Kestrix::FileError(L"Can't load layer '" + Kestrix::ToWide(name) + L"' state - wrong name '" +
                                 Kestrix::ToWide(saved) + L"'");
    }
    archive.Field(time);
    archive.Field(alpha);
    archive.Field(visible);
    archive.Field(enabled);
    archive.Field(x);
    archive.Field(y);
    archive.ShortString(cursor);
    if (animation) animation->Sync(archive);
}

}  // namespace SceneTools
