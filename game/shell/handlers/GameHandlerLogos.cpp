/*
 * Passes each frame to a logo sequence built from the menu's skip setting, its variables and the
 * sound library.
 */
#include "game/shell/handlers/GameHandlerLogos.h"

#include "game/shell/GameMainMenu.h"

namespace TheGame {

GameHandlerLogos::GameHandlerLogos(GameMainMenu* menu, MusicManager*, GameTools::SoundLibrary* library)
    : sequence(menu->AreMenusSkipped(), menu->GetVariableManager(), library) {}

void GameHandlerLogos::Process(const Kestrix::FrameInput& input) { sequence.Process(input); }

}  // namespace TheGame
