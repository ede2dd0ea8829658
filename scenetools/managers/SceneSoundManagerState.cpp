#include "scenetools/managers/SceneSoundManagerState.h"

#include "engine/core/FileBinary.h"
#include "engine/core/FileFields.h"

namespace SceneTools {

namespace {

// The shortest sound record: a length byte, group id and position.
constexpr uint64_t kMinSoundRecord = 9;

}  // namespace

void SceneSoundManagerState::Sync(Kestrix::FieldArchive& archive) {
    archive.List(sounds, kMinSoundRecord, L"sound", [&archive](Sound& sound) {
        archive.ShortString(sound.name);
        archive.Field(sound.groupId);
        archive.Field(sound.position);
    });
    archive.List(mutedGroups, 4, L"muted group");
    archive.Field(paused);
}

}  // namespace SceneTools
