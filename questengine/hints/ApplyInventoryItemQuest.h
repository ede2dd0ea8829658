#pragma once
// Done when its inventory item is applied on its drop zone.

#include "questengine/hints/QuestItem.h"

#include <string>

namespace QuestEngine {

class ApplyInventoryItemQuest : public QuestItem {
public:
    // `where` ends its faults' texts, naming the file.
    ApplyInventoryItemQuest(GameTools::XMLNode<char>* element, const std::string& scene,
                            const std::wstring& where = std::wstring());
    ~ApplyInventoryItemQuest() override;

    // Always names the quest's own item, whatever the element highlights.
    void GetHint(HintResult& result) const override;
    const std::string& GetInventoryItem() const { return inventoryItem; }
    const std::string& GetDropZone() const { return dropZone; }

private:
    std::string inventoryItem;
    std::string dropZone;
};

}  // namespace QuestEngine
