#pragma once
// The base of the music handler: it owns the game's music playlists and
// keeps the current one playing.

#include "gameframework/handlers/GameHandlerBase.h"

#include <memory>

namespace GameTools {
class MusicBox;
class SoundLibrary;
}  // namespace GameTools

namespace GameFramework {

class GameHandlerSoundsBase : public GameHandlerBase {
public:
    // Reads the playlists at once.
    // A music box given (already loaded) is taken instead.
    explicit GameHandlerSoundsBase(GameTools::SoundLibrary* soundLibrary,
                                   std::unique_ptr<GameTools::MusicBox> musicBox = nullptr);
    ~GameHandlerSoundsBase() override;

    // Advances the current playlist.
    void Process(const Kestrix::FrameInput& input) override;

    GameTools::MusicBox* GetMusicBox() const { return musicBox_.get(); }
    GameTools::SoundLibrary* GetSoundLibrary() const { return soundLibrary_; }

protected:
    std::unique_ptr<GameTools::MusicBox> musicBox_;
    GameTools::SoundLibrary* soundLibrary_;
};

}  // namespace GameFramework
