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

// Enables or disables a control and what it holds.
void SetWindowEnabled(Kestrix::GUIWindow& window, bool enabled);

}  // namespace TheGame
