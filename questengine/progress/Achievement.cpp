#include "questengine/progress/Achievement.h"

#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"
#include "questengine/SaveFields.h"
#include "scenetools/files/SceneStateIO.h"

namespace QuestEngine {

Achievement::Achievement(const std::string& achievementName, int32_t required)
    : name(achievementName), requiredCount(required) {}

void Achievement::Write(Kestrix::FileBinary& file) const {
    file.WriteString(name);
    SceneTools::WriteBool(file, received);
    SceneTools::WriteI32(file, progress);
    SceneTools::WriteI32(file, requiredCount);
    WriteStringList(file, steps);
}

void Achievement::Read(Kestrix::FileBinary& file) {
    file.ReadString(name);
    received = SceneTools::ReadBool(file);
    progress = SceneTools::ReadI32(file);
    requiredCount = SceneTools::ReadI32(file);
    ReadStringList(file, steps);
    // Counting only ever reaches the required count (a negative one at once).
    const bool valid = requiredCount >= 0 ? progress >= 0 && progress <= requiredCount
                                          : progress == 0 || progress == requiredCount;
    if (!valid) {
        throw Kestrix::FileError(L"Damaged file '" + file.GetPath() + L"': progress " + std::to_wstring(progress) +
                                 L" of achievement with required count " + std::to_wstring(requiredCount));
    }
}

}  // namespace QuestEngine
