/*
 * Switches a window on or off in two steps: the flag is stored, then the window is told to act on
 * it.
 */
#include "game/shell/handlers/MainMenuView.h"

#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/gui/GUIWindow.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/layers/SceneLayer.h"

namespace TheGame {

void SetWindowEnabled(Kestrix::GUIWindow& window, bool enabled) {
    window.enabled = enabled;
    // UpdateEnabled is passed no value, so the flag has to be set before this call.
    window.UpdateEnabled();
}

}  // namespace TheGame
