/*
 * Reads the attributes the quest kinds share and links a quest to the quests that must come before
 * it. The constructor works from the element alone, while ReadDependency looks parents up in the
 * graph, so the graph must already hold every quest named there. Parents are borrowed pointers,
 * and AreParentsDone reads their done flags afresh on each call.
 */
#include "questengine/hints/QuestItem.h"

#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "gametools/xml/XMLAttributeReaders.h"
#include "questengine/hints/QuestGraph.h"

#include <algorithm>
#include <cstdlib>

namespace QuestEngine {

using Kestrix::FromUtf8;

QuestItem::QuestItem(GameTools::XMLNode<char>* element, const std::string& sceneName)
    : name(element->name), scene(sceneName) {
    GameTools::ReadStringAttribute(element, "highlight_layer", highlightLayer);
    GameTools::ReadStringAttribute(element, "highlight_inventory_item", highlightInventoryItem);
    GameTools::ReadBoolAttribute(element, "inactive_for_current_scene_search", inactiveForCurrentSceneSearch);
    GameTools::ReadBoolAttribute(element, "ignore_for_game_progress", ignoreForGameProgress);
    // A missing attribute keeps the default of 0.5, but text that is no number gives 0, as atof
    // does.
    if (const char* value = element->GetAttribute("priority")) priority = static_cast<float>(std::atof(value));
    std::string glintText = ReadText(element, "glints");
    // Stripped before the split, so that no glint name keeps the removed characters; "a|b" then
    // gives two names.
    Kestrix::StripNonPrintable(glintText);
    Kestrix::SplitString('|', glintText, glints);
}

QuestItem::~QuestItem() = default;

std::string QuestItem::ReadText(GameTools::XMLNode<char>* element, const char* attribute) {
    const char* value = element->GetAttribute(attribute);
    // A std::string cannot be built from a null pointer, so an absent attribute becomes empty
    // text.
    return value ? value : "";
}

void QuestItem::GetHint(HintResult& result) const {
    result.highlight_layer = highlightLayer;
    result.highlight_inventory_item = highlightInventoryItem;
}

void QuestItem::AddParent(QuestItem* parent, const std::wstring& where) {
    if (FindParent(parent->GetName())) {
        Kestrix::LogAbort(L"Hint system: Parent quest '" + FromUtf8(parent->GetName()) + L"' for '" + FromUtf8(name) +
                          L"is already exist!" + where);
    }
    parents.push_back(parent);
}

QuestItem* QuestItem::FindParent(const std::string& parentName) const {
    auto found = std::find_if(parents.begin(), parents.end(),
                              [&](const QuestItem* parent) { return parent->GetName() == parentName; });
    return found == parents.end() ? nullptr : *found;
}

void QuestItem::ReadDependency(const QuestGraph& graph, GameTools::XMLNode<char>* element, const std::wstring& where) {
    GameTools::XMLNode<char>* dependency = element->GetChild("dependency");
    if (!dependency) return;
    for (size_t i = 0; i < dependency->children.size(); ++i) {
        // The child's tag is itself the parent's name; parents keep the order of the file.
        const std::string parentName = dependency->GetChildAt(i)->name;
        QuestItem* parent = graph.FindQuest(parentName);
        if (!parent) {
            Kestrix::LogAbort(L"Hint system: Can't find '" + FromUtf8(parentName) + L"' quest to set dependency for '" +
                              FromUtf8(name) + L"'!" + where);
        }
        AddParent(parent, where);
    }
}

bool QuestItem::AreParentsDone() const {
    // Looks at direct parents only: with A before B before C, C counts as ready once B is done,
    // whatever A's flag says.
    return std::all_of(parents.begin(), parents.end(), [](const QuestItem* parent) { return parent->IsDone(); });
}

}  // namespace QuestEngine
