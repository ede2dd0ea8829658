/*
 * Loads and parses the file in the constructor and sends failures it detects to LogAbort, so a
 * finished object holds a root element and Root can dereference it unchecked.
 */
#include "game/minigames/common/ConfigFile.h"

#include "engine/core/Error.h"
#include "engine/core/MessageManager.h"
#include "engine/core/PathUtils.h"
#include "engine/core/StringUtils.h"
#include "gametools/xml/XMLParser.h"

namespace TheGame {
namespace MiniGameCommon {

ConfigFile::ConfigFile(const std::string& gameName, const char* fileName, const char* attribute) : game(gameName) {
    // Tested before the path is assigned, since a std::string cannot be made from a null pointer.
    if (!fileName)
        Kestrix::LogAbort(L"Mini game '" + Kestrix::ToWide(game) + L"' names no config file ('" +
                          Kestrix::ToWide(attribute) + L"')");
    path = fileName;
    GameTools::XMLNode<char>* parsed = nullptr;
    try {
        GameTools::XMLParser().ParseFile(path, parsed);
    } catch (const Kestrix::FileError& error) {
        Kestrix::LogAbort(error.GetMessage());
    }
    // Takes ownership of the raw tree the parser handed out; Fail already needs the path set
    // above.
    root.reset(parsed);
    if (!root) Fail("it holds no element");
}

void ConfigFile::Fail(const std::string& what) const {
    Kestrix::LogAbort(L"Config file '" + Kestrix::ShownPath(path) + L"' of mini game '" + Kestrix::ToWide(game) +
                      L"': " + Kestrix::ToWide(what));
}

}  // namespace MiniGameCommon
}  // namespace TheGame
