// The galley map: chips stopped between points are first sent back onto
// their points; then a breadth-first search over the chips' points finds
// moves whose routes, as the game chooses them, pass no other chip closer
// than the stop distance; each move is a click on the chip and one near the
// point.

#include "engine/gui/GUIWindow.h"
#include "game/minigames/galleyminigame/Gameplay.h"
#include "gametools/Sprite2D.h"
#include "tools/testsupport/minigames/solvers/SolverPoints.h"
#include "tools/testsupport/minigames/solvers/SolversTwo.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <deque>
#include <optional>
#include <unordered_map>
#include <vector>

namespace MiniGameTests {

namespace GalleySolving {

using Kestrix::Vector2;
using GalleyBoard = TheGame::GalleyMinigame::GalleyBoard;
using GalleyChip = TheGame::GalleyMinigame::GalleyChip;
using Gameplay = TheGame::GalleyMinigame::Gameplay;

constexpr int32_t kChips = Gameplay::kChipCount;
// Boards searched with moves to the ends of sidings and the goals, and with
// moves to every point, whose boards cost far more each.
constexpr size_t kEndsSearchLimit = 300000;
constexpr size_t kEverySearchLimit = 3000;
// The game looks for the point nearest the pointer this far up and left of it.
const Vector2 kCursorOffset(20.0f, 20.0f);
constexpr float kProgressEpsilon = 0.0001f;

using Places = std::array<int32_t, kChips>;

struct Move {
    int32_t chip;
    int32_t point;
};

uint64_t Key(const Places& places) {
    uint64_t key = 0;
    for (int32_t place : places) key = key * 64u + uint64_t(place);
    return key;
}

float Distance(const Vector2& a, const Vector2& b) { return std::hypot(a.x - b.x, a.y - b.y); }

class Planner {
public:
    Planner(const GalleyBoard& board, const Places& goals) : board(board), goals(goals) {
        const int32_t count = int32_t(board.GetPointCount());
        std::vector<int32_t> degree(size_t(count), 0);
        for (const auto& edge : board.GetEdges()) {
            ++degree[size_t(edge.first)];
            ++degree[size_t(edge.second)];
        }
        for (int32_t p = 0; p < count; ++p)
            if (degree[size_t(p)] == 1) ends.push_back(p);
    }

    // Moves from `start` to every chip on its goal; empty when none was found.
    std::vector<Move> Plan(const Places& start, bool everyPoint) const {
        std::unordered_map<uint64_t, std::pair<uint64_t, Move>> cameFrom;
        std::deque<Places> open{start};
        cameFrom[Key(start)] = {Key(start), {-1, -1}};
        const size_t limit = everyPoint ? kEverySearchLimit : kEndsSearchLimit;
        while (!open.empty() && cameFrom.size() < limit) {
            const Places here = open.front();
            open.pop_front();
            if (here == goals) return Unwind(cameFrom, Key(start), Key(here));
            for (int32_t chip = 0; chip < kChips; ++chip) {
                for (int32_t point : Targets(chip, everyPoint)) {
                    if (Occupied(here, point) || !Clear(here, chip, point)) continue;
                    Places next = here;
                    next[size_t(chip)] = point;
                    if (!cameFrom.emplace(Key(next), std::make_pair(Key(here), Move{chip, point})).second) continue;
                    open.push_back(next);
                }
            }
        }
        return {};
    }

    // Whether the game's route for the chip passes no other chip closer than
    // the stop distance.
    bool Clear(const Places& places, int32_t chip, int32_t point) const {
        std::vector<Vector2> others;
        for (int32_t k = 0; k < kChips; ++k)
            if (k != chip) others.push_back(board.GetPosition(places[size_t(k)]));
        const std::vector<int32_t> route =
            board.FindRoute(places[size_t(chip)], point, board.FindBlocked(others, Gameplay::kStopDistance));
        if (route.empty()) return false;
        Vector2 from = board.GetPosition(places[size_t(chip)]);
        for (int32_t next : route) {
            const Vector2 to = board.GetPosition(next);
            const int samples = std::max(1, int(Distance(from, to) / 4.0f));
            for (int s = 1; s <= samples; ++s) {
                const Vector2 at = from + (to - from) * (float(s) / float(samples));
                for (const Vector2& other : others)
                    if (Distance(at, other) < Gameplay::kStopDistance) return false;
            }
            from = to;
        }
        return true;
    }

private:
    std::vector<int32_t> Targets(int32_t chip, bool everyPoint) const {
        std::vector<int32_t> targets{goals[size_t(chip)]};
        if (everyPoint)
            for (int32_t p = 0; p < int32_t(board.GetPointCount()); ++p) targets.push_back(p);
        else
            targets.insert(targets.end(), ends.begin(), ends.end());
        return targets;
    }
    static bool Occupied(const Places& places, int32_t point) {
        for (int32_t place : places)
            if (place == point) return true;
        return false;
    }
    static std::vector<Move> Unwind(const std::unordered_map<uint64_t, std::pair<uint64_t, Move>>& cameFrom,
                                    uint64_t start, uint64_t key) {
        std::vector<Move> moves;
        while (key != start) {
            const auto& step = cameFrom.at(key);
            moves.insert(moves.begin(), step.second);
            key = step.first;
        }
        return moves;
    }

