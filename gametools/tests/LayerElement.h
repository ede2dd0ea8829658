/*
 * Turns XML text held in memory into a node tree by presenting its bytes as a binary file, reading
 * that as ANSI text and parsing it.
 */
#pragma once
// A layer element parsed from XML text held in memory, for sprite tests.

#include "engine/core/FileBinary.h"
#include "engine/core/FileTextual.h"
#include "gametools/xml/XMLNode.h"
#include "gametools/xml/XMLParser.h"

#include <memory>
#include <string>

namespace SpriteTests {

inline std::unique_ptr<GameTools::XMLNode<char>> Element(const std::string& text) {
    auto binary = std::make_unique<Kestrix::FileBinary>("layer.xml", 2097152, static_cast<uint32_t>(text.size()),
                                                        reinterpret_cast<const uint8_t*>(text.data()), false);
    Kestrix::FileTextual file(std::move(binary), Kestrix::TextRead, Kestrix::EncodingAnsi);
    // The parser hands back the root through this pointer; the returned unique_ptr then owns it.
    GameTools::XMLNode<char>* root = nullptr;
    GameTools::XMLParser parser;
    parser.Parse(file, root);
    return std::unique_ptr<GameTools::XMLNode<char>>(root);
}

}  // namespace SpriteTests
