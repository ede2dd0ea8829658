/*
 * A quest whose click layer comes from its element and also serves as the highlight when none is
 * set.
 */
#include "questengine/hints/ClickQuest.h"

namespace QuestEngine {

ClickQuest::ClickQuest(GameTools::XMLNode<char>* element, const std::string& sceneName)
    : QuestItem(element, sceneName), clickLayer(ReadText(element, "click_layer")) {
    if (highlightLayer.empty()) highlightLayer = clickLayer;
}

ClickQuest::~ClickQuest() = default;

}  // namespace QuestEngine
