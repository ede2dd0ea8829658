#pragma once
// Conditions over scene variables: every operand of a condition names a
// variable, and a variable that is not set reads as the empty text.

#include <string>

namespace GameTools {
class LogicalExpression;
}

namespace SceneTools {
class SceneVariableManager;
}

namespace QuestEngine {

// Gives every operand the current value of its variable, marking the
// expression changed when a value differs.
void BindVariables(GameTools::LogicalExpression& expression, const SceneTools::SceneVariableManager& variables);

// The condition's value over the variables; an empty condition holds.
bool ConditionHolds(const std::string& condition, const SceneTools::SceneVariableManager& variables);

}  // namespace QuestEngine
