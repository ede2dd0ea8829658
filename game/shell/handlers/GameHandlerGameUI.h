#pragma once
// The only updater of the GUI scene; it also stores the difficulty the GUI
// scene's scripts ask to save into the current profile.

#include "gameframework/handlers/GameHandlerBase.h"

namespace GameFramework {
class ProfileManagerBase;
}

namespace TheGame {

class GUIGameUI;
class MenuProfileAccess;

class GameHandlerGameUI : public GameFramework::GameHandlerBase {
public:
    GameHandlerGameUI(GUIGameUI* gui, GameFramework::ProfileManagerBase* profiles, MenuProfileAccess* profileAccess);
    void Process(const Kestrix::FrameInput& input) override;
    std::string GetName() const override { return "GameHandlerGameUI"; }

private:
    GUIGameUI* gui = nullptr;
    GameFramework::ProfileManagerBase* profiles = nullptr;
    MenuProfileAccess* profileAccess = nullptr;
};

}  // namespace TheGame
