/*
 * A quest over an inventory item and a drop zone, both read from its element; an empty item name
 * aborts, and the drop zone doubles as the highlight layer when none is set.
 */
#include "questengine/hints/ApplyInventoryItemQuest.h"

#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"

namespace QuestEngine {

ApplyInventoryItemQuest::ApplyInventoryItemQuest(GameTools::XMLNode<char>* element, const std::string& sceneName,
                                                 const std::wstring& where)
    : QuestItem(element, sceneName),
      inventoryItem(ReadText(element, "inventory_item")),
      dropZone(ReadText(element, "drop_zone")) {
    if (inventoryItem.empty())
        Kestrix::LogAbort(L"Hint system: Quest '" + Kestrix::FromUtf8(name) + L"' has empty item name !" + where);
    // Runs after the base constructor, so a layer set there is kept.
    if (highlightLayer.empty()) highlightLayer = dropZone;
}

ApplyInventoryItemQuest::~ApplyInventoryItemQuest() = default;

void ApplyInventoryItemQuest::GetHint(HintResult& result) const {
    result.highlight_layer = highlightLayer;
    result.highlight_inventory_item = inventoryItem;
}

}  // namespace QuestEngine
