/*
 * Reads required XML files and turns attribute text into numbers, with -1 marking bad text.
 */
#include "game/minigames/common/DataFile.h"

#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "questengine/RequiredDataFile.h"

#include <cctype>
#include <cstdlib>

namespace TheGame {
namespace MiniGameCommon {

std::unique_ptr<GameTools::XMLNode<char>> ReadDataFile(const std::string& fileName) {
    std::unique_ptr<GameTools::XMLNode<char>> root = QuestEngine::ParseRequiredDataFile(fileName);
    if (!root) Kestrix::LogAbort(L"Data file '" + Kestrix::ToWide(fileName) + L"' is empty");
    return root;
}

int64_t UnsignedNumber(const char* text) {
    // Requiring a digit first shuts out the signs and leading spaces strtoull would accept.
    if (!text || !std::isdigit(static_cast<unsigned char>(*text))) return -1;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text, &end, 10);
    // Trailing text such as "12a" gives -1; on overflow strtoull returns its largest value, which
    // fails the limit too.
    return *end || value > 0x7FFFFFFFull ? -1 : int64_t(value);
}

}  // namespace MiniGameCommon
}  // namespace TheGame
