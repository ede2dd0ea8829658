#pragma once
// One token of a condition: an operator ("(", ")", "!", "^", "|", "=", "!="),
// a literal (its text without the quotes) or an operand (empty text).

#include <string>

namespace GameTools {

struct ExpressionOperand;

struct ExpressionToken {
    std::string text;
    // Owned by the expression; null unless this is an operand token.
    ExpressionOperand* operand = nullptr;
};

}  // namespace GameTools
