/*
 * Stores one achievement as a field record and refuses a record whose progress and required count
 * contradict each other.
 */
#include "questengine/progress/Achievement.h"

#include "engine/core/PathUtils.h"
#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"
#include "engine/core/FileFields.h"

namespace QuestEngine {

Achievement::Achievement(const std::string& achievementName, int32_t required)
    : name(achievementName), requiredCount(required) {}

// One list of fields serves both saving and loading, so its order is the file layout; moving a
// line makes existing files unreadable.
void Achievement::Sync(Kestrix::FieldArchive& archive) {
    archive.ShortString(name);
    archive.Field(received);
    archive.Field(progress);
    archive.Field(requiredCount);
    archive.ShortStringList(steps, L"step");
}

void Achievement::Write(Kestrix::FileBinary& file) const { Kestrix::SaveFields(*this, file); }

void Achievement::Read(Kestrix::FileBinary& file) {
    Kestrix::LoadFields(*this, file);
    // Counting only ever reaches the required count (a negative one at once).
    const bool valid = requiredCount >= 0 ? progress >= 0 && progress <= requiredCount
                                          : progress == 0 || progress == requiredCount;
    // The fields are already overwritten when this throws, which is why AchievementManager::Read
    // loads into temporaries. Progress 4 of 3 is refused, as is 1 with a required count of -1.
    if (!valid) {
        throw Kestrix::FileError(L"Damaged file '" + Kestrix::ShownPath(file.GetPath()) + L"': progress " + std::to_wstring(progress) +
                                 L" of achievement with required count " + std::to_wstring(requiredCount));
    }
}

}  // namespace QuestEngine
