/*
 * Updates the GUI scene, then lets ProcessDifficultyRequest work on the current profile's settings
 * and stores them only when it returns true. The update comes first, so a request it raises is
 * served in the same frame.
 */
#include "game/shell/handlers/GameHandlerGameUI.h"

#include "game/shell/DifficultyRequest.h"
#include "game/shell/GUIGameUI.h"
#include "game/shell/GameMainMenu.h"
#include "gameframework/ProfileManagerBase.h"
#include "scenetools/ScenePlayer.h"

namespace TheGame {

GameHandlerGameUI::GameHandlerGameUI(GUIGameUI* guiScene, GameFramework::ProfileManagerBase* profileManager,
                                     MenuProfileAccess* access)
    : gui(guiScene), profiles(profileManager), profileAccess(access) {}

void GameHandlerGameUI::Process(const Kestrix::FrameInput& input) {
    SceneTools::ScenePlayer* scene = gui->GetScene();
    scene->Update(input);
    GameFramework::ProfileBase* profile = profiles ? profiles->currentProfile : nullptr;
    // The scene has already been updated here, so it runs even without a profile.
    if (!profile || !profileAccess) return;
    QuestEngine::DifficultySettings* settings = profileAccess->GetDifficulty(*profile);
    if (settings && ProcessDifficultyRequest(*scene->GetVariableManager(), *settings))
        profileAccess->StoreDifficulty(*profile);
}

}  // namespace TheGame
