#pragma once
// The start-up logos before the main menu shows, skipped with the menus.

#include "game/shell/LogoSequence.h"
#include "gameframework/handlers/GameHandlerBase.h"

namespace TheGame {

class GameMainMenu;
class MusicManager;

class GameHandlerLogos : public GameFramework::GameHandlerLogosBase {
public:
    // The music manager is kept, never used.
    GameHandlerLogos(GameMainMenu* menu, MusicManager* musicManager, GameTools::SoundLibrary* library);
    void Process(const Kestrix::FrameInput& input) override;
    std::string GetName() const override { return "GameHandlerLogos"; }

    const LogoSequence& GetSequence() const { return sequence; }

private:
    LogoSequence sequence;
};

}  // namespace TheGame
