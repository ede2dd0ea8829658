// The circuit's contour test on a board with 40 of its 60 lamps lit (drawn
// with the shared generator seeded 1235), started from the last lamp lit,
// against a plain recursive depth-first cycle search over the same junction
// graph. The test is the search the game runs after every lamp switched on,
// with the switch-off of every lit lamp off the contour it finds; each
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

void Light(LampGrid& grid) {
    for (size_t i = 0; i < grid.lamps.size(); ++i) grid.lamps[i].lit = Lit().lit[i];
}

// Marks the junctions of the first cycle met; true when there is one.
struct PlainSearch {
    std::array<bool, LampGrid::kJunctions> seen{};
    std::vector<const Junction*> stack;
    const Junction* closing = nullptr;

    bool Visit(const LampGrid& grid, const Junction* at, const Lamp* via) {
        seen[size_t(at - grid.junctions.data())] = true;
        stack.push_back(at);
        for (const Lamp* lamp : at->lamps) {
            if (!lamp->lit || lamp == via) continue;
            const Junction* other = lamp->OtherEnd(at);
            if (seen[size_t(other - grid.junctions.data())]) {
                closing = other;
                return true;
            }
            if (Visit(grid, other, lamp)) return true;
        }
        stack.pop_back();
        return false;
    }

    size_t Run(const LampGrid& grid, const Junction& start) {
        seen.fill(false);
        stack.clear();
        closing = nullptr;
        if (!Visit(grid, &start, nullptr)) return 0;
        size_t cycle = 0;
        for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
            ++cycle;
            if (*it == closing) break;
        }
        return cycle;
    }
};

size_t ContourSize(const LampGrid& grid) {
    size_t size = 0;
    for (const Junction& junction : grid.junctions) size += junction.visited;
    return size;
}

void BM_TestContour(benchmark::State& state) {
    LampGrid grid;
    Junction& start = *grid.lamps[size_t(Lit().lastLit)].a;
    for (auto _ : state) {
        Light(grid);
        const bool found = grid.FindContour(start);
        if (found) grid.SwitchOffOutsideContour();
        benchmark::DoNotOptimize(found);
    }
    state.counters["contour"] = double(ContourSize(grid));
}

void BM_PlainSearch(benchmark::State& state) {
    LampGrid grid;
    const Junction& start = *grid.lamps[size_t(Lit().lastLit)].a;
    PlainSearch search;
    size_t cycle = 0;
    for (auto _ : state) {
        Light(grid);
        cycle = search.Run(grid, start);
        benchmark::DoNotOptimize(cycle);
    }
    state.counters["contour"] = double(cycle);
}

BENCHMARK(BM_TestContour)->Unit(benchmark::kNanosecond)->MinTime(0.5);
BENCHMARK(BM_PlainSearch)->Unit(benchmark::kNanosecond)->MinTime(0.5);

}  // namespace

int main(int argc, char** argv) {
    TestSupport::BenchTimes contour;
    TestSupport::BenchTimes plain;
    if (!TestSupport::RunEngineAndRaw(argc, argv, "BM_TestContour", "BM_PlainSearch", contour, plain)) return 1;
    std::printf("\nContour test against a plain depth-first cycle search, %d of 60 lamps lit, medians of %zu rounds\n",
                kLit, contour.repetitions);
    std::printf("  TestContour %.1f ns, plain search %.1f ns, ratio %.2f (processor %.2f)\n", contour.real, plain.real,
                contour.real / plain.real, contour.cpu / plain.cpu);
    return 0;
}
