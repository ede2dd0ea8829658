#pragma once
// A game on the common base and its byte stream: the stream it saves, and a
// stream handed to it as its restored state, as the chapter would.

#include "engine/core/MessageManager.h"
#include "game/minigames/common/MiniGameBase.h"
#include "game/minigames/common/MiniGameState.h"
#include "tools/testsupport/minigames/MiniGameWorld.h"

#include <cstdint>
#include <vector>

namespace MiniGameTests {

inline std::vector<uint8_t> SavedStream(const TheGame::MiniGameCommon::MiniGameBase& game) {
    TheGame::MiniGameCommon::MiniGameState state;
    game.SaveState(state);
    return state.bytes;
}

// False when the game refused the stream (the base logs the refusal); the
// log is cleared first.
inline bool RestoreStream(MiniGameWorld& world, TheGame::MiniGameCommon::MiniGameBase& game,
                          const std::vector<uint8_t>& bytes) {
    TheGame::MiniGameCommon::MiniGameState state;
    state.bytes = bytes;
    state.holdsState = true;
    world.scene.ClearLog();
    game.LoadState(state);
    return !world.scene.Logged(Kestrix::MessageError, L"refused");
}

}  // namespace MiniGameTests
