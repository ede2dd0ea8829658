#pragma once
// A game's state stream saved and restored the way the mini-games manager
// does it, through the game's own state record.

#include "game/minigames/common/MiniGameBase.h"
#include "game/minigames/common/MiniGameState.h"

#include <cstdint>
#include <vector>

namespace MiniGameTests {

// The bytes the game writes now.
inline std::vector<uint8_t> SavedStream(const TheGame::MiniGameCommon::MiniGameBase& game) {
    TheGame::MiniGameCommon::MiniGameState state;
    game.SaveState(state);
    return state.bytes;
}

// Hands the game `bytes` as a state read from its folder.
inline void RestoreStream(TheGame::MiniGameCommon::MiniGameBase& game, const std::vector<uint8_t>& bytes) {
    TheGame::MiniGameCommon::MiniGameState state;
    state.bytes = bytes;
    state.holdsState = true;
    game.LoadState(state);
}

}  // namespace MiniGameTests
