/*
 * Turns a board layout file into plain tile data, checking everything on the way so that later
 * code can index by face and layer. ReadLayout parses the XML, walks the announced layers and
 * blocks in number order, and lets the small readers fill one tile at a time. Any fault goes
 * through Damaged, which does not return, so a result is handed back only when the whole file has
 * passed.
 */
#include "game/mahjong/MahjongLayout.h"

#include "engine/core/Error.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "game/mahjong/MahjongRules.h"
#include "gametools/xml/XMLNode.h"
#include "gametools/xml/XMLParser.h"

#include <array>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <memory>

namespace TheGame {
namespace Mahjong {

namespace {


[[noreturn]] void Damaged(const std::string& path, const std::string& what) {
    Kestrix::LogAbort(L"Mahjong layout '" + Kestrix::FromUtf8(path) + L"': " + Kestrix::FromUtf8(what));
}

// A count that is plain decimal digits; a missing attribute counts 0.
int64_t ReadCount(const std::string& path, GameTools::XMLNode<char>* node, const char* name, int64_t limit) {
    const char* text = node->GetAttribute(name);
    if (!text) return 0;
    const std::string value(text);
    // Only digits are let through, so signs and blanks are refused. Nine of them give at most
    // 999999999, which strtoll can hold, so the limit test below needs no overflow check.
    if (value.empty() || value.size() > 9 || value.find_first_not_of("0123456789") != std::string::npos)
        Damaged(path, std::string("'") + name + "' is not a count: '" + value + "'");
    const int64_t count = std::strtoll(value.c_str(), nullptr, 10);
    if (count > limit) Damaged(path, std::string("'") + name + "' is above " + std::to_string(limit));
    return count;
}

// Letters count as part of a token so that "3a" stays whole and is refused later, not read as 3.
// The cast is needed because isalnum is undefined for negative char values.
bool IsTokenCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
}

// An integer within -64..64; anything else is a damaged layout.
bool ReadOffset(const std::string& token, int32_t& value) {
    // strtol sets errno on overflow but does not reset it, so an old value would refuse a good
    // number. The end test refuses tokens read only in part, such as "12.5".
    errno = 0;
    char* end = nullptr;
    const long number = std::strtol(token.c_str(), &end, 10);
    if (errno != 0 || end != token.c_str() + token.size() || number < -kMaxOffset || number > kMaxOffset)
        return false;
    value = static_cast<int32_t>(number);
    return true;
}

// Any other character separates tokens, so "(12, -4)" gives 12 and -4. Tokens after the second are
// ignored. A missing attribute is read as empty text, gives no tokens and is reported as damaged.
void ReadPosition(const std::string& path, GameTools::XMLNode<char>* block, const std::string& element,
                  TileData& tile) {
    const char* text = block->GetAttribute("position");
    std::vector<std::string> tokens;
    std::string token;
    for (const char* c = text ? text : ""; ; ++c) {
        if (*c != '\0' && IsTokenCharacter(*c)) {
            token += *c;
            continue;
        }
        if (!token.empty()) tokens.push_back(token);
        token.clear();
        // The end is tested only after the push above, or a number that closes the text would be
        // lost.
        if (*c == '\0') break;
    }
    if (tokens.size() < 2 || !ReadOffset(tokens[0], tile.px) || !ReadOffset(tokens[1], tile.py))
        Damaged(path, element + " has no position of two integers within -64..64");
}

void ReadType(const std::string& path, GameTools::XMLNode<char>* block, const std::string& element, TileData& tile) {
    const char* text = block->GetAttribute("type");
    const std::string value = text ? text : "";
    char* end = nullptr;
    const long type = std::strtol(value.c_str(), &end, 10);
    // Empty text needs its own test, since strtol would return 0 with end at the terminator and
    // pass as face 0. A number too large is clamped by strtol and fails the range test.
    if (value.empty() || *end != '\0' || type < 0 || type >= kFaceCount)
        Damaged(path, element + " has the type '" + value + "', not one of 0..19");
    tile.type = static_cast<int32_t>(type);
    tile.previousType = tile.type;
}

}  // namespace

std::vector<std::vector<TileData>> ReadLayout(const std::string& path) {
    GameTools::XMLNode<char>* parsed = nullptr;
    try {
        GameTools::XMLParser parser;
        parser.ParseFile(path, parsed);
    } catch (const Kestrix::Error& e) {
        Kestrix::LogAbort(e.GetMessage());
    }
    const std::unique_ptr<GameTools::XMLNode<char>> root(parsed);
    if (!root) Damaged(path, "no root element");
    // Without a "layers" attribute the count is 0 and the result is an empty board, not an error.
    const int64_t layerCount = ReadCount(path, root.get(), "layers", kMaxLayers);
    std::vector<std::vector<TileData>> layers(static_cast<size_t>(layerCount));
    std::array<int32_t, kFaceCount> faces{};
    int64_t tiles = 0;
    for (int32_t g = 0; g < layerCount; ++g) {
        const std::string layerName = "layer_" + std::to_string(g);
        GameTools::XMLNode<char>* layer = root->GetChild(layerName.c_str());
        if (!layer) Damaged(path, "the element '" + layerName + "' is missing");
        const int64_t blocks = ReadCount(path, layer, "blocks", kMaxTiles);
        tiles += blocks;
        // Each layer alone may announce up to kMaxTiles, so the sum is tested too, before the
        // layer's blocks are read.
        if (tiles > kMaxTiles) Damaged(path, "more than 288 tiles");
        for (int32_t k = 0; k < blocks; ++k) {
            const std::string blockName = "block_" + std::to_string(k);
            GameTools::XMLNode<char>* block = layer->GetChild(blockName.c_str());
            const std::string element = layerName + "/" + blockName;
            if (!block) Damaged(path, "the element '" + element + "' is missing");
            TileData tile;
            tile.layer = g;
            tile.blockIndex = k;
            ReadPosition(path, block, element, tile);
            ReadType(path, block, element, tile);
            ++faces[tile.type];
            layers[g].push_back(tile);
        }
    }
    // Tiles leave the board in pairs of one face, and Deal halves these counts, so an odd face
    // could not be dealt out.
    for (int32_t type = 0; type < kFaceCount; ++type) {
        if (faces[type] % 2 != 0)
            Damaged(path, "the face " + std::to_string(type) + " occurs " + std::to_string(faces[type]) + " times");
    }
    return layers;
}

}  // namespace Mahjong
}  // namespace TheGame
