#pragma once
// The GUI scene "data\ui\gui_loaded.xml", loaded once and kept for the whole
// run. Its layers hold the mounting windows of the rest of the front end:
// the level's two layers, the cursor, the main menu and the credits.

#include <array>
#include <memory>
#include <string>

namespace Kestrix {
class GUIWindow;
}

namespace GameTools {
class DataKeeper;
class SoundLibrary;
}  // namespace GameTools

namespace GUITools {
class GUITextTool;
}

namespace SceneTools {
class ScenePlayer;
class SceneVariableManager;
}  // namespace SceneTools

namespace GameFramework {
class ProfileManagerBase;
}

namespace TheGame {

enum GUIMountWindow : size_t {
    MountGameLogicBottom = 0,
    MountGameLogicUpper = 1,
    MountCursor = 2,
    MountMainMenuBottom = 3,
    MountCredits = 4,
    MountWindowCount = 5,
};

class GUIGameUI {
public:
    static constexpr const char* kSceneFile = "data\\ui\\gui_loaded.xml";

    // Builds and starts the scene; a missing mounting layer ends the program.
    GUIGameUI(GUITools::GUITextTool* textTool, SceneTools::SceneVariableManager* variables,
              GameTools::SoundLibrary* sounds, GameFramework::ProfileManagerBase* profiles,
              GameTools::DataKeeper* gameData);
    virtual ~GUIGameUI();
    GUIGameUI(const GUIGameUI&) = delete;
    GUIGameUI& operator=(const GUIGameUI&) = delete;

    // The window of the scene's layer with that absolute path; a missing
    // layer ends the program.
    Kestrix::GUIWindow* GetLayerWindow(const std::string& path) const;
    // The in-level menu button slides out (true) or comes back (false).
    void SetMenuButtonOut(bool out);
    // "_is_in_credits_wnd" is not empty.
    bool IsInCreditsWindow() const;
    // "_is_in_credits_wnd" is "final".
    bool IsCreditsFinal() const;
    // Sets "_need_to_close_credits".
    void RequestCloseCredits();

    Kestrix::GUIWindow* GetMountWindow(GUIMountWindow which) const { return mountWindows[which]; }
    SceneTools::ScenePlayer* GetScene() const { return scene.get(); }
    bool IsLoaded() const { return loaded; }
    bool IsStarted() const { return started; }
    bool IsMenuButtonIn() const { return menuButtonIn; }

private:
    GUITools::GUITextTool* textTool = nullptr;
    SceneTools::SceneVariableManager* variables = nullptr;
    GameTools::SoundLibrary* sounds = nullptr;
    GameFramework::ProfileManagerBase* profiles = nullptr;
    GameTools::DataKeeper* gameData = nullptr;
    Kestrix::GUIWindow* rootWindow = nullptr;
    bool menuButtonIn = true;
    std::unique_ptr<SceneTools::ScenePlayer> scene;
    std::array<Kestrix::GUIWindow*, MountWindowCount> mountWindows{};
    bool started = false;
    bool loaded = false;
};

}  // namespace TheGame
