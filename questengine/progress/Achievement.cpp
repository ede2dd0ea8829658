#include "questengine/progress/Achievement.h"

#include "engine/core/PathUtils.h"
#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"
#include "questengine/SaveFields.h"
#include "engine/core/FileFields.h"

namespace QuestEngine {

Achievement::Achievement(const std::string& achievementName, int32_t required)
    : name(achievementName), requiredCount(required) {}

void Achievement::Write(Kestrix::FileBinary& file) const {
    file.WriteString(name);
    Kestrix::WriteBool(file, received);
    Kestrix::WriteI32(file, progress);
    Kestrix::WriteI32(file, requiredCount);
    WriteStringList(file, steps);
}

void Achievement::Read(Kestrix::FileBinary& file) {
    file.ReadString(name);
    received = Kestrix::ReadBool(file);
    progress = Kestrix::ReadI32(file);
    requiredCount = Kestrix::ReadI32(file);
    ReadStringList(file, steps);
    // Counting only ever reaches the required count (a negative one at once).
    const bool valid = requiredCount >= 0 ? progress >= 0 && progress <= requiredCount
                                          : progress == 0 || progress == requiredCount;
    if (!valid) {
        throw Kestrix::FileError(L"Damaged file '" + Kestrix::ShownPath(file.GetPath()) + L"': progress " + std::to_wstring(progress) +
                                 L" of achievement with required count " + std::to_wstring(requiredCount));
    }
}

}  // namespace QuestEngine
