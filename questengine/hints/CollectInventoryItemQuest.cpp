/*
 * A quest naming one inventory item, which stands in for the highlight layer whenever that is
 * empty.
 */
#include "questengine/hints/CollectInventoryItemQuest.h"

namespace QuestEngine {

CollectInventoryItemQuest::CollectInventoryItemQuest(GameTools::XMLNode<char>* element, const std::string& sceneName)
    : QuestItem(element, sceneName), inventoryItem(ReadText(element, "inventory_item")) {}

CollectInventoryItemQuest::~CollectInventoryItemQuest() = default;

void CollectInventoryItemQuest::GetHint(HintResult& result) const {
    // Chosen on each call; highlightLayer itself stays empty, so only this answer shows the
    // fallback.
    result.highlight_layer = highlightLayer.empty() ? inventoryItem : highlightLayer;
    result.highlight_inventory_item = highlightInventoryItem;
}

}  // namespace QuestEngine
