#include "scenetools/managers/SceneSoundManagerState.h"

#include "engine/core/FileBinary.h"
#include "scenetools/files/SceneStateIO.h"

namespace SceneTools {

namespace {

// The shortest sound record: a length byte, group id and position.
constexpr uint64_t kMinSoundRecord = 9;

}  // namespace

void SceneSoundManagerState::Save(Kestrix::FileBinary& file) const {
    WriteU32(file, static_cast<uint32_t>(sounds.size()));
    for (const Sound& sound : sounds) {
        file.WriteString(sound.name);
        WriteU32(file, sound.groupId);
        WriteF32(file, sound.position);
    }
    WriteU32(file, static_cast<uint32_t>(mutedGroups.size()));
    for (uint32_t group : mutedGroups) WriteU32(file, group);
    WriteBool(file, paused);
}

void SceneSoundManagerState::Load(Kestrix::FileBinary& file) {
    const uint32_t soundCount = ReadU32(file);
    CheckCount(file, soundCount, kMinSoundRecord, L"sound");
    sounds.assign(soundCount, Sound());
    for (Sound& sound : sounds) {
        file.ReadString(sound.name);
        sound.groupId = ReadU32(file);
        sound.position = ReadF32(file);
    }
    const uint32_t mutedCount = ReadU32(file);
    CheckCount(file, mutedCount, 4, L"muted group");
    mutedGroups.assign(mutedCount, 0);
    for (uint32_t& group : mutedGroups) group = ReadU32(file);
    paused = ReadBool(file);
}

}  // namespace SceneTools
