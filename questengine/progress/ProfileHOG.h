#pragma once
// The hidden-object game's profile: the framework's profile with the two
// chapters ("jx" main, "qk" bonus) and their folders, the achievements in
// "_achievements.ffs", the difficulty, the bonus-unlocked flag and the
// saved scene states of the current chapter. It keeps the mini-games'
// states for the mini-games manager.

#include "questengine/minigames/MiniGameStateKeeper.h"
#include "questengine/progress/DifficultySettings.h"
#include "questengine/progress/EditionState.h"
#include "questengine/progress/ProfileBase.h"

#include <cstdint>
#include <memory>
#include <string>

namespace QuestEngine {

class AchievementManager;

class ProfileHOG : public GameFramework::ProfileBase, public MiniGameStateKeeper {
public:
    enum Chapter : int32_t { MainChapter = 0, BonusChapter = 1 };
    static constexpr const wchar_t* kAchievementsFile = L"_achievements.ffs";

    // The achievements exist only after Reset, which the profile manager
    // always calls after construction.
    ProfileHOG(const std::wstring& saveFolder, int32_t mode, const std::wstring& name,
               HintSystemFactory hintSystemFactory = MakeQuestGraphHintSystem);
    ~ProfileHOG() override;

    void Reset(int32_t mode) override;
    // Failures are logged; the old file stays.
    void SaveSceneState(SceneTools::ScenePlayer* player, const std::string& name) override;
    // A missing or refused file leaves the scene as it is.
    void LoadSceneState(SceneTools::ScenePlayer* player, const std::string& name) override;
    void WriteBody(Kestrix::FileBinary& file) override;
    void ReadBody(Kestrix::FileBinary& file) override;

    MiniGameCompletionListener* GetCurrentHintSystem() override;
    void StoreMiniGameState(MiniGameBase& game) override;
    void RestoreMiniGameState(MiniGameBase& game) override;

    EditionState& GetCurrentEdition() { return currentChapter == BonusChapter ? bonusChapter : mainChapter; }
    SceneTools::SceneVariableManager& GetCurrentVariables() { return *GetCurrentEdition().variables; }
    // Saves the profile when the location changes.
    void SetCurrentLocation(const GameFramework::LevelLocation& location);
    // The current chapter's folder, made when missing; raises Kestrix::Error
    // "Error creating folder '<path>'!" when it cannot be.
    std::wstring GetChapterFolder();
    DialogSaveState& GetDialogState() { return *GetCurrentEdition().dialog; }
    void RestartMainGame();
    void RestartBonusChapter();
    // Logged when it fails; the old file stays.
    void SaveAchievements();
    // A missing or damaged file leaves the achievements fresh (logged with
    // the profile's name and the reason); a damaged one goes aside.
    void LoadAchievements();
    // True when the chapter's "<name>.scf" opens with a sound header; raises
    // Kestrix::FileError otherwise.
    bool SceneStateExists(const std::string& name, int32_t chapter);
    AchievementManager& GetAchievements() { return *achievements; }

    int32_t currentChapter = MainChapter;
    std::unique_ptr<AchievementManager> achievements;
    EditionState mainChapter;
    EditionState bonusChapter;
    DifficultySettings difficulty;
    bool bonusUnlocked = false;

protected:
    struct ChapterBlocks {
        EditionState::Block main;
        EditionState::Block bonus;
    };
    // Both blocks read whole, then kept with their chapter files; the
    // profile's own fields are read between the two steps.
    void ReadChapterBlocks(Kestrix::FileBinary& file, ChapterBlocks& blocks);
    void ApplyChapterBlocks(const ChapterBlocks& blocks);
    std::wstring GetAchievementsPath() const { return GetProfileFolder() + L"\\" + kAchievementsFile; }

private:
    // The chapter's "<name>.scf"; false (logged) for a name that is no plain
    // file name or a folder that cannot be made.
    bool SceneStatePath(const std::string& name, std::wstring& path);
};

}  // namespace QuestEngine
