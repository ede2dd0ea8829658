#include "questengine/progress/DifficultySettings.h"

#include "engine/core/FileFields.h"

namespace QuestEngine {

void DifficultySettings::Sync(Kestrix::FieldArchive& archive) {
    archive.Field(hintMode);
    archive.Field(skipMode);
    archive.Field(hiddenObjectPenalty);
    archive.Field(sparklesInScenes);
    archive.Field(sparklesOnHiddenObjects);
}

}  // namespace QuestEngine
