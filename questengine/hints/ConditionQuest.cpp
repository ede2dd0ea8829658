/*
 * A quest whose done flag is recomputed from a logical expression over scene variables. The
 * constructor builds the expression once from the condition's text, and UpdateCondition evaluates
 * it again with fresh operand values.
 */
#include "questengine/hints/ConditionQuest.h"

#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "gametools/LogicalExpression.h"
#include "questengine/VariableCondition.h"

namespace QuestEngine {

ConditionQuest::ConditionQuest(GameTools::XMLNode<char>* element, const std::string& sceneName,
                               SceneTools::SceneVariableManager* variableManager, const std::wstring& where)
    : QuestItem(element, sceneName),
      condition(ReadText(element, "condition")),
      expression(std::make_unique<GameTools::LogicalExpression>(condition)),
      variables(variableManager) {
    if (highlightLayer.empty())
        Kestrix::LogAbort(L"Hint system: Quest '" + Kestrix::FromUtf8(name) + L"' has no layer to highlight!" + where);
}

ConditionQuest::~ConditionQuest() = default;

void ConditionQuest::UpdateCondition() {
    // Without a variable manager the operands keep the values they have, and the expression is
    // still evaluated.
    if (variables) BindVariables(*expression, *variables);
    done = expression->Evaluate();
}

}  // namespace QuestEngine
