#pragma once
// The game's maker of mini-games by type name; only the game knows the types.

#include "questengine/minigames/MiniGameContext.h"

#include <memory>
#include <string>

namespace QuestEngine {

class MiniGameBase;

class MiniGamesFactoryBase {
public:
    virtual ~MiniGamesFactoryBase() = default;
    virtual std::unique_ptr<MiniGameBase> CreateMiniGame(const std::string& type, const MiniGameContext& context) = 0;
};

}  // namespace QuestEngine
