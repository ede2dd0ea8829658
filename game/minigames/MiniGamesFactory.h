#pragma once
// The game's maker of mini-games: the "type" of a mini-game's element in the
// level file names the class, compared whole and case-sensitively.

#include "questengine/minigames/MiniGamesFactoryBase.h"

#include <memory>
#include <string>

namespace TheGame {

class MiniGamesFactory : public QuestEngine::MiniGamesFactoryBase {
public:
    // Aborts on a type it does not know ("Unknown mini game type '<type>'!")
    // and on one whose game this build does not have yet.
    std::unique_ptr<QuestEngine::MiniGameBase> CreateMiniGame(const std::string& type,
                                                              const QuestEngine::MiniGameContext& context) override;
};

}  // namespace TheGame
