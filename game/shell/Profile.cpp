/*
 * Stores the player's profile: two chapters, the framework's fields and the game's own fields, in
 * that order in the file. WriteBody and ReadBody must stay mirror images, and GameFields gives
 * both the same field order through a single Sync. Before each write, the variables named in a
 * data file are carried between the chapters, so both see them. The small helpers at the end turn
 * the framework's profile pointer into this class.
 */
#include "game/shell/Profile.h"

#include "engine/core/Error.h"
#include "engine/core/FileFields.h"
#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/core/PathUtils.h"
#include "engine/core/StringUtils.h"
#include "gameframework/ProfileManagerBase.h"
#include "questengine/RequiredDataFile.h"
#include "questengine/progress/AchievementManager.h"
#include "scenetools/managers/SceneVariableManager.h"

#include <utility>

namespace TheGame {

namespace {

// One row of the table that Reset registers with the achievement manager.
struct AchievementStep {
    const char* name;
    int32_t requiredCount;
};

// -1: earned at once.
constexpr AchievementStep kAchievements[] = {
    {"achievment_01", -1}, {"achievment_02", 34}, {"achievment_03", -1}, {"achievment_04", 40},
    {"achievment_05", 25}, {"achievment_06", -1}, {"achievment_07", 40}, {"achievment_08", -1},
    {"achievment_09", -1}, {"achievment_10", -1},
};

// The body after the framework's fields, in file order.
struct GameFields {
    QuestEngine::DifficultySettings difficulty;
    int32_t totalScore = 0;
    ProfileScoreState score;
    std::string reservedText;
    bool firstStart = true;
    bool bonusUnlocked = false;
    int32_t extrasMahjongProgress = 0;

