/*
 * Reads the level XML into cells and lamp indices, turning the file's rows, counted from the top,
 * into the board's, counted from the bottom. Values are checked as they are read, and a bad one
 * goes to Refuse, which aborts with the file's path. The numbers of n levels must be distinct and
 * within 1 to n, so together they leave no gap.
 */
#include "game/minigames/circuitminigame/LevelFile.h"

#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "gametools/xml/XMLNode.h"
#include "gametools/xml/XMLParser.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace TheGame {
namespace CircuitMinigame {

namespace {


// An unsigned decimal attribute, 0 when missing; -1 for anything else, which no range takes.
int64_t Number(GameTools::XMLNode<char>* node, const char* name) {
    const char* text = node->GetAttribute(name);
    if (!text) return 0;
    // strtoull would take signs and leading blanks, so the text is checked first; "-1" and an
    // empty text both give -1.
    if (!*text || std::any_of(text, text + std::char_traits<char>::length(text),
                              [](char c) { return c < '0' || c > '9'; }))
        return -1;
    const unsigned long long value = std::strtoull(text, nullptr, 10);
    // A number too large for strtoull comes back as its largest value and fails here too, so the
    // later casts to int32_t lose nothing.
    return value > 0x7fffffffULL ? -1 : int64_t(value);
}

bool Within(int64_t value, int64_t low, int64_t high) { return value >= low && value <= high; }

}  // namespace

LevelFile::LevelFile(const std::string& file) : path(file) {
    GameTools::XMLNode<char>* parsed = nullptr;
    GameTools::XMLParser().ParseFile(path, parsed);
    std::unique_ptr<GameTools::XMLNode<char>> root(parsed);
    if (!root) Refuse(L"it holds no levels");
    for (size_t i = 0; i < root->children.size(); ++i) {
        GameTools::XMLNode<char>* element = root->GetChildAt(i);
        Level level;
        const int64_t number = Number(element, "level");
        if (!Within(number, 1, int64_t(root->children.size())))
            Refuse(L"level " + std::to_wstring(number) + L" is not numbered 1 to " +
                   std::to_wstring(root->children.size()));
        level.number = int32_t(number);
        for (size_t j = 0; j < element->children.size(); ++j) {
            GameTools::XMLNode<char>* child = element->GetChildAt(j);
            const int64_t x = Number(child, "x");
            const int64_t y = Number(child, "y");
            const std::wstring where = L"level " + std::to_wstring(number) + L": '" + Kestrix::ToWide(child->name) +
                                       L"' at x " + std::to_wstring(x) + L", y " + std::to_wstring(y);
            // Only the first letter counts: 'vertical' reads like 'v', and a name starting with
            // another letter is passed over.
            switch (child->name[0]) {
                case 'c': {
                    const int64_t count = Number(child, "number");
                    if (!Within(x, 1, 5) || !Within(y, 1, 5) || count < 0) Refuse(where + L" lies off the board");
                    if (level.cells.size() == kMaxCells) Refuse(where + L" is a cell too many");
                    // x 2, y 4 becomes m 1, u 1.
                    level.cells.push_back({int32_t(x - 1), int32_t(5 - y), int32_t(count)});
                    break;
                }
                case 'h':
                    if (!Within(x, 1, 5) || !Within(y, 0, 5)) Refuse(where + L" lies off the board");
                    // y 0 is the board's top edge: x 1 there gives lamp 55, while x 2, y 4 gives
                    // 12, the lamp below cell (1, 1).
                    level.solution.push_back(int32_t(54 + x - 11 * y));
                    break;
                case 'v':
                    if (!Within(x, 1, 6) || !Within(y, 1, 5)) Refuse(where + L" lies off the board");
                    // x 2, y 4 gives lamp 17, left of cell (1, 1).
                    level.solution.push_back(int32_t(59 + x - 11 * y));
                    break;
                default: break;
            }
        }
        if (Find(level.number)) Refuse(L"level " + std::to_wstring(number) + L" is there twice");
        levels.push_back(std::move(level));
    }
}

const Level* LevelFile::Find(int32_t number) const {
    for (const Level& level : levels)
        if (level.number == number) return &level;
    return nullptr;
}

void LevelFile::Refuse(const std::wstring& what) const {
    Kestrix::LogAbort(L"Circuit level file '" + Kestrix::ToWide(path) + L"': " + what + L"!");
}

}  // namespace CircuitMinigame
}  // namespace TheGame
