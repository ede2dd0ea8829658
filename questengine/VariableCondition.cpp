/*
 * Ties logical expressions to scene variables: operand values are looked up by name, then the
 * expression is evaluated.
 */
#include "questengine/VariableCondition.h"

#include "gametools/LogicalExpression.h"
#include "scenetools/managers/SceneVariableManager.h"

namespace QuestEngine {

void BindVariables(GameTools::LogicalExpression& expression, const SceneTools::SceneVariableManager& variables) {
    for (const auto& operand : expression.GetOperands()) {
        const std::string& value = variables.GetVar(operand->name);
        // An unchanged value leaves the dirty flag alone, so only a real difference marks the
        // expression.
        if (value == operand->value) continue;
        operand->value = value;
        expression.dirty = true;
    }
}

bool ConditionHolds(const std::string& condition, const SceneTools::SceneVariableManager& variables) {
    // Returns before an expression is built from empty text.
    if (condition.empty()) return true;
    GameTools::LogicalExpression expression(condition);
    BindVariables(expression, variables);
    return expression.Evaluate();
}

}  // namespace QuestEngine
