#pragma once
// What the extras handler asks of the main menu: its scene (none while a
// level runs), whether that scene was just rebuilt, and whether a full-screen
// video plays over it. The main menu answers these; tests answer them by hand.

namespace SceneTools {
class ScenePlayer;
}

namespace TheGame {

class MainMenuView {
public:
    virtual ~MainMenuView() = default;

    virtual SceneTools::ScenePlayer* GetScene() const = 0;
    // Set from a build until the end of the menu's next update.
    virtual bool IsJustBuilt() const = 0;
    virtual bool IsFullScreenVideoPlaying() const = 0;
};

}  // namespace TheGame
