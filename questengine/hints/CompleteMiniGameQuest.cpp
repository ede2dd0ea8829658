/*
 * A quest that keeps the mini-game name read from its element and leaves hints to the base class.
 */
#include "questengine/hints/CompleteMiniGameQuest.h"

namespace QuestEngine {

CompleteMiniGameQuest::CompleteMiniGameQuest(GameTools::XMLNode<char>* element, const std::string& sceneName)
    : QuestItem(element, sceneName), miniGameName(ReadText(element, "mini_game_name")) {}

CompleteMiniGameQuest::~CompleteMiniGameQuest() = default;

}  // namespace QuestEngine
