/*
 * Keeps achievements in a list that owns them, with a name index of plain pointers into it. Steps
 * reported by name raise the progress until the achievement is received. Saving and loading walk
 * the list in order, so achievements must be registered in the same order before a file is loaded.
 */
#include "questengine/progress/AchievementManager.h"

#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "gametools/FileFormat.h"
#include "questengine/progress/Achievement.h"

#include <algorithm>

namespace QuestEngine {

using Kestrix::FromUtf8;

AchievementManager::AchievementManager() = default;

AchievementManager::~AchievementManager() = default;

Achievement* AchievementManager::AddAchievement(const std::string& name, int32_t requiredCount) {
    if (Achievement* existing = Find(name)) {
        Kestrix::LogError(L"Achievement '" + FromUtf8(name) + L"' is already received!");
        return existing;
    }
    // Each achievement is allocated on its own, so the pointers in byName and those handed out
    // stay valid when the list grows.
    achievements.push_back(std::make_unique<Achievement>(name, requiredCount));
    byName[name] = achievements.back().get();
    return achievements.back().get();
}

Achievement* AchievementManager::Find(const std::string& name) const {
    auto found = byName.find(name);
    return found == byName.end() ? nullptr : found->second;
}

void AchievementManager::SetProgress(const std::string& name, const std::string& step) {
    Achievement* achievement = Find(name);
    if (!achievement) {
        Kestrix::LogError(L"Can't find achievement '" + FromUtf8(name) + L"' to set progress!");
        return;
    }
    std::vector<std::string>& steps = achievement->steps;
    if (std::find(steps.begin(), steps.end(), step) != steps.end()) return;
    // The minimum also serves one-step achievements: with a required count of -1, progress goes
    // from 0 to min(1, -1) = -1, which equals the count and marks it received. With a count of 3,
    // progress runs 1, 2, 3 and then stays at 3.
    achievement->progress = std::min(achievement->progress + 1, achievement->requiredCount);
    steps.push_back(step);
    if (achievement->progress == achievement->requiredCount) achievement->received = true;
}

std::string AchievementManager::GetStateString() const {
    std::string text;
    for (const auto& achievement : achievements) {
        if (!text.empty()) text += "|";
        // Progress is shown as a fraction only between the first step and the last: 2 steps of 5
        // give "2/5", while 0 of 5 gives "locked".
        if (achievement->requiredCount < 0 || achievement->received || achievement->progress == 0) {
            text += achievement->received ? "unlocked" : "locked";
        } else {
            text += std::to_string(achievement->progress) + "/" + std::to_string(achievement->requiredCount);
        }
    }
    return text;
}

void AchievementManager::Write(Kestrix::FileBinary& file) const {
    for (const auto& achievement : achievements) achievement->Write(file);
}

void AchievementManager::Read(Kestrix::FileBinary& file) {
    // A record that throws halfway leaves the live achievements untouched, because they are
    // assigned only after the loop. That assignment goes into the existing objects, so pointers to
    // them stay valid.
    std::vector<Achievement> read;
    read.reserve(achievements.size());
    for (const auto& achievement : achievements) {
        read.emplace_back(achievement->name, achievement->requiredCount);
        read.back().Read(file);
    }
    // The name read replaces the achievement's own; lookups keep the
    // registered one.
    for (size_t i = 0; i < achievements.size(); ++i) *achievements[i] = std::move(read[i]);
}

bool AchievementManager::SaveToFile(const std::wstring& path) const {
    try {
        GameTools::FileFormat format(kFileTag, kFileVersion, true);
        auto file = GameTools::FileFormat::Open(path, true, format);
        Write(*file);
        GameTools::FileFormat::Close(format, file.get());
        return true;
    } catch (const Kestrix::Error& error) {
        // Only engine errors are turned into false; LoadFromFile lets them pass to its caller.
        Kestrix::LogError(L"Saving achievements failed: " + error.GetMessage());
        return false;
    }
}

void AchievementManager::LoadFromFile(const std::wstring& path) {
    GameTools::FileFormat format(kFileTag, kFileVersion, true);
    auto file = GameTools::FileFormat::Open(path, false, format);
    Read(*file);
}

}  // namespace QuestEngine
