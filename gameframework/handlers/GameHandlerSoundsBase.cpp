/*
 * Advances the current music playlist once a frame, using a music box that is either handed in
 * already loaded or built from the sound library and loaded during construction.
 */
#include "gameframework/handlers/GameHandlerSoundsBase.h"

#include "gametools/MusicBox.h"
#include "gametools/Playlist.h"

namespace GameFramework {

GameHandlerSoundsBase::GameHandlerSoundsBase(GameTools::SoundLibrary* soundLibrary,
                                             std::unique_ptr<GameTools::MusicBox> musicBox)
    : musicBox_(std::move(musicBox)), soundLibrary_(soundLibrary) {
    // The member is tested because the move has already emptied the parameter.
    if (musicBox_) return;
    musicBox_ = std::make_unique<GameTools::MusicBox>(soundLibrary);
    musicBox_->Load();
}

// Defined here, where MusicBox is a complete type; the header only declares it, and the unique_ptr
// needs the full type to delete it.
GameHandlerSoundsBase::~GameHandlerSoundsBase() = default;

void GameHandlerSoundsBase::Process(const Kestrix::FrameInput&) {
    if (GameTools::Playlist* playlist = musicBox_->GetCurrent()) playlist->Update();
}

}  // namespace GameFramework
