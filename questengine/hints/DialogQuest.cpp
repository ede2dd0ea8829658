/*
 * A quest that keeps the dialog name read from its element, adding no hint logic.
 */
#include "questengine/hints/DialogQuest.h"

namespace QuestEngine {

DialogQuest::DialogQuest(GameTools::XMLNode<char>* element, const std::string& sceneName)
    : QuestItem(element, sceneName), dialog(ReadText(element, "dialog")) {}

DialogQuest::~DialogQuest() = default;

}  // namespace QuestEngine
