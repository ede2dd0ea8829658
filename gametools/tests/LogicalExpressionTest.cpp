#include "gametools/LogicalExpression.h"

#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "tools/testsupport/engine/HeadlessEngine.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace GameTools;
using Kestrix::MessageError;
using Kestrix::MessageWarning;

namespace {

using Values = std::map<std::string, std::string>;

// What an owner does each frame: bind changed values, then evaluate.
bool Bind(LogicalExpression& expression, const Values& values) {
    for (const auto& operand : expression.GetOperands()) {
        const auto found = values.find(operand->name);
        const std::string value = found == values.end() ? std::string() : found->second;
        if (value != operand->value) {
            operand->value = value;
            expression.dirty = true;
        }
    }
    return expression.Evaluate();
}

}  // namespace

TEST(LogicalExpressionTest, ConditionsReduceToOneTruthValue) {
    struct Case {
        std::string text;
        Values values;
        bool expected;
        int32_t logKind;  // -1: nothing logged
        std::wstring logText;
    };
    const std::vector<Case> cases = {
        {"a=b", {{"a", "x"}, {"b", "x"}}, true, -1, L""},
        {"a!=b", {{"a", "x"}, {"b", "x"}}, false, -1, L""},
        {"a!=b", {{"a", "x"}, {"b", "y"}}, true, -1, L""},
        {"a='x'", {{"a", "x"}}, true, -1, L""},
        {"a='x'", {{"a", "y"}}, false, -1, L""},
        {" a = 'x' ", {{"a", "x"}}, true, -1, L""},
        {"a='X'", {{"a", "x"}}, false, -1, L""},  // exact bytes, case counts
        {"a=''", {{"a", ""}}, true, -1, L""},
        {"a='xy", {{"a", "x"}}, true, -1, L""},  // the closing character is dropped whatever it is
        {"'x'=a", {{"a", "x"}}, true, -1, L""},
        // 1|0^0: and before or within one pass.
        {"a=b|c=d^e=f", {{"a", "1"}, {"b", "1"}, {"c", "1"}, {"d", "0"}, {"e", "0"}, {"f", "1"}}, true, -1, L""},
        // !(1) needs a second pass once the parentheses are gone.
        {"!(a=b)", {{"a", "x"}, {"b", "x"}}, false, -1, L""},
        {"!(a=b)", {{"a", "x"}, {"b", "y"}}, true, -1, L""},
        {"a=b^!(c='1'|d!='q')", {{"a", "k"}, {"b", "k"}, {"c", "0"}, {"d", "q"}}, true, -1, L""},
        {"(a='1'|b='1')^(c='1'|d='1')", {{"a", "0"}, {"b", "1"}, {"c", "0"}, {"d", "0"}}, false, -1, L""},
        // A leading "!" before a comparison turns its "=" into "!=".
        {"!a='x'", {{"a", "x"}}, false, -1, L""},
        {"a", {{"a", "1"}}, false, -1, L""},
        {"", {}, false, -1, L""},
        {"=b", {{"b", "x"}}, false, MessageWarning, L"logical expression error"},
        {"a=", {{"a", "x"}}, false, MessageWarning, L"logical expression error"},
        {"(a=b", {{"a", "x"}, {"b", "x"}}, false, MessageError, L"Error in expression: (a=b"},
        {"a=b)", {{"a", "x"}, {"b", "x"}}, false, MessageError, L"Error in expression: a=b)"},
        {"a=bc=d", {}, false, MessageError, L"Error in expression: a=bc=d"},
        {"a=b^", {}, false, MessageError, L"Error in expression: a=b^"},
        // A term holds at most 255 characters, quotes included.
        {"a='" + std::string(253, 'x') + "'", {{"a", std::string(253, 'x')}}, true, -1, L""},
        {"a='" + std::string(254, 'x') + "'", {{"a", std::string(254, 'x')}}, false, MessageError,
         L"Term too long in expression: a='xxx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        TestSupport::HeadlessEngine engine;
        LogicalExpression expression(c.text);
        EXPECT_EQ(expression.GetText(), c.text);
        EXPECT_EQ(Bind(expression, c.values), c.expected);
        EXPECT_FALSE(expression.dirty);
        if (c.logKind < 0) {
            EXPECT_EQ(engine.Count(MessageWarning) + engine.Count(MessageError), 0u);
        } else {
            EXPECT_EQ(engine.Count(c.logKind), 1u);
            EXPECT_TRUE(engine.Logged(c.logKind, c.logText));
        }
    }
}

TEST(LogicalExpressionTest, TokensKeepTheOrderOfTheText) {
    LogicalExpression expression("x != 'y' | (z=w^x=\t)");
    const auto& tokens = expression.GetTokens();
    const auto& operands = expression.GetOperands();
    // Operand tokens are written as their operand's name in brackets.
    std::vector<std::string> seen;
    for (const auto& token : tokens) seen.push_back(token->operand ? "[" + token->operand->name + "]" : token->text);
    EXPECT_EQ(seen, (std::vector<std::string>{"[x]", "!=", "y", "|", "(", "[z]", "=", "[w]", "^", "[x]", "=", "[\t]",
                                              ")"}));

    // Each occurrence has its own record; the index names the last one.
    ASSERT_EQ(operands.size(), 5u);
    EXPECT_EQ(operands[0]->name, "x");
    EXPECT_EQ(operands[3]->name, "x");
    EXPECT_EQ(operands[4]->name, "\t");
    EXPECT_EQ(expression.GetOperandIndex(), (std::map<std::string, int32_t>{{"x", 3}, {"z", 1}, {"w", 2}, {"\t", 4}}));
    EXPECT_EQ(tokens[0]->operand, operands[0].get());
    EXPECT_EQ(tokens[9]->operand, operands[3].get());
}

TEST(LogicalExpressionTest, ResultIsCachedUntilTheOwnerMarksAChange) {
    TestSupport::HeadlessEngine engine;
    LogicalExpression expression("a='on'");
    EXPECT_TRUE(Bind(expression, {{"a", "on"}}));

    // A value changed behind the owner's back is not seen.
    expression.GetOperands()[0]->value = "off";
    EXPECT_TRUE(expression.Evaluate());
    expression.dirty = true;
    EXPECT_FALSE(expression.Evaluate());
    EXPECT_TRUE(Bind(expression, {{"a", "on"}}));

    // A broken condition keeps its previous result and is reported once per
    // change, not on every frame's evaluation.
    LogicalExpression broken("(a='on'");
    for (int frame = 0; frame < 5; ++frame) EXPECT_FALSE(Bind(broken, {{"a", "on"}}));
    EXPECT_EQ(engine.Count(MessageError), 1u);
    EXPECT_FALSE(Bind(broken, {{"a", "off"}}));
    EXPECT_EQ(engine.Count(MessageError), 2u);
}
