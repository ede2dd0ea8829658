#include "gametools/LogicalExpression.h"

#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"

#include <cstdlib>
#include <cstring>
#include <iterator>

namespace GameTools {

namespace {

// Terms were collected in a 256-byte buffer; longer ones are refused.
constexpr size_t kMaxTermLength = 255;

struct Rule {
    const char* pattern;
    const char* replacement;
};

// Negation first, then and, then or, then parentheses around one digit; the
// next pass picks up what the parentheses released.
constexpr Rule kRules[] = {
    {"!0", "1"},  {"!1", "0"},  {"0^0", "0"}, {"0^1", "0"}, {"1^0", "0"}, {"1^1", "1"},
    {"0|0", "0"}, {"1|0", "1"}, {"0|1", "1"}, {"1|1", "1"}, {"(1)", "1"}, {"(0)", "0"},
};

bool IsOperator(char c) { return c != '\0' && std::strchr("()!^|=", c) != nullptr; }

}  // namespace

LogicalExpression::LogicalExpression(const std::string& conditionText) : text(conditionText) {
    std::string copy = text;
    Kestrix::RemoveAll(copy, " ");

    std::string term;
    for (size_t i = 0; i < copy.size(); ++i) {
        const char c = copy[i];
        if (IsOperator(c)) {
            if (c == '=' && !tokens.empty() && tokens.back()->text == "!") {
                tokens.back()->text = "!=";
            } else {
                tokens.push_back(std::make_unique<ExpressionToken>());
                tokens.back()->text = std::string(1, c);
            }
            if (!term.empty()) EndTerm(term, false);
            term.clear();
            continue;
        }
        if (term.size() == kMaxTermLength) {
            Kestrix::LogError(L"Term too long in expression: " + Kestrix::ToWide(text));
            tokens.clear();
            operands.clear();
            operandIndex.clear();
            return;
        }
        term += c;
        if (i + 1 == copy.size()) EndTerm(term, true);
    }
}

void LogicalExpression::EndTerm(const std::string& term, bool atEnd) {
    auto token = std::make_unique<ExpressionToken>();
    if (term[0] == '\'' && term.size() >= 2) {
        // The last character is dropped whatever it is.
        token->text = term.substr(1, term.size() - 2);
    } else {
        operands.push_back(std::make_unique<ExpressionOperand>());
        operands.back()->name = term;
        operandIndex[term] = static_cast<int32_t>(operands.size() - 1);
        token->operand = operands.back().get();
    }
    // A term ended by an operator goes before that operator's token.
    tokens.insert(atEnd ? tokens.end() : std::prev(tokens.end()), std::move(token));
}

const std::string& LogicalExpression::SideValue(const ExpressionToken& token) const {
    return token.operand ? token.operand->value : token.text;
}

bool LogicalExpression::Evaluate() {
    if (!dirty) return result;

    std::string reduced;
    for (size_t k = 0; k < tokens.size(); ++k) {
        const std::string& tokenText = tokens[k]->text;
        if (tokenText == "(" || tokenText == ")" || tokenText == "!" || tokenText == "|" || tokenText == "^") {
            reduced += tokenText;
        } else if (tokenText == "=" || tokenText == "!=") {
            if (k > 0 && k + 1 < tokens.size()) {
                const bool equal = SideValue(*tokens[k - 1]) == SideValue(*tokens[k + 1]);
                reduced += Kestrix::BoolToString(tokenText == "=" ? equal : !equal);
            } else {
                reduced += "0";
                Kestrix::LogWarning(L"logical expression error");
            }
            ++k;  // the right-hand side is consumed
        }
    }

    while (reduced.size() > 1) {
        bool changed = false;
        for (const Rule& rule : kRules) {
            for (;;) {
                int32_t count = 0;
                Kestrix::ReplaceAll(reduced, rule.pattern, rule.replacement, &count);
                if (count == 0) break;
                changed = true;
            }
        }
        if (!changed && reduced.size() > 1) {
            // A broken condition in the data must not end the game. Keeping the
            // previous result and clearing `dirty` reports it once per change
            // of a value instead of every frame.
            Kestrix::LogError(L"Error in expression: " + Kestrix::ToWide(text));
            dirty = false;
            return result;
        }
    }

    result = std::strtol(reduced.c_str(), nullptr, 10) != 0;
    dirty = false;
    return result;
}

}  // namespace GameTools
