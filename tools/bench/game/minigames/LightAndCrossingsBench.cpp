// Two puzzle rules against plain forms of the same work. The tree trunk's
// light on a 19-cell trunk (a centre and two rings, six random lines a chip,
// every chip at rest) against a flood over flat arrays of the same lines;
// the treasury's crossing marks for 12 chains between random caps against a
// plain segment test over the same pairs.

#include "engine/core/math/Random.h"
#include "game/minigames/treasury/Link.h"
#include "game/minigames/treetrunk/Board.h"
#include "tools/benchsupport/BenchRatio.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using TheGame::TreeTrunk::Cell;
using TheGame::TreeTrunk::Endpoint;

// Times each game rule beside a plain version fed the same input, then prints how many times
// longer the game takes. The trunk is built once and shared: the game walks its linked cells,
// while the flood reads a flattened copy of them. The chains are built afresh for each benchmark,
// and a fixed seed set just before the draws makes the two sets equal. All this preparation
// happens before the timed loops, so only the rules themselves are measured.
constexpr int kRings = 2;

// Axial coordinates of a hexagon of cells: the centre, then ring by ring.
std::vector<std::array<int, 2>> HexCells() {
    // Cells come out by rising q, then rising r, so the first is (-2, 0) and the last (2, 0). The
    // columns hold 3, 4, 5, 4 and 3 cells, 19 in all.
    std::vector<std::array<int, 2>> cells;
    for (int q = -kRings; q <= kRings; ++q)
        for (int r = -kRings; r <= kRings; ++r)
            if (std::abs(q + r) <= kRings) cells.push_back({q, r});
    return cells;
}

// Owns the cells. The neighbour links and both endpoints are raw pointers into them; they survive
// a move of the trunk because each cell has its own heap allocation.
struct Trunk {
    std::vector<std::unique_ptr<Cell>> cells;
    Endpoint start;
    Endpoint finish;
};

Trunk MakeTrunk() {
    // Axial steps across sides 0 to 5, clockwise from the top.
    const int steps[6][2] = {{0, -1}, {1, -1}, {1, 0}, {0, 1}, {-1, 1}, {-1, 0}};
    const auto at = HexCells();
    Trunk trunk;
    Kestrix::SetRandomSeed(1235);
    for (size_t i = 0; i < at.size(); ++i) {
        auto cell = std::make_unique<Cell>();
        for (auto& line : cell->lines) {
            // The two ends are drawn independently, so a line may start and end at the same point.
            line.from = Kestrix::RandomInt(12);
            line.to = Kestrix::RandomInt(12);
        }
        trunk.cells.push_back(std::move(cell));
    }
    // Linking needs a second pass because a neighbour may come later in the list. Sides facing out
    // of the hexagon match no cell and are left untouched.
    for (size_t i = 0; i < at.size(); ++i)
        for (int side = 0; side < 6; ++side)
            for (size_t j = 0; j < at.size(); ++j)
                if (at[j][0] == at[i][0] + steps[side][0] && at[j][1] == at[i][1] + steps[side][1])
                    trunk.cells[i]->neighbours[side] = trunk.cells[j].get();
    // The flood has this start written into it as cell 0 with points 0 to 11, so a change here
    // must be made there too.
    trunk.start = {trunk.cells.front().get(), {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}};
    trunk.finish = {trunk.cells.back().get(), {6}};
    return trunk;
}

// The same board as flat arrays: per cell its lines' own ends, its turn and
// the index across each side (-1 for none).
struct FlatTrunk {
    // Line k has its ends at places 2k and 2k + 1, in the cell's unturned numbering.
    std::vector<std::array<int, 12>> ends;
    std::vector<int> turns;
    std::vector<std::array<int, 6>> across;
};

FlatTrunk Flatten(const Trunk& trunk) {
    FlatTrunk flat;
    for (const auto& cell : trunk.cells) {
        std::array<int, 12> ends{};
        for (int k = 0; k < 6; ++k) {
            ends[2 * k] = cell->lines[k].from;
            ends[2 * k + 1] = cell->lines[k].to;
        }
        flat.ends.push_back(ends);
        flat.turns.push_back(cell->turnCount);
        std::array<int, 6> across{};
        for (int side = 0; side < 6; ++side) {
            // Stays -1 when the neighbour pointer matches no cell, which the flood reads as the
            // edge of the board.
            across[side] = -1;
            for (size_t j = 0; j < trunk.cells.size(); ++j)
                if (cell->neighbours[side] == trunk.cells[j].get()) across[side] = int(j);
        }
        flat.across.push_back(across);
    }
    return flat;
}

// A plain flood: lit lines as bits, a stack of (cell, board point).
int FlatFlood(const FlatTrunk& flat, std::vector<uint8_t>& lit) {
    // The caller reuses this buffer, so marks from the previous pass would stop the light at once.
    std::fill(lit.begin(), lit.end(), 0);
    int count = 0;
    std::vector<std::array<int, 2>> stack;
    for (int point = 0; point < 12; ++point) stack.push_back({0, point});
    while (!stack.empty()) {
        // Taken by value, since the entry is gone after the pop.
        const auto [cell, board] = stack.back();
        stack.pop_back();
        const int turn = flat.turns[size_t(cell)];
        // Each turn shifts the points by two. With one turn, board point 3 is the cell's own point
        // 1; a line from 1 to 8 then leaves at board point 10, on side 5. Adding 12 keeps the
        // remainder from going negative for up to six turns.
        const int own = (board - 2 * turn + 12) % 12;
        for (int k = 0; k < 6; ++k) {
            const int a = flat.ends[size_t(cell)][size_t(2 * k)], b = flat.ends[size_t(cell)][size_t(2 * k + 1)];
            uint8_t& bit = lit[size_t(cell * 6 + k)];
            // A lit line is not followed again from either end, so loops finish and each line adds
            // at most one stack entry.
            if (bit || (a != own && b != own)) continue;
            bit = 1;
            ++count;
            const int leaving = ((a == own ? b : a) + 2 * turn) % 12;
            const int next = flat.across[size_t(cell)][size_t(leaving / 2)];
            // Light leaving the board goes no further, though its line has been counted.
            if (next >= 0) stack.push_back({next, TheGame::TreeTrunk::PartnerPoint(leaving)});
        }
    }
    return count;
}

