// The galley's route search on the shipped board ("galley.xml", 47 points):
// for each of the six destination clicks that solve the map, the points
// the other four chips block (every path against every chip) and the
// search round them, continued through them when they close every way;
// against a plain breadth-first search with a queue over adjacency lists
// of the same graph for the same six trips, which neither blocks nor
// continues. Both times, the processor times and their ratios are printed.

#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "game/minigames/galleyminigame/GalleyBoard.h"
#include "game/minigames/galleyminigame/Gameplay.h"
#include "tools/benchsupport/BenchRatio.h"
#include "tools/testsupport/ScopedGlobal.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <queue>
#include <vector>

namespace {

using TheGame::GalleyMinigame::GalleyBoard;
using TheGame::GalleyMinigame::Gameplay;

struct Trip {
    int32_t chip;
    int32_t to;
};

// The hut parks on the free siding, then each chip takes the place just left.
const Trip kTrips[] = {{3, 8}, {2, 46}, {1, 15}, {4, 30}, {0, 1}, {3, 20}};

struct Query {
    int32_t from;
    int32_t to;
    std::vector<Kestrix::Vector2> others;
};

std::vector<Query> Queries(const GalleyBoard& board) {
    std::array<int32_t, Gameplay::kChipCount> at{};
    for (size_t k = 0; k < at.size(); ++k) at[k] = Gameplay::kChipTable[k].start;
    std::vector<Query> queries;
    for (const Trip& trip : kTrips) {
        Query query{at[size_t(trip.chip)], trip.to, {}};
        for (size_t k = 0; k < at.size(); ++k)
            if (int32_t(k) != trip.chip) query.others.push_back(board.GetPosition(at[k]));
        queries.push_back(query);
        at[size_t(trip.chip)] = trip.to;
    }
    return queries;
}

struct World {
    World()
        : files(Kestrix::FromUtf8(KX_SAMPLE_DATA_ROOT), false),
          log(L"Galley bench", L"Galley bench", false, false, L""),
          filesGlobal(&files),
          logGlobal(&log) {
        board.Load();
        queries = Queries(board);
        for (int32_t a = 0; a < int32_t(board.GetPointCount()); ++a) {
            neighbours.emplace_back();
            for (int32_t b = 0; b < int32_t(board.GetPointCount()); ++b)
                if (board.IsJoined(a, b)) neighbours.back().push_back(b);
        }
    }

    Kestrix::FileManager files;
    Kestrix::MessageManager log;
    TestSupport::ScopedGlobal<Kestrix::FileManager> filesGlobal;
    TestSupport::ScopedGlobal<Kestrix::MessageManager> logGlobal;
    GalleyBoard board;
    std::vector<Query> queries;
    std::vector<std::vector<int32_t>> neighbours;
};

World& TheWorld() {
    static World world;
    return world;
}

std::vector<int32_t> PlainSearch(const std::vector<std::vector<int32_t>>& neighbours, int32_t from, int32_t to) {
    std::vector<int32_t> parent(neighbours.size(), -1);
    std::queue<int32_t> open;
    open.push(from);
    parent[size_t(from)] = from;
    while (!open.empty() && parent[size_t(to)] < 0) {
        const int32_t at = open.front();
        open.pop();
        for (int32_t next : neighbours[size_t(at)]) {
            if (parent[size_t(next)] >= 0) continue;
            parent[size_t(next)] = at;
            open.push(next);
        }
    }
    std::vector<int32_t> route;
    if (parent[size_t(to)] < 0) return route;
    for (int32_t at = to; at != from; at = parent[size_t(at)]) route.push_back(at);
    return route;
}

size_t legs = 0;
size_t plainLegs = 0;

void BM_GalleyRoutes(benchmark::State& state) {
    const World& world = TheWorld();
    for (auto _ : state) {
        legs = 0;
        for (const Query& query : world.queries) {
            const std::vector<bool> blocked = world.board.FindBlocked(query.others, Gameplay::kStopDistance);
            legs += world.board.FindRoute(query.from, query.to, blocked).size();
        }
        benchmark::DoNotOptimize(legs);
    }
}

void BM_PlainRoutes(benchmark::State& state) {
    const World& world = TheWorld();
    for (auto _ : state) {
        plainLegs = 0;
        for (const Query& query : world.queries)
            plainLegs += PlainSearch(world.neighbours, query.from, query.to).size();
        benchmark::DoNotOptimize(plainLegs);
    }
}

BENCHMARK(BM_GalleyRoutes)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK(BM_PlainRoutes)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

}  // namespace

int main(int argc, char** argv) {
    if (TheWorld().board.GetPointCount() == 0) {
        std::printf("No board: build the sample data first.\n");
        return 1;
    }
    TestSupport::BenchTimes galley;
    TestSupport::BenchTimes plain;
    if (!TestSupport::RunEngineAndRaw(argc, argv, "BM_GalleyRoutes", "BM_PlainRoutes", galley, plain)) return 1;
    std::printf("\nSix solving trips on galley.xml (%zu points), medians of %zu rounds: route search %.2f us "
                "(%zu legs), plain search %.2f us (%zu legs), ratio %.1f (processor %.1f)\n",
                TheWorld().board.GetPointCount(), galley.repetitions, galley.real, legs, plain.real, plainLegs,
                galley.real / plain.real, galley.cpu / plain.cpu);
    return 0;
}
