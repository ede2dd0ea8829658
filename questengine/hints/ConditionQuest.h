#pragma once
// Done while its condition over scene variables holds: the one kind whose
// done flag can fall back to false.

#include "questengine/hints/QuestItem.h"

#include <memory>
#include <string>

namespace GameTools {
class LogicalExpression;
}

namespace SceneTools {
class SceneVariableManager;
}

namespace QuestEngine {

class ConditionQuest : public QuestItem {
public:
    // Aborts when the element names no layer to highlight.
    // `where` ends its faults' texts, naming the file.
    ConditionQuest(GameTools::XMLNode<char>* element, const std::string& scene,
                   SceneTools::SceneVariableManager* variables, const std::wstring& where = std::wstring());
    ~ConditionQuest() override;

    // Reads the variables the condition names and takes its value as done.
    void UpdateCondition();
    const std::string& GetCondition() const { return condition; }
    GameTools::LogicalExpression& GetExpression() const { return *expression; }

private:
    std::string condition;
    std::unique_ptr<GameTools::LogicalExpression> expression;
    SceneTools::SceneVariableManager* variables = nullptr;
};

}  // namespace QuestEngine