    // Saving and loading both go through this function, so the order of the calls is the file
    // format: moving, adding or removing one makes existing profiles unreadable or misread.
    void Sync(Kestrix::FieldArchive& archive) {
        archive.ShortString(difficulty.mode);
        difficulty.Sync(archive);
        archive.Field(totalScore);
        score.Sync(archive);
        archive.ShortString(reservedText);
        archive.Field(firstStart);
        archive.Field(bonusUnlocked);
        archive.Field(extrasMahjongProgress);
    }
};

}  // namespace

Profile::Profile(int32_t mode, const std::wstring& name, const std::wstring& saveFolder,
                 QuestEngine::HintSystemFactory hintSystemFactory)
    : QuestEngine::ProfileHOG(saveFolder, mode, name, std::move(hintSystemFactory)),
      scoreState(std::make_unique<ProfileScoreState>()) {}

Profile::~Profile() = default;

void Profile::Reset(int32_t mode) {
    QuestEngine::ProfileHOG::Reset(mode);
    extrasMahjongProgress = 0;
    // Registered here and not in the constructor, so a new profile has to be reset before it knows
    // these achievements.
    for (const AchievementStep& step : kAchievements) achievements->AddAchievement(step.name, step.requiredCount);
    difficulty = QuestEngine::DifficultySettings();
    scoreState->Clear();
}

// The shared variables are copied first, because the chapters are written right after and would
// otherwise store the old values. SaveAchievements comes before the framework's fields are
// written, as LoadAchievements comes after they are read.
void Profile::WriteBody(Kestrix::FileBinary& file) {
    CopyCrossGameplayVariables();
    mainChapter.Write(file);
    bonusChapter.Write(file);
    SaveAchievements();
    GameFramework::ProfileBase::WriteBody(file);
    // Filled by position, so the values must follow the order in which GameFields declares its
    // members.
    GameFields fields{difficulty, totalScore, *scoreState, reservedText,
                      firstStart, bonusUnlocked, extrasMahjongProgress};
    Kestrix::SaveFields(fields, file);
}

// Reads the chapters and the game's fields into locals and assigns them after the last read. If
// reading throws on the way, the chapters and those fields still hold their former values; the
// framework's part is read straight into the profile.
void Profile::ReadBody(Kestrix::FileBinary& file) {
    ChapterBlocks blocks;
    ReadChapterBlocks(file, blocks);
    GameFramework::ProfileBase::ReadBody(file);
    GameFields fields;
    Kestrix::LoadFields(fields, file);
    LoadAchievements();

    // Has to precede the diary check below, which looks into the chapters' restored variables.
    ApplyChapterBlocks(blocks);
    difficulty = fields.difficulty;
    totalScore = fields.totalScore;
    *scoreState = std::move(fields.score);
    reservedText = fields.reservedText;
    firstStart = fields.firstStart;
    bonusUnlocked = fields.bonusUnlocked;
    extrasMahjongProgress = fields.extrasMahjongProgress;

    const std::pair<QuestEngine::EditionState*, int32_t> chapters[] = {{&mainChapter, MainChapter},
                                                                       {&bonusChapter, BonusChapter}};
    for (const auto& [chapter, index] : chapters) {
        // A chapter that never saved a diary has nothing to check.
        if (chapter->variables->GetVar(kDiarySavedVariable).empty()) continue;
        try {
            // Called for its exception, not its result: a state file that can't be accepted throws
            // FileError here, while the profile loads, and is set aside before the diary is
            // opened. Each chapter is checked on its own, so a bad file in one does not stop the
            // other.
            SceneStateExists(kDiaryStateName, index);
        } catch (const Kestrix::FileError& error) {
            // The diary opens as a new one; the rest of the chapter stays.
            Kestrix::LogError(L"Profile '" + GetDisplayName() + L"': the diary state of chapter '" +
                              chapter->abbreviation + L"' is refused: " + error.GetMessage());
            chapter->KeepAside(chapter->FilePath(Kestrix::ToWide(kDiaryStateName) + L".scf"));
        }
    }
}

// Each chapter has its own interface state. The name follows currentChapter at the time of the
// call, so changing the chapter before SaveUIState would write into the other one's state.
std::string Profile::UIStateName() const { return currentChapter == BonusChapter ? "_ui_qk.ffs" : "_ui_jx.ffs"; }

void Profile::SaveUIState(SceneTools::ScenePlayer* player) { SaveSceneState(player, UIStateName()); }

void Profile::LoadUIState(SceneTools::ScenePlayer* player) { LoadSceneState(player, UIStateName()); }

// Normally the current chapter's values go to the other one. The first time a chapter is current
// here, its mark is still empty and the direction turns round, so it inherits. With the bonus
// chapter current, the first write copies main to bonus and marks bonus; the second copies bonus
// to main.
void Profile::CopyCrossGameplayVariables() {
    SceneTools::SceneVariableManager* source = mainChapter.variables.get();
    SceneTools::SceneVariableManager* target = bonusChapter.variables.get();
    if (currentChapter == BonusChapter) std::swap(source, target);
    if (source->GetVar(kCrossGameplayInitVariable).empty()) {
        // Set before the swap, so that the mark lands on the current chapter.
        source->SetVar(kCrossGameplayInitVariable, "1");
        std::swap(source, target);
    }
    // Empty values are copied too, so a variable cleared in the source is cleared in the target.
    for (const std::string& name : ReadCrossGameplayNames()) target->SetVar(name, source->GetVar(name));
}

// Gives an empty list, and so no copying, without a file manager, without the file or when it
// can't be parsed. It runs at every write of the profile, hence the missing file is reported once.
// An entry without a name aborts the game.
std::vector<std::string> Profile::ReadCrossGameplayNames() {
    std::vector<std::string> names;
    const Kestrix::FileManager* files = Kestrix::FileManager::Get();
    if (!files) return names;
    if (!files->Exists(kCrossGameplayFile)) {
        if (files->FirstReportOf(kCrossGameplayFile))
            Kestrix::LogWarning(L"Data file '" + Kestrix::ShownPath(kCrossGameplayFile) +
                                L"' is missing: the chapters share no variables");
        return names;
    }
    const std::unique_ptr<GameTools::XMLNode<char>> root = QuestEngine::ParseRequiredDataFile(kCrossGameplayFile);
    if (!root) return names;
    for (const auto* entry : root->children) {
        const char* name = entry->pointer->GetAttribute("name");
        if (!name)
            Kestrix::LogAbort(L"Element '" + Kestrix::ToWide(entry->pointer->name) + L"' of '" +
                              Kestrix::ToWide(kCrossGameplayFile) + L"' has no attribute 'name'");
        names.emplace_back(name);
    }
    return names;
}

// Null for a null pointer and for a profile of another class, so callers must check the result.
Profile* GameProfile(GameFramework::ProfileBase* profile) { return dynamic_cast<Profile*>(profile); }

Profile* CurrentGameProfile(const GameFramework::ProfileManagerBase* profiles) {
    return profiles ? GameProfile(profiles->currentProfile) : nullptr;
}

}  // namespace TheGame
