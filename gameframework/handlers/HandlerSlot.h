#pragma once
// The places of the front-end handlers in the game's list, in the order in
// which they run every frame. A place without its handler yet stays empty
// and is skipped.

#include <cstddef>

namespace GameFramework {

enum HandlerSlot : size_t {
    HandlerGameExit,
    HandlerLogos,
    HandlerOptions,
    HandlerProfiles,
    HandlerGameLogicLoading,
    HandlerGameLogicMenu,
    HandlerGameLogic,
    HandlerMainMenu,
    HandlerGameUI,
    HandlerGameStrategy,
    HandlerMoreGames,
    HandlerGameCursor,
    HandlerSounds,
    HandlerGameCredits,
    HandlerVideo,
    HandlerGameExtras,
    HandlerSlotCount
};

}  // namespace GameFramework
