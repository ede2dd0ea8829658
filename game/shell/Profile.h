#pragma once
// The game's profile and the whole body of its ".upf" file: both chapter
// blocks, the framework's fields, the difficulty, the score, the first-start
// and bonus-unlocked flags and the extras mahjong progress. Saving first
// shares the cross-gameplay variables between the two chapters.

#include "game/shell/ProfileScoreState.h"
#include "questengine/ScriptProtocol.h"
#include "questengine/progress/ProfileHOG.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace GameFramework {
class ProfileManagerBase;
}

namespace SceneTools {
class ScenePlayer;
}

namespace TheGame {

class Profile : public QuestEngine::ProfileHOG {
public:
    static constexpr const char* kCrossGameplayFile = "data\\levels\\cross_gameplay_vars.xml";
    static constexpr const char* kCrossGameplayInitVariable = "__cross_gameplay_variables_init";
    static constexpr const char* kDiarySavedVariable = ScriptNames::kDiarySaved;
    static constexpr const char* kDiaryStateName = "diary";

    Profile(int32_t mode, const std::wstring& name, const std::wstring& saveFolder,
            QuestEngine::HintSystemFactory hintSystemFactory = QuestEngine::MakeHintSystem);
    ~Profile() override;

    void Reset(int32_t mode) override;
    void WriteBody(Kestrix::FileBinary& file) override;
    // Reads the whole file before any of it is kept. A chapter whose
    // "_diary_saved_" is set should have its diary state: one missing or
    // damaged is logged (a damaged one goes aside) and the diary starts anew.
    void ReadBody(Kestrix::FileBinary& file) override;

    void SaveUIState(SceneTools::ScenePlayer* player);
    void LoadUIState(SceneTools::ScenePlayer* player);
    // The variables the data file names go from the current chapter to the
    // other; a chapter never set up first receives the other's once.
    void CopyCrossGameplayVariables();
    // The variable names the data file lists, in file order; none without
    // the file. An unreadable file or an element without "name" ends the
    // program.
    static std::vector<std::string> ReadCrossGameplayNames();

    bool firstStart = true;
    int32_t totalScore = 0;
    std::unique_ptr<ProfileScoreState> scoreState;
    // Kept as the file holds it; nothing in this game sets it.
    std::string reservedText;
    int32_t extrasMahjongProgress = 0;

private:
    std::string UIStateName() const;
};

// The profile as the game's own, or null when it is of another class (a
// test's) or missing.
Profile* GameProfile(GameFramework::ProfileBase* profile);
// The manager's current profile as the game's own, or null.
Profile* CurrentGameProfile(const GameFramework::ProfileManagerBase* profiles);

}  // namespace TheGame
