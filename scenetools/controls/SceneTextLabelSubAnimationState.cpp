/*
 * Reads or writes a label's saved fields, in one order that serves both directions.
 */
#include "scenetools/controls/SceneTextLabelSubAnimationState.h"

#include "engine/core/FileFields.h"

namespace SceneTools {

void SceneTextLabelSubAnimationState::Sync(Kestrix::FieldArchive& archive) {
    SceneSubAnimationState::Sync(archive);
    archive.Field(typingTime);
    archive.Field(typingProgress);
    archive.Field(storeText);
    // The flag comes before the text because it tells a load whether text follows; if none does,
    // old text is cleared.
    if (storeText)
        archive.WideString(text);
    else if (archive.IsLoading())
        text.clear();
}

}  // namespace SceneTools
