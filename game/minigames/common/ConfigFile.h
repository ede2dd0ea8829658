#pragma once
// The configuration file a puzzle reads its board from. A game cannot go on
// without its board, so every problem ends the program naming the file.

#include "gametools/xml/XMLNode.h"

#include <memory>
#include <string>

namespace TheGame {
namespace MiniGameCommon {

class ConfigFile {
public:
    // `fileName` is the path the level file gives, null when it gives none
    // (`attribute` names what it lacks). Aborts when the file cannot be read
    // or holds no element.
    ConfigFile(const std::string& game, const char* fileName, const char* attribute);

    // Aborts naming the file, the game and `what` is wrong.
    [[noreturn]] void Fail(const std::string& what) const;

    GameTools::XMLNode<char>& Root() const { return *root; }

private:
    std::string game;
    std::string path;
    std::unique_ptr<GameTools::XMLNode<char>> root;
};

}  // namespace MiniGameCommon
}  // namespace TheGame
