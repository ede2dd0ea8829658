#pragma once
// The game's profile list: the framework's manager making the game's profiles.

#include "gameframework/ProfileManagerBase.h"
#include "questengine/progress/ChapterHintSystem.h"

#include <memory>
#include <string>

namespace TheGame {

class ProfileManager : public GameFramework::ProfileManagerBase {
public:
    explicit ProfileManager(const std::wstring& saveFolder,
                            QuestEngine::HintSystemFactory hintSystemFactory = QuestEngine::MakeHintSystem);

    std::unique_ptr<GameFramework::ProfileBase> MakeProfile(int32_t mode, const std::wstring& name) override;

private:
    QuestEngine::HintSystemFactory hintSystemFactory;
};

}  // namespace TheGame
