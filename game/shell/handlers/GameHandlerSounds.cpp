/*
 * Drives the music each frame: the base handler runs first, then the selector learns whether the
 * menu was just built and whether its scene exists.
 */
#include "game/shell/handlers/GameHandlerSounds.h"

#include "game/shell/GUIGameUI.h"
#include "game/shell/GameMainMenu.h"
#include "gametools/MusicBox.h"

namespace TheGame {

// The selector takes the box from musicBox_, because the parameter is empty once moved into the
// base.
GameHandlerSounds::GameHandlerSounds(GameTools::SoundLibrary* library, GameMainMenu* mainMenu, GUIGameUI*,
                                     MusicManager* musicManager, std::unique_ptr<GameTools::MusicBox> musicBox)
    : GameHandlerSoundsBase(library, std::move(musicBox)),
      menu(mainMenu),
      selector(musicBox_.get(), mainMenu->GetVariableManager(), musicManager) {}

void GameHandlerSounds::Process(const Kestrix::FrameInput& input) {
    GameHandlerSoundsBase::Process(input);
    selector.Process(menu->IsJustBuilt(), menu->GetScene() != nullptr);
}

}  // namespace TheGame
