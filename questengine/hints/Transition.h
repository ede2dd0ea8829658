#pragma once
// A passage from one location to another: the layer the player clicks, an
// opening condition over quests' done flags, a quest that closes it for
// path collection once done, its length, and whether a hint that points at
// it uses up the hint button's charge.

#include "gametools/xml/XMLNode.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace GameTools {
class LogicalExpression;
}

namespace QuestEngine {

class LocationNode;
class QuestGraph;
class QuestItem;

class Transition {
public:
    // Aborts on a target the locations lack or a condition naming a quest
    // the graph lacks; the abort's text ends with what `where` gives, the
    // passage's place in its file (" (location 'A' of 'data/...')"), asked
    // for only then.
    using Where = std::function<std::wstring()>;
    Transition(const std::map<std::string, std::unique_ptr<LocationNode>>& locations, const QuestGraph& quests,
               GameTools::XMLNode<char>* element, const Where& where = Where());
    virtual ~Transition();
    Transition(const Transition&) = delete;
    Transition& operator=(const Transition&) = delete;

    // Open without a condition; otherwise locked while the condition over
    // the quests' done flags is false.
    bool IsLocked() const;

    const std::string& GetLayer() const { return layer; }
    LocationNode* GetTarget() const { return target; }
    const std::vector<QuestItem*>& GetConditionQuests() const { return conditionQuests; }
    QuestItem* GetDisableQuest() const { return disableQuest; }
    bool IsWasteHint() const { return wasteHint; }
    float GetWeight() const { return weight; }
    // Null when the passage has no condition.
    GameTools::LogicalExpression* GetCondition() const { return condition.get(); }

private:
    void ReadCondition(const std::string& text, const QuestGraph& quests, const Where& where);

    std::string layer;
    LocationNode* target = nullptr;
    std::vector<QuestItem*> conditionQuests;
    QuestItem* disableQuest = nullptr;
    bool wasteHint = false;
    float weight = 0.5f;
    std::unique_ptr<GameTools::LogicalExpression> condition;
};

}  // namespace QuestEngine
