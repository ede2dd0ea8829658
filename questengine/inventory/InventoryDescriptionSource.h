#pragma once
// Where the inventory finds the parsed "data\inventory\inventory.xml": the
// game data parses it once and keeps the tree.

#include "gametools/xml/XMLNode.h"

namespace QuestEngine {

class InventoryDescriptionSource {
public:
    virtual ~InventoryDescriptionSource() = default;
    // The root element, one child per item; owned by the source.
    virtual GameTools::XMLNode<char>* GetInventoryDescription() const = 0;
};

}  // namespace QuestEngine
