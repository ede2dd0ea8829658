#pragma once
// A condition over named operands: comparisons of operands and quoted
// literals ("=", "!="), combined with "!" (not), "^" (and), "|" (or) and
// parentheses. Blanks are ignored. The owner binds each operand's value text
// and sets `dirty` when one changes; Evaluate then compares and reduces the
// resulting digits to one truth value, which it keeps until the next change.
//
// A condition is data, so its mistakes are logged rather than fatal: a term
// longer than 255 characters leaves an expression that is always false, and
// a condition that cannot be reduced evaluates to its previous result.

#include "gametools/ExpressionOperand.h"
#include "gametools/ExpressionToken.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace GameTools {

class LogicalExpression {
public:
    explicit LogicalExpression(const std::string& text);
    virtual ~LogicalExpression() = default;
    LogicalExpression(const LogicalExpression&) = delete;
    LogicalExpression& operator=(const LogicalExpression&) = delete;

    bool Evaluate();

    const std::string& GetText() const { return text; }
    const std::vector<std::unique_ptr<ExpressionToken>>& GetTokens() const { return tokens; }
    // One record per occurrence, in the order of the text.
    const std::vector<std::unique_ptr<ExpressionOperand>>& GetOperands() const { return operands; }
    // Name to the index of its last occurrence in GetOperands().
    const std::map<std::string, int32_t>& GetOperandIndex() const { return operandIndex; }

    // Set by the owner whenever it changes an operand's value.
    bool dirty = true;

private:
    void EndTerm(const std::string& term, bool atEnd);
    const std::string& SideValue(const ExpressionToken& token) const;

    std::string text;
    std::vector<std::unique_ptr<ExpressionToken>> tokens;
    std::vector<std::unique_ptr<ExpressionOperand>> operands;
    std::map<std::string, int32_t> operandIndex;
    bool result = false;
};

}  // namespace GameTools