const Trunk& SharedTrunk() {
    static const Trunk trunk = MakeTrunk();
    return trunk;
}

void BM_Evaluate(benchmark::State& state) {
    const Trunk& trunk = SharedTrunk();
    for (auto _ : state) {
        bool solved = TheGame::TreeTrunk::EvaluateBoard(trunk.cells, trunk.start, trunk.finish);
        benchmark::DoNotOptimize(solved);
    }
}

void BM_PlainFlood(benchmark::State& state) {
    const FlatTrunk flat = Flatten(SharedTrunk());
    // Six marks a cell, allocated once outside the timed loop.
    std::vector<uint8_t> lit(flat.turns.size() * 6);
    for (auto _ : state) {
        int count = FlatFlood(flat, lit);
        benchmark::DoNotOptimize(count);
    }
}

constexpr int kChains = 12;

std::vector<TheGame::TreasuryMinigame::ChainEnds> Chains() {
    Kestrix::SetRandomSeed(1235);
    std::vector<Kestrix::Vector2> caps;
    for (int i = 0; i < kChains; ++i)
        caps.emplace_back(float(Kestrix::RandomInt(360)), float(Kestrix::RandomInt(520)));
    std::vector<TheGame::TreasuryMinigame::ChainEnds> chains;
    for (int i = 0; i < kChains; ++i) {
        // The step from i is 1 to 11, so a chain never joins a cap to itself: i = 10 with a draw
        // of 4 gives 15 % 12 = 3. Two chains may still share caps.
        const int a = i, b = (i + 1 + Kestrix::RandomInt(kChains - 1)) % kChains;
        chains.push_back({a, b, caps[size_t(a)], caps[size_t(b)]});
    }
    return chains;
}

void BM_CrossingMarks(benchmark::State& state) {
    const auto chains = Chains();
    for (auto _ : state) {
        // The time includes creating and releasing the returned vector.
        std::vector<bool> marks = TheGame::TreasuryMinigame::MarkCrossings(chains);
        benchmark::DoNotOptimize(marks);
    }
}

// The textbook test: two orientations a segment, strict, no shared ends asked about.
int PlainCrossings(const std::vector<TheGame::TreasuryMinigame::ChainEnds>& chains) {
    auto orient = [](const Kestrix::Vector2& a, const Kestrix::Vector2& b, const Kestrix::Vector2& c) {
        // The sign tells which side of the line a to b holds c: for (0, 0) to (10, 0), the point
        // (5, 5) gives 50 and so 1, (5, -5) gives -1, and a point on the line gives 0.
        const float v = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        return (v > 0.0f) - (v < 0.0f);
    };
    int count = 0;
    // Starting j after i visits each pair once, 66 pairs for 12 chains.
    for (size_t i = 0; i < chains.size(); ++i)
        for (size_t j = i + 1; j < chains.size(); ++j) {
            const auto& p = chains[i];
            const auto& q = chains[j];
            // Both halves are needed: the first alone also holds when q crosses the line of p
            // beyond its ends.
            if (orient(p.from, p.to, q.from) != orient(p.from, p.to, q.to) &&
                orient(q.from, q.to, p.from) != orient(q.from, q.to, p.to))
                ++count;
        }
    return count;
}

void BM_PlainSegments(benchmark::State& state) {
    const auto chains = Chains();
    for (auto _ : state) {
        int count = PlainCrossings(chains);
        benchmark::DoNotOptimize(count);
    }
}

// The function names are repeated as strings in main, so a rename must change both.
BENCHMARK(BM_Evaluate)->Unit(benchmark::kNanosecond)->MinTime(0.3);
BENCHMARK(BM_PlainFlood)->Unit(benchmark::kNanosecond)->MinTime(0.3);
BENCHMARK(BM_CrossingMarks)->Unit(benchmark::kNanosecond)->MinTime(0.3);
BENCHMARK(BM_PlainSegments)->Unit(benchmark::kNanosecond)->MinTime(0.3);

}  // namespace

int main(int argc, char** argv) {
    TestSupport::BenchTimes evaluate, flood, marks, segments;
    if (!TestSupport::RunEngineAndRaw(argc, argv, "BM_Evaluate", "BM_PlainFlood", evaluate, flood)) return 1;
    if (!TestSupport::RunEngineAndRaw(argc, argv, "BM_CrossingMarks", "BM_PlainSegments", marks, segments)) return 1;
    std::printf("\nMedians of %zu rounds\n", evaluate.repetitions);
    // A ratio above 1 means the game's rule is slower: 300 ns against 200 ns prints 1.50.
    std::printf("  tree trunk, 19 cells: Evaluate %.1f ns, plain flood %.1f ns, ratio %.2f (processor %.2f)\n",
                evaluate.real, flood.real, evaluate.real / flood.real, evaluate.cpu / flood.cpu);
    std::printf("  treasury, %d chains: crossing marks %.1f ns, plain segment test %.1f ns, ratio %.2f "
                "(processor %.2f)\n",
                kChains, marks.real, segments.real, marks.real / segments.real, marks.cpu / segments.cpu);
    return 0;
}
