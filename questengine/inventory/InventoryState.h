#pragma once
// The inventory a chapter keeps between levels ("_inventory.ffs"): per kind
// of item its name, the drop zones it has not been used on yet and its count,
// then a value and a flag of the bar. The heads-up display's bar fills it
// when a level ends and reads it when one loads.

#include <cstdint>
#include <string>
#include <vector>

namespace Kestrix {
class FieldArchive;
class FileBinary;
}  // namespace Kestrix

namespace QuestEngine {

struct InventoryState {
    std::string itemName;
    std::vector<std::string> unusedDropZones;
    int32_t count = 0;
};

class InventoryStateList {
public:
    InventoryStateList() = default;
    virtual ~InventoryStateList() = default;
    InventoryStateList(const InventoryStateList&) = default;
    InventoryStateList& operator=(const InventoryStateList&) = default;
    InventoryStateList(InventoryStateList&&) = default;
    InventoryStateList& operator=(InventoryStateList&&) = default;

    // The file's body, no header.
    virtual void Save(Kestrix::FileBinary& file) const;
    // Raises Kestrix::FileError on a short or damaged body; the list is then
    // as it was.
    virtual void Load(Kestrix::FileBinary& file);
    void Sync(Kestrix::FieldArchive& archive);

    std::vector<InventoryState> items;
    int32_t barValue = 0;
    bool barFlag = true;
};

}  // namespace QuestEngine
