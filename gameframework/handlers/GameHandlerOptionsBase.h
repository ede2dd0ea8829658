#pragma once
// The base of the two options windows' handlers (main menu and in level):
// the record of the choices the window shows, read from the running game or
// set to the defaults.

#include "gameframework/handlers/GameHandlerBase.h"

namespace Kestrix {
struct EngineVariables;
}
namespace GameTools {
class SoundLibrary;
}

namespace GameFramework {

struct GameOptions {
    // The configuration's video-mode record (mode text, fullscreen, widescreen).
    Kestrix::EngineVariables* videoSettings = nullptr;
    GameTools::SoundLibrary* soundLibrary = nullptr;
    float music = 0.0f;
    float environment = 0.0f;
    float sounds = 0.0f;
    float voices = 0.0f;
    bool fullscreen = false;
    bool widescreen = false;
    bool customCursors = false;
};

class GameHandlerOptionsBase : public GameHandlerBase {
public:
    GameHandlerOptionsBase(Kestrix::EngineVariables* videoSettings, GameTools::SoundLibrary* soundLibrary);

    // The volumes of the groups "music", "environment", "sounds", "voices"
    // (0 for a group that does not exist), the configured screen mode and
    // "ui_custom_cursors".
    virtual void LoadCurrentSettings();
    // The registered default volumes, fullscreen, widescreen and custom
    // cursors on.
    virtual bool SetDefaultSettings();

    GameOptions options;
};

}  // namespace GameFramework
