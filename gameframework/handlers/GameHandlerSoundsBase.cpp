#include "gameframework/handlers/GameHandlerSoundsBase.h"

#include "gametools/MusicBox.h"
#include "gametools/Playlist.h"

namespace GameFramework {

GameHandlerSoundsBase::GameHandlerSoundsBase(GameTools::SoundLibrary* soundLibrary)
    : musicBox_(std::make_unique<GameTools::MusicBox>(soundLibrary)), soundLibrary_(soundLibrary) {
    musicBox_->Load();
}

GameHandlerSoundsBase::~GameHandlerSoundsBase() = default;

void GameHandlerSoundsBase::Process() {
    if (GameTools::Playlist* playlist = musicBox_->GetCurrent()) playlist->Update();
}

}  // namespace GameFramework
