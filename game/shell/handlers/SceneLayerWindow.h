#pragma once
// The window of a menu scene's layer, found by its absolute path; a missing
// layer ends the program, as the windows the menus name must exist.

#include <string>

namespace Kestrix {
class GUIWindow;
}

namespace SceneTools {
class ScenePlayer;
}

namespace TheGame {

Kestrix::GUIWindow* GetSceneLayerWindow(SceneTools::ScenePlayer* scene, const std::string& path);

}  // namespace TheGame
