#pragma once
// What the menu handlers see of the main menu: its scene, which exists only
// while no level runs, whether that scene was built since the menu's last
// update (its controls are then new windows), and whether a full-screen video
// plays over it. The game hands in accessors of its main menu; tests hand in
// their own scene.

#include <functional>
#include <string>

namespace Kestrix {
class GUIWindow;
}
namespace SceneTools {
class ScenePlayer;
}

namespace TheGame {

struct MainMenuView {
    std::function<SceneTools::ScenePlayer*()> scene;
    std::function<bool()> justBuilt;
    std::function<bool()> videoPlaying;

    SceneTools::ScenePlayer* GetScene() const { return scene ? scene() : nullptr; }
    // Set from a build until the end of the menu's next update.
    bool IsJustBuilt() const { return justBuilt && justBuilt(); }
    bool IsFullScreenVideoPlaying() const { return videoPlaying && videoPlaying(); }
};

// The window of the scene's layer with that absolute path; a missing layer
// ends the program with "GUI: Cannot find layer '<path>'!".
Kestrix::GUIWindow* GetMenuLayerWindow(const SceneTools::ScenePlayer& scene, const std::string& path);
// Enables or disables a control and what it holds.
void SetWindowEnabled(Kestrix::GUIWindow& window, bool enabled);
// Ends the program: the layer is not of the control kind asked for.
[[noreturn]] void AbortWrongControl(const std::string& path);

// The same window as the control kind the handler drives; a layer of
// another kind ends the program as well, since the handler would read a
// control that is not there.
template <class Control>
Control* GetMenuLayerControl(const SceneTools::ScenePlayer& scene, const std::string& path) {
    Control* control = dynamic_cast<Control*>(GetMenuLayerWindow(scene, path));
    if (!control) AbortWrongControl(path);
    return control;
}

}  // namespace TheGame
