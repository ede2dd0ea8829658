/*
 * Makes the game's Profile when the framework's manager asks for one, handing on the manager's
 * save folder and the stored hint system factory.
 */
#include "game/shell/ProfileManager.h"

#include "game/shell/Profile.h"

namespace TheGame {

ProfileManager::ProfileManager(const std::wstring& saveFolder, QuestEngine::HintSystemFactory factory)
    : GameFramework::ProfileManagerBase(saveFolder), hintSystemFactory(std::move(factory)) {}

std::unique_ptr<GameFramework::ProfileBase> ProfileManager::MakeProfile(int32_t mode, const std::wstring& name) {
    return std::make_unique<Profile>(mode, name, GetSaveFolder(), hintSystemFactory);
}

}  // namespace TheGame
