#pragma once
// A game's configuration or layout file, which it cannot go on without.

#include "gametools/xml/XMLNode.h"

#include <cstdint>
#include <memory>
#include <string>

namespace TheGame {
namespace MiniGameCommon {

// The parsed file; one that is missing or does not parse ends the game
// through the log's abort with the parser's text, an empty one naming it.
std::unique_ptr<GameTools::XMLNode<char>> ReadDataFile(const std::string& fileName);

// An attribute's text as a whole unsigned decimal number up to 2^31 - 1,
// or -1 for a missing text or anything else.
int64_t UnsignedNumber(const char* text);

}  // namespace MiniGameCommon
}  // namespace TheGame
