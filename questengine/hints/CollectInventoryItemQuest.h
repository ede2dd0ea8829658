#pragma once
// Done when its inventory item is collected; a graph holds at most one per item.

#include "questengine/hints/QuestItem.h"

#include <string>

namespace QuestEngine {

class CollectInventoryItemQuest : public QuestItem {
public:
    CollectInventoryItemQuest(GameTools::XMLNode<char>* element, const std::string& scene);
    ~CollectInventoryItemQuest() override;

    // Points at the item's own layer unless another is named.
    void GetHint(HintResult& result) const override;
    const std::string& GetInventoryItem() const { return inventoryItem; }

private:
    std::string inventoryItem;
};

}  // namespace QuestEngine
