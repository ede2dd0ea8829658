#pragma once
// A profile's achievements in registration order, with their steps, and the
// achievements file "_achievements.ffs" that keeps them: one record per
// registered achievement, matched by position.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kestrix {
class FileBinary;
}

namespace QuestEngine {

class Achievement;

class AchievementManager {
public:
    static constexpr const char* kFileName = "_achievements.ffs";
    static constexpr const char* kFileTag = "RX2PF";
    static constexpr int32_t kFileVersion = 123;

    AchievementManager();
    virtual ~AchievementManager();
    AchievementManager(const AchievementManager&) = delete;
    AchievementManager& operator=(const AchievementManager&) = delete;

    // A name registered before is logged and its achievement returned as it is.
    Achievement* AddAchievement(const std::string& name, int32_t requiredCount);
    // Counts a step once; an unknown name is logged.
    void SetProgress(const std::string& name, const std::string& step);
    // "locked", "unlocked" or progress/required per achievement, joined by "|".
    std::string GetStateString() const;

    // The records of every registered achievement, in order.
    void Write(Kestrix::FileBinary& file) const;
    // Reads one record per registered achievement and applies them only when
    // all of them read; raises Kestrix::FileError and changes nothing
    // otherwise. Records beyond the registered ones are ignored.
    void Read(Kestrix::FileBinary& file);
    // The achievements file (tag, version and checksum) by its engine path.
    // Saving logs a failure and answers false, the old file left whole.
    bool SaveToFile(const std::wstring& path) const;
    // Raises Kestrix::FileError for a missing or damaged file, nothing applied.
    void LoadFromFile(const std::wstring& path);

    Achievement* Find(const std::string& name) const;
    const std::vector<std::unique_ptr<Achievement>>& GetAchievements() const { return achievements; }

private:
    std::map<std::string, Achievement*> byName;
    std::vector<std::unique_ptr<Achievement>> achievements;
};

}  // namespace QuestEngine
