#pragma once
// A data file the quest engine cannot go on without: a file that cannot be
// opened, read or parsed ends the program with the file error's text.

#include "gametools/xml/XMLNode.h"

#include <memory>
#include <string>

namespace QuestEngine {

// The tree of the file (null for a document without an element).
std::unique_ptr<GameTools::XMLNode<char>> ParseRequiredDataFile(const std::string& path);

}  // namespace QuestEngine
