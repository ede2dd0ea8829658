/*
 * Turns a data file into an owned XML tree, ending the program through LogAbort when the parser
 * throws a file error.
 */
#include "questengine/RequiredDataFile.h"

#include "engine/core/Error.h"
#include "engine/core/MessageManager.h"
#include "gametools/xml/XMLParser.h"

namespace QuestEngine {

std::unique_ptr<GameTools::XMLNode<char>> ParseRequiredDataFile(const std::string& path) {
    GameTools::XMLNode<char>* parsed = nullptr;
    try {
        GameTools::XMLParser().ParseFile(path, parsed);
    } catch (const Kestrix::FileError& error) {
        Kestrix::LogAbort(error.GetMessage());
    }
    // Still null if the parser left it unset, so callers check before use.
    return std::unique_ptr<GameTools::XMLNode<char>>(parsed);
}

}  // namespace QuestEngine
