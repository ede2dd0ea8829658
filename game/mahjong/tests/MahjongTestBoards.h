#pragma once
// Layout texts for the mahjong tests: per layer a list of (px, py, type).

#include <string>
#include <tuple>
#include <vector>

namespace MahjongTests {

using Block = std::tuple<int, int, int>;
using Board = std::vector<std::vector<Block>>;

inline std::string LayoutText(const Board& board) {
    std::string text = "<layout layers='" + std::to_string(board.size()) + "'>";
    for (size_t g = 0; g < board.size(); ++g) {
        text += "<layer_" + std::to_string(g) + " blocks='" + std::to_string(board[g].size()) + "'>";
        for (size_t k = 0; k < board[g].size(); ++k) {
            const auto& [px, py, type] = board[g][k];
            text += "<block_" + std::to_string(k) + " position='" + std::to_string(px) + ", " + std::to_string(py) +
                    "' type='" + std::to_string(type) + "'/>";
        }
        text += "</layer_" + std::to_string(g) + ">";
    }
    return text + "</layout>";
}

// A flat 8 x 4 board of 32 tiles, faces 0..15 twice each, plus a second
// layer of 8 tiles over its middle: 40 tiles, 20 pairs.
inline Board PlainBoard() {
    Board board(2);
    int face = 0;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 8; ++column) board[0].emplace_back(column * 2, row * 2, (face++ / 2) % 16);
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 4; ++column) board[1].emplace_back(column * 2 + 5, row * 2 + 2, 16 + column);
    return board;
}

// A board of 144 tiles (72 pairs) on two layers, faces given out by pairs.
inline Board LargeBoard() {
    Board board(2);
    int tile = 0;
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 12; ++column) board[0].emplace_back(column * 2, row * 2, (tile++ / 2) % 20);
    for (int row = 0; row < 6; ++row)
        for (int column = 0; column < 8; ++column) board[1].emplace_back(column * 2 + 5, row * 2 + 3, (tile++ / 2) % 20);
    return board;
}

}  // namespace MahjongTests
