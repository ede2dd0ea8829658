#pragma once
// The start-up logos, "logos\N_logo_big" for N = 0 to 9 (a ".jpg" picture
// wins over an ".ogv" video; numbers may have gaps), one after another under
// a black cover: each fades in over 0.5 s, holds until a picture has been up
// 5 s, its video ended or the player clicked, and fades out over 0.5 s.
// After the last one "_activate_main_menu" becomes "1" and the cover thins
// out over 1 s, revealing the menu. The logos handler runs it every frame.

#include "engine/core/FrameInput.h"
#include "gameframework/Logo.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Kestrix {
class GUIWindow;
}

namespace GameTools {
class SoundLibrary;
}

namespace SceneTools {
class SceneVariableManager;
}

namespace TheGame {

enum LogoState : int32_t {
    LogoFadeIn = 0,
    LogoHold = 1,
    LogoFadeOut = 2,
    LogoReveal = 3,
    LogoDone = 4,
};

class LogoSequence {
public:
    static constexpr int32_t kMaxLogos = 10;
    static constexpr float kPictureSeconds = 5.0f;

    // With skipMenus (the developer's "data\ui\skip_menus.txt") nothing is
    // loaded and the menu is activated at once.
    LogoSequence(bool skipMenus, SceneTools::SceneVariableManager* variables, GameTools::SoundLibrary* library);
    virtual ~LogoSequence();
    LogoSequence(const LogoSequence&) = delete;
    LogoSequence& operator=(const LogoSequence&) = delete;

    // One frame, by the timer manager's frame time.
    void Process(const Kestrix::FrameInput& input);
    // False when the last logo was current.
    bool ShowNextLogo();
    // Removes the windows and deletes the logos.
    void DestroyLogos();

    int32_t GetState() const { return state; }
    Kestrix::GUIWindow* GetRootWindow() const { return rootWindow; }
    Kestrix::GUIWindow* GetCover() const { return cover; }
    const std::vector<std::unique_ptr<GameFramework::Logo>>& GetLogos() const { return logos; }
    GameFramework::Logo* GetCurrentLogo() const { return currentLogo; }
    int32_t GetCurrentIndex() const { return currentIndex; }

private:
    bool HoldIsOver(bool skip) const;

    SceneTools::SceneVariableManager* variables = nullptr;
    Kestrix::GUIWindow* rootWindow = nullptr;
    Kestrix::GUIWindow* cover = nullptr;
    int32_t state = LogoFadeIn;
    std::vector<std::unique_ptr<GameFramework::Logo>> logos;
    GameFramework::Logo* currentLogo = nullptr;
    int32_t currentIndex = -1;
};

}  // namespace TheGame