    const GalleyBoard& board;
    Places goals;
    std::vector<int32_t> ends;
};

class GalleySolver {
public:
    GalleySolver(PuzzleInput& input, Gameplay& game) : input(input), game(game) {}

    bool Solve() {
        Places goals{};
        for (int32_t k = 0; k < kChips; ++k) goals[size_t(k)] = game.GetChips()[size_t(k)].goal;
        const Planner planner(game.GetBoard(), goals);
        // Each pass plays a fresh plan; a move that ends elsewhere than
        // planned is planned anew from where the chips stand.
        for (int pass = 0; pass < 8 && !game.IsCompleted(); ++pass) {
            for (int32_t k = 0; k < kChips; ++k)
                if (Between(k) && !Drive(k, game.GetChips()[size_t(k)].current)) return false;
            const Places start = Current();
            std::vector<Move> moves = planner.Plan(start, false);
            if (moves.empty()) moves = planner.Plan(start, true);
            // Every chip home without the win: one chip is moved off and back.
            if (moves.empty() && start == goals) moves = ShuffleOff(planner, start);
            if (moves.empty()) return false;
            for (const Move& move : moves)
                if (!Drive(move.chip, move.point) || Between(move.chip) ||
                    game.GetChips()[size_t(move.chip)].current != move.point)
                    break;
        }
        return game.IsCompleted() && !game.WasSkipped();
    }

private:
    bool Between(int32_t k) const { return game.GetChips()[size_t(k)].progress > kProgressEpsilon; }

    Places Current() const {
        Places places{};
        for (int32_t k = 0; k < kChips; ++k) places[size_t(k)] = game.GetChips()[size_t(k)].current;
        return places;
    }

    std::vector<Move> ShuffleOff(const Planner& planner, const Places& places) const {
        for (int32_t k = 0; k < kChips; ++k)
            for (int32_t p = 0; p < int32_t(game.GetBoard().GetPointCount()); ++p) {
                if (p == places[size_t(k)] || !planner.Clear(places, k, p)) continue;
                Places away = places;
                away[size_t(k)] = p;
                if (planner.Clear(away, k, places[size_t(k)])) return {{k, p}, {k, places[size_t(k)]}};
            }
        return {};
    }

    // Selects the chip and clicks near the point; true once the chip has
    // stopped, wherever that is.
    bool Drive(int32_t k, int32_t point) {
        const std::vector<GalleyChip>& chips = game.GetChips();
        const std::optional<Vector2> chip =
            PointInside(*chips[size_t(k)].clickCircle, {}, [&](const Vector2& p) { return !OnOtherChip(p, k); });
        if (!chip) return false;
        input.Click(*chip);
        if (!input.FramesUntil([&] { return game.GetSelected() == k && game.GetMode() == Gameplay::Selected; },
                               kMotionFrames))
            return false;
        const GalleyBoard& board = game.GetBoard();
        const Vector2 target = board.GetPosition(point) + kCursorOffset;
        const std::optional<Vector2> at = PointNear(target, 30, [&](const Vector2& p) {
            return board.FindNearest(p - kCursorOffset) == point && !OnOtherChip(p, -1);
        });
        if (!at) return false;
        input.Click(*at);
        return input.FramesUntil([&] { return game.GetMode() != Gameplay::Moving || game.IsCompleted(); }, kMotionFrames);
    }

    bool OnOtherChip(const Vector2& p, int32_t except) const {
        const std::vector<GalleyChip>& chips = game.GetChips();
        for (int32_t k = 0; k < kChips; ++k)
            if (k != except && TakesPointer(*chips[size_t(k)].clickCircle, p)) return true;
        return false;
    }

    PuzzleInput& input;
    Gameplay& game;
};

}  // namespace GalleySolving

bool SolveGalley(PuzzleInput& input, QuestEngine::MiniGameBase& game) {
    using namespace GalleySolving;
    auto* galley = dynamic_cast<Gameplay*>(&game);
    return galley && GalleySolver(input, *galley).Solve();
}

}  // namespace MiniGameTests
