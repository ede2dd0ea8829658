/*
 * Hands the frame over to the attached player, if there is one; the frame's input is not used.
 */
#include "game/shell/handlers/GameHandlerVideo.h"

#include "gametools/VideoPlayer.h"

namespace TheGame {

// Constructor and destructor stand here because the unique_ptr can delete its player only where
// VideoPlayer's full type is known.
GameHandlerVideo::GameHandlerVideo() = default;

GameHandlerVideo::~GameHandlerVideo() = default;

void GameHandlerVideo::Process(const Kestrix::FrameInput&) {
    if (player) player->Update();
}

}  // namespace TheGame
