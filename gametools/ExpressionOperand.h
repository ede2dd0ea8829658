#pragma once
// One occurrence of a named operand in a condition, with the value text its
// owner last bound to it.

#include <string>

namespace GameTools {

struct ExpressionOperand {
    std::string name;
    std::string value;
};

}  // namespace GameTools
