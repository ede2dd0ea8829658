/*
 * Reads one item's description from its XML element, then answers questions about its pictures and
 * drop zones. Apart from the used marks on the drop zones and the flag summing them up, nothing
 * changes after construction. MarkDropZoneUsed and SetRemainingDropZones change those marks and
 * both recompute the flag, while GetRemainingDropZones yields the list that SetRemainingDropZones
 * takes back.
 */
#include "questengine/inventory/InventoryItemInfo.h"

#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "gametools/xml/XMLAttributeReaders.h"
#include "guitools/GUITextTool.h"
#include "questengine/VariableCondition.h"

#include <algorithm>
#include <cstdlib>

namespace QuestEngine {

using GameTools::XMLNode;

namespace {

// A missing attribute leaves the value as it was, so the defaults in the class stand. Text that is
// not a number reads as 0.
void ReadFloat(XMLNode<char>* element, const char* attribute, float& value) {
    if (const char* text = element->GetAttribute(attribute)) value = static_cast<float>(std::atof(text));
}

std::string Text(XMLNode<char>* element, const char* attribute) {
    const char* value = element->GetAttribute(attribute);
    return value ? value : "";
}

}  // namespace

InventoryItemInfo::InventoryItemInfo(GUITools::GUITextTool* textTool, XMLNode<char>* element) : name(element->name) {
    XMLNode<char>* partList = element->GetChild("parts");
    // The maximum count is the number of listed parts; an item without a part list keeps 1.
    if (partList) maximumCount = static_cast<uint32_t>(partList->children.size());
    shader = Text(element, "shader");
    ReadFloat(element, "icon_animation_speed", iconAnimationSpeed);
    // The big picture's name is derived, not read: a shader "items/key" gives "items/key_big".
    bigShader = shader + "_big";
    ReadFloat(element, "big_item_animation_speed", bigItemAnimationSpeed);
    GameTools::ReadStringAttribute(element, "model", model);
    GameTools::ReadVector2Attribute(element, "offset_point", offsetPoint);
    GameTools::ReadStringAttribute(element, "sound", sound);
    // The default text id is built from the item's name, "gameplay/inventory_items/key" for "key",
    // before the "text" attribute is read into it. Without a text tool the display name stays
    // empty.
    std::string textId = kTextPrefix + name;
    GameTools::ReadStringAttribute(element, "text", textId);
    if (textTool) displayName = textTool->GetText(textId);

    // Entries are kept in file order and a zone name may occur more than once.
    if (XMLNode<char>* zones = element->GetChild("drop_zones")) {
        for (size_t i = 0; i < zones->children.size(); ++i) {
            XMLNode<char>* zone = zones->GetChildAt(i);
            DropZoneEntry entry;
            entry.zoneName = zone->name;
            GameTools::ReadBoolAttribute(zone, "animated_application", entry.animatedApplication);
            entry.sound = Text(zone, "sound");
            entry.condition = Text(zone, "condition");
            dropZones.push_back(entry);
        }
    }
    for (size_t i = 0; partList && i < partList->children.size(); ++i) {
        XMLNode<char>* part = partList->GetChildAt(i);
        // When two parts share a name, emplace keeps the first one's shader, though both were
        // counted in the maximum.
        parts.emplace(part->name, Text(part, "shader"));
    }
    XMLNode<char>* icons = element->GetChild("icon");
    XMLNode<char>* conditionIcons = element->GetChild("icon_by_condition");
    if (icons && conditionIcons) {
        Kestrix::LogAbort(L"Item '" + Kestrix::FromUtf8(name) +
                          L"' in inventory.xml contains both 'icon' and 'icon_by_condition' nodes!");
    }
    for (size_t i = 0; icons && i < icons->children.size(); ++i) {
        XMLNode<char>* icon = icons->GetChildAt(i);
        const char* count = icon->GetAttribute("count");
        // An icon without a count stands for 1, and the first icon for a given count wins.
        const uint32_t key = count ? static_cast<uint32_t>(std::strtoul(count, nullptr, 10)) : 1u;
        iconsByCount.emplace(key, Text(icon, "shader"));
    }
    for (size_t i = 0; conditionIcons && i < conditionIcons->children.size(); ++i) {
        XMLNode<char>* icon = conditionIcons->GetChildAt(i);
        // The map is sorted by condition text, which sets the order in which GetIconShader tests
        // the conditions, whatever their order in the XML.
        iconsByCondition.emplace(Text(icon, "condition"), Text(icon, "shader"));
    }
}

// Icons by count take precedence: if there are any, conditions are not looked at. The count has to
// match exactly, so with icons for 1 and 3 a count of 2 gives the item's own shader.
std::string InventoryItemInfo::GetIconShader(uint32_t count, const SceneTools::SceneVariableManager& variables) const {
    if (!iconsByCount.empty()) {
        auto found = iconsByCount.find(count);
        return found == iconsByCount.end() ? shader : found->second;
    }
    for (const auto& entry : iconsByCondition)
        if (ConditionHolds(entry.first, variables)) return entry.second;
    return shader;
}

void InventoryItemInfo::MarkDropZoneUsed(const std::string& zone, bool& animated) {
    for (DropZoneEntry& entry : dropZones) {
        if (entry.zoneName != zone) continue;
        entry.used = true;
        animated = entry.animatedApplication;
    }
    UpdateAllDropZonesUsed();
}

// Returns the first entry of that name, so condition and sound come from the first duplicate. The
// pointer stays valid as long as this object, because entries are added only in the constructor.
const DropZoneEntry* InventoryItemInfo::FindDropZone(const std::string& zone) const {
    auto found = std::find_if(dropZones.begin(), dropZones.end(),
                              [&](const DropZoneEntry& entry) { return entry.zoneName == zone; });
    return found == dropZones.end() ? nullptr : &*found;
}

// A zone the item does not list passes, so true does not mean that the item can be used there.
bool InventoryItemInfo::CheckDropZoneCondition(const std::string& zone,
                                               const SceneTools::SceneVariableManager& variables) const {
    const DropZoneEntry* entry = FindDropZone(zone);
    return !entry || ConditionHolds(entry->condition, variables);
}

std::string InventoryItemInfo::GetDropZoneSound(const std::string& zone) const {
    const DropZoneEntry* entry = FindDropZone(zone);
    return entry ? entry->sound : std::string();
}

void InventoryItemInfo::GetRemainingDropZones(std::vector<std::string>& zones) const {
    zones.clear();
    for (const DropZoneEntry& entry : dropZones)
        if (!entry.used) zones.push_back(entry.zoneName);
}

// With zones A, B and C, the list {B} marks A and C used and B unused. An empty list marks every
// entry used, and names the item does not have are ignored.
void InventoryItemInfo::SetRemainingDropZones(const std::vector<std::string>& zones) {
    for (DropZoneEntry& entry : dropZones)
        entry.used = std::find(zones.begin(), zones.end(), entry.zoneName) == zones.end();
    // A restored item whose zones are all used is used up, as it was when saved.
    UpdateAllDropZonesUsed();
}

// all_of holds for an empty list, so an item without drop zones counts as used up once this has
// run; until then the flag is false.
void InventoryItemInfo::UpdateAllDropZonesUsed() {
    allDropZonesUsed =
        std::all_of(dropZones.begin(), dropZones.end(), [](const DropZoneEntry& entry) { return entry.used; });
}

}  // namespace QuestEngine
