// The circuit's contour test on a board with 40 of its 60 lamps lit (drawn
// with the shared generator seeded 1235), started from the last lamp lit,
// against a plain program doing the same over flat arrays: every corner's
// mark and place in its lamp list reset, the same depth-first walk along
// lit lamps with a stack, and every lit lamp off the contour switched off.
// The test is the search the game runs after every lamp switched on; each
// iteration of either side lights the same 40 lamps first.

#include "engine/core/math/Random.h"
#include "game/minigames/circuitminigame/LampGrid.h"
#include "tools/benchsupport/BenchRatio.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <vector>

namespace {

using TheGame::CircuitMinigame::Junction;
using TheGame::CircuitMinigame::Lamp;
using TheGame::CircuitMinigame::LampGrid;

constexpr int32_t kLit = 40;

struct Board {
    std::array<bool, LampGrid::kLamps> lit{};
    int32_t lastLit = 0;
};

const Board& Lit() {
    static const Board board = [] {
        Board b;
        Kestrix::SetRandomSeed(1235);
        std::array<int32_t, LampGrid::kLamps> order{};
        for (int32_t i = 0; i < LampGrid::kLamps; ++i) order[size_t(i)] = i;
        for (int32_t i = LampGrid::kLamps - 1; i > 0; --i) std::swap(order[size_t(i)], order[size_t(Kestrix::RandomInt(i + 1))]);
        for (int32_t i = 0; i < kLit; ++i) b.lit[size_t(order[size_t(i)])] = true;
        b.lastLit = order[kLit - 1];
        return b;
    }();
    return board;
}

void Light(LampGrid& grid, const Board& board) {
    for (size_t i = 0; i < grid.lamps.size(); ++i) grid.lamps[i].lit = board.lit[i];
}

// The board as plain arrays: each corner's lamps in the grid's order and
// each lamp's two corners.
struct FlatBoard {
    std::array<int32_t, LampGrid::kJunctions> lampCount{};
    std::array<std::array<int32_t, 4>, LampGrid::kJunctions> lamps{};
    std::array<std::array<int32_t, 2>, LampGrid::kLamps> ends{};

    explicit FlatBoard(const LampGrid& grid) {
        for (size_t j = 0; j < grid.junctions.size(); ++j) {
            const Junction& junction = grid.junctions[j];
            lampCount[j] = int32_t(junction.lamps.size());
            for (size_t k = 0; k < junction.lamps.size(); ++k)
                lamps[j][k] = int32_t(junction.lamps[k] - grid.lamps.data());
        }
        for (size_t l = 0; l < grid.lamps.size(); ++l)
            ends[l] = {int32_t(grid.lamps[l].a - grid.junctions.data()), int32_t(grid.lamps[l].b - grid.junctions.data())};
    }
};

// The same walk as the game's: from the last corner on the stack, the other
// end of the next lit lamp that does not lead straight back; a corner with
// nothing left is taken off, one already on the stack closes the contour.
// Answers the corners marked on the contour, 0 when there is none; the lamps
// off a contour found are switched off.
struct PlainSearch {
    std::array<char, LampGrid::kJunctions> visited{};
    std::array<int32_t, LampGrid::kJunctions> cursor{};
    std::array<int32_t, LampGrid::kJunctions + 1> path{};

    size_t Run(const FlatBoard& board, std::array<bool, LampGrid::kLamps>& lit, int32_t start) {
        visited.fill(0);
        cursor.fill(0);
        size_t depth = 0;
        path[depth++] = start;
        visited[size_t(start)] = 1;
        int32_t previous = start;
        bool found = false;
        while (depth > 0) {
            const int32_t last = path[depth - 1];
            int32_t next = -1;
            while (cursor[size_t(last)] < board.lampCount[size_t(last)]) {
                const int32_t lamp = board.lamps[size_t(last)][size_t(cursor[size_t(last)]++)];
                if (!lit[size_t(lamp)]) continue;
                const auto& ends = board.ends[size_t(lamp)];
                const int32_t other = ends[0] == last ? ends[1] : ends[0];
                if (other != previous) {
                    next = other;
                    break;
                }
            }
            if (next < 0) {
                visited[size_t(last)] = 0;
                --depth;
                previous = depth >= 2 ? path[depth - 2] : -1;
                continue;
            }
            if (visited[size_t(next)]) {
                while (path[depth - 1] != next) --depth;
                --depth;
                for (size_t i = 0; i < depth; ++i) visited[size_t(path[i])] = 0;
                found = true;
                break;
            }
            path[depth++] = next;
            visited[size_t(next)] = 1;
            previous = last;
        }
        if (!found) return 0;
        size_t contour = 0;
        for (char mark : visited) contour += size_t(mark);
        for (size_t l = 0; l < lit.size(); ++l)
            if (!(visited[size_t(board.ends[l][0])] && visited[size_t(board.ends[l][1])])) lit[l] = false;
        return contour;
    }
};

size_t ContourSize(const LampGrid& grid) {
    size_t size = 0;
    for (const Junction& junction : grid.junctions) size += junction.visited;
    return size;
}

void BM_TestContour(benchmark::State& state) {
    LampGrid grid;
    const Board& board = Lit();
    Junction& start = *grid.lamps[size_t(board.lastLit)].a;
    for (auto _ : state) {
        Light(grid, board);
        const bool found = grid.FindContour(start);
        if (found) grid.SwitchOffOutsideContour();
        benchmark::DoNotOptimize(found);
    }
    state.counters["contour"] = double(ContourSize(grid));
}

void BM_PlainSearch(benchmark::State& state) {
    LampGrid grid;
    const FlatBoard board(grid);
    const int32_t start = int32_t(grid.lamps[size_t(Lit().lastLit)].a - grid.junctions.data());
    PlainSearch search;
    const Board& lights = Lit();
    std::array<bool, LampGrid::kLamps> lit{};
    size_t contour = 0;
    for (auto _ : state) {
        lit = lights.lit;
        contour = search.Run(board, lit, start);
        benchmark::DoNotOptimize(contour);
        benchmark::DoNotOptimize(lit);
    }
    state.counters["contour"] = double(contour);
}

BENCHMARK(BM_TestContour)->Unit(benchmark::kNanosecond)->MinTime(0.5);
BENCHMARK(BM_PlainSearch)->Unit(benchmark::kNanosecond)->MinTime(0.5);

}  // namespace

int main(int argc, char** argv) {
    TestSupport::BenchTimes contour;
    TestSupport::BenchTimes plain;
    if (!TestSupport::RunEngineAndRaw(argc, argv, "BM_TestContour", "BM_PlainSearch", contour, plain)) return 1;
    std::printf("\nContour test against the same walk over flat arrays, %d of 60 lamps lit, medians of %zu rounds\n",
                kLit, contour.repetitions);
    std::printf("  TestContour %.1f ns, plain search %.1f ns, ratio %.2f (processor %.2f)\n", contour.real, plain.real,
                contour.real / plain.real, contour.cpu / plain.cpu);
    return 0;
}
