/*
 * Builds a passage from its element and answers whether it is locked. The condition's quest names
 * are resolved once, at load, and rewritten into an expression over their done flags; IsLocked
 * then copies the current flags into its operands before evaluating. Locations and quests are
 * borrowed, so both must be filled before a passage is built and must outlive it.
 */
#include "questengine/hints/Transition.h"

#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "gametools/LogicalExpression.h"
#include "gametools/xml/XMLAttributeReaders.h"
#include "questengine/hints/LocationNode.h"
#include "questengine/hints/QuestGraph.h"
#include "questengine/hints/QuestItem.h"

#include <cstdlib>
#include <cstring>

namespace QuestEngine {

using Kestrix::FromUtf8;

namespace {

bool IsSeparator(char c) { return std::strchr("()!|^=", c) != nullptr; }

// Calling an empty std::function throws, so a passage built without a place adds no text.
std::wstring Place(const Transition::Where& where) { return where ? where() : std::wstring(); }

}  // namespace

Transition::Transition(const std::map<std::string, std::unique_ptr<LocationNode>>& locations,
                       const QuestGraph& quests, GameTools::XMLNode<char>* element, const Where& where) {
    GameTools::ReadStringAttribute(element, "layer", layer);
    auto found = locations.find(element->name);
    if (found == locations.end())
        Kestrix::LogAbort(L"Hints: Cannot find '" + FromUtf8(element->name) + L"' location!" + Place(where));
    target = found->second.get();

    if (const char* text = element->GetAttribute("condition")) ReadCondition(text, quests, where);

    GameTools::XMLNode<char>* disable = element->GetChild("disable");
    // Only the first child counts, and a name the graph lacks leaves the pointer null instead of
    // aborting.
    if (disable && !disable->children.empty()) disableQuest = quests.FindQuest(disable->GetChildAt(0)->name);

    GameTools::ReadBoolAttribute(element, "waste_hint", wasteHint);
    if (const char* value = element->GetAttribute("weight")) weight = static_cast<float>(std::atof(value));
}

// Defined here because deleting the expression needs its complete type, which the header only
// declares.
Transition::~Transition() = default;

// Turns "!(a|b)" into "!((a='1')|(b='1'))". Whatever is not a separator belongs to a quest name,
// so a literal written in the condition would be looked up as a quest.
void Transition::ReadCondition(const std::string& text, const QuestGraph& quests, const Where& where) {
    std::string compact = text;
    Kestrix::RemoveAll(compact, " ");
    // A condition with nothing in it leaves the passage open.
    if (compact.empty()) return;

    // Each quest name becomes a comparison of its done flag with '1'.
    std::string rewritten;
    std::string name;
    auto endName = [&]() {
        if (name.empty()) return;
        QuestItem* quest = quests.FindQuest(name);
        if (!quest) {
            Kestrix::LogAbort(L"QuestEngine::Transition constructor.\n No such quest '" + FromUtf8(name) +
                              L"' in quest graph" + Place(where));
        }
        // A repeated name is stored again.
        conditionQuests.push_back(quest);
        rewritten += "(" + name + "='1')";
        name.clear();
    };
    for (char c : compact) {
        if (IsSeparator(c)) {
            endName();
            rewritten += c;
        } else {
            name += c;
        }
    }
    // The last name has no separator after it to end it.
    endName();
    condition = std::make_unique<GameTools::LogicalExpression>(rewritten);
}

bool Transition::IsLocked() const {
    if (!condition) return false;
    // A quest named twice has an operand per occurrence; each gets the flag.
    for (const QuestItem* quest : conditionQuests) {
        const std::string value = quest->IsDone() ? "1" : "0";
        for (const auto& operand : condition->GetOperands()) {
            // Unchanged operands are skipped, so the expression is marked dirty only when a flag
            // differs from the last call.
            if (operand->name != quest->GetName() || operand->value == value) continue;
            operand->value = value;
            condition->dirty = true;
        }
    }
    return !condition->Evaluate();
}

}  // namespace QuestEngine
