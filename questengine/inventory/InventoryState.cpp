#include "questengine/inventory/InventoryState.h"

#include "engine/core/FileFields.h"

#include <utility>

namespace QuestEngine {

namespace {

// An entry's smallest form: an empty name's length byte, no zones, the count.
constexpr uint64_t kMinEntry = 1 + 4 + 4;
// A name's length byte alone.
constexpr uint64_t kMinName = 1;

}  // namespace

void InventoryStateList::Save(Kestrix::FileBinary& file) const { Kestrix::SaveFields(*this, file); }

void InventoryStateList::Load(Kestrix::FileBinary& file) {
    InventoryStateList read;
    Kestrix::LoadFields(read, file);
    *this = std::move(read);
}

void InventoryStateList::Sync(Kestrix::FieldArchive& archive) {
    archive.List(items, kMinEntry, L"inventory item", [&archive](InventoryState& item) {
        archive.ShortString(item.itemName);
        archive.List(item.unusedDropZones, kMinName, L"drop zone",
                     [&archive](std::string& zone) { archive.ShortString(zone); });
        archive.Field(item.count);
    });
    archive.Field(barValue);
    archive.Field(barFlag);
}

}  // namespace QuestEngine
