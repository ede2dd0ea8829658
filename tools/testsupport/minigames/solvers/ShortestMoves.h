#pragma once
// A breadth-first search for the solvers of puzzles with few enough boards
// to visit them all: the moves of a shortest way from a board to a solved one.

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace MiniGameTests {

// `solved(board)` tells a goal; `expand(board, add)` calls `add(move, next)`
// for each move from a board. None when no solved board can be reached.
template <class Board, class Move, class Less = std::less<Board>, class Solved, class Expand>
std::optional<std::vector<Move>> ShortestMoves(const Board& start, Solved solved, Expand expand, Less less = Less()) {
    // Each board reached, with the board and the move it was reached by.
    std::map<Board, std::pair<Board, std::optional<Move>>, Less> came(less);
    std::deque<Board> open{start};
    came.emplace(start, std::make_pair(start, std::optional<Move>()));
    while (!open.empty()) {
        const Board board = open.front();
        open.pop_front();
        if (solved(board)) {
            std::vector<Move> moves;
            for (const Board* at = &board; came.at(*at).second; at = &came.at(*at).first)
                moves.push_back(*came.at(*at).second);
            std::reverse(moves.begin(), moves.end());
            return moves;
        }
        expand(board, [&](const Move& move, const Board& next) {
            if (came.emplace(next, std::make_pair(board, std::optional<Move>(move))).second) open.push_back(next);
        });
    }
    return std::nullopt;
}

}  // namespace MiniGameTests
