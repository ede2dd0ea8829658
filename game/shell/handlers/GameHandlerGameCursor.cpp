/*
 * Holds the cursor back until the GUI scene is loaded, then creates its controls once and updates
 * it from that same frame on.
 */
#include "game/shell/handlers/GameHandlerGameCursor.h"

#include "game/shell/GUIGameCursor.h"
#include "game/shell/GUIGameUI.h"

namespace TheGame {

GameHandlerGameCursor::GameHandlerGameCursor(GUIGameUI* guiScene, GUIGameCursor* gameCursor)
    : gui(guiScene), cursor(gameCursor) {}

void GameHandlerGameCursor::Process(const Kestrix::FrameInput& input) {
    if (!controlsCreated) {
        if (!gui->IsLoaded()) return;
        controlsCreated = true;
        cursor->CreateCursorControls();
    }
    cursor->Update(input);
}

}  // namespace TheGame
