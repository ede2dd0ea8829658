/*
 * Collects the objects of one group from XML elements, counts the unfound ones and builds the
 * title for that count. Items are owned by a vector in the order they were added, with a map
 * beside it for lookup by name. The counts read each item's found flag afresh, so code that sets a
 * flag need not notify the group.
 */
#include "questengine/objects/Group.h"

#include "engine/core/StringUtils.h"
#include "gametools/xml/XMLAttributeReaders.h"
#include "guitools/GUITextTool.h"

namespace QuestEngine {

Group::Group(const std::string& groupName, GUITools::GUITextTool* texts, const std::string& scene,
             const Kestrix::Color& defaultTitleColor)
    : name(groupName), defaultColor(defaultTitleColor), sceneName(scene), textTool(texts) {}

Group::~Group() = default;

void Group::AddItemNode(GameTools::XMLNode<char>* element) {
    if (!FindItem(element->name)) {
        auto item = std::make_unique<Item>(element->name);
        GameTools::ReadStringAttribute(element, "layer_full_name", item->layerFullName);
        GameTools::ReadStringAttribute(element, "silhouette_name", item->silhouetteName);
        GameTools::ReadVector2Attribute(element, "hint_position", item->hintPosition);
        // The map's plain pointers stay valid when the vector grows, because only the owning
        // pointers move, not the items.
        itemsByName[item->name] = item.get();
        items.push_back(std::move(item));
    }
    GameTools::ReadStringAttribute(element, "group_font", font);
    if (const char* text = element->GetAttribute("color")) {
        float values[4];
        Kestrix::ParseVector4(text, values);
        color = Kestrix::Color(values[0], values[1], values[2], values[3]);
    }
    GameTools::ReadStringAttribute(element, "revert_color_condition", revertVariable);
    // A child without "layer" names no layer, so it adds nothing.
    for (const auto* entry : element->children) {
        // Paths are appended without a check for duplicates, even when the object itself was
        // already present.
        if (const char* layer = entry->pointer->GetAttribute("layer")) layers.emplace_back(layer);
    }
}

int32_t Group::CountUnfound() const {
    int32_t count = 0;
    for (const auto& item : items)
        if (!item->found) ++count;
    return count;
}

bool Group::HasUnfound() const {
    for (const auto& item : items)
        if (!item->found) return true;
    return false;
}

const std::wstring& Group::GetCounterText() {
    const int32_t unfound = CountUnfound();
    // The cached count starts at -1, which no real count equals, so the first call builds the
    // text.
    if (unfound == cachedCount) return counterText;
    cachedCount = unfound;
    // Group "keys" in scene "attic" with 3 unfound objects looks up
    // gameplay/ho_items/attic/keys/_3. If that text is missing, a group of several objects takes
    // the _1 text and adds " x3".
    const std::string base = "gameplay/ho_items/" + sceneName + "/" + name + "/_";
    const std::string id = base + std::to_string(unfound);
    if (textTool->GetTexts().count(id)) {
        counterText = textTool->GetText(id);
    } else if (items.size() > 1) {
        // With none left the total is shown instead: a finished group of four reads x4, not x0.
        const size_t shown = unfound > 0 ? size_t(unfound) : items.size();
        counterText = textTool->GetText(base + "1") + L" x" + std::to_wstring(shown);
    } else {
        counterText = textTool->GetText(base + "1");
    }
    return counterText;
}

Item* Group::FindItem(const std::string& itemName) const {
    const auto found = itemsByName.find(itemName);
    return found == itemsByName.end() ? nullptr : found->second;
}

}  // namespace QuestEngine
