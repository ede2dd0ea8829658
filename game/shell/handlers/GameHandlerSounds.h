#pragma once
// The music: the current playlist kept going, and the playlist chosen by
// what shows (the menu, the extras, the final credits, a level).

#include "game/shell/MusicSelector.h"
#include "gameframework/handlers/GameHandlerSoundsBase.h"

#include <memory>

namespace TheGame {

class GUIGameUI;
class GameMainMenu;
class MusicManager;

class GameHandlerSounds : public GameFramework::GameHandlerSoundsBase {
public:
    // A music box given (already loaded) replaces the one read from the
    // playlists file. The GUI scene's variables are the menu's.
    GameHandlerSounds(GameTools::SoundLibrary* library, GameMainMenu* menu, GUIGameUI* gui,
                      MusicManager* musicManager, std::unique_ptr<GameTools::MusicBox> musicBox = nullptr);
    void Process(const Kestrix::FrameInput& input) override;
    std::string GetName() const override { return "GameHandlerSounds"; }

    const MusicSelector& GetSelector() const { return selector; }

private:
    GameMainMenu* menu = nullptr;
    MusicSelector selector;
};

}  // namespace TheGame
