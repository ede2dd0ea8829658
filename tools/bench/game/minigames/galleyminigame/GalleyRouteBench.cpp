// The galley's route search on the shipped board ("galley.xml", 47 points):
// for each of the six destination clicks that solve the map, the points
// the other four chips block (every path against every chip) and the
// search round them, continued through them when they close every way;
// against a plain program doing the same for the same six trips over flat
// arrays: the same blocking test over an edge list, then a breadth-first
// search by levels over adjacency lists that avoids the blocked points and,
// when that fails, goes on through them from the points it reached. Both
// times, the processor times and their ratios are printed.

#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "game/minigames/galleyminigame/GalleyBoard.h"
#include "game/minigames/galleyminigame/Gameplay.h"
#include "tools/benchsupport/BenchRatio.h"
#include "tools/testsupport/ScopedGlobal.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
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
            const Kestrix::Vector2 at = board.GetPosition(a);
            xs.push_back(at.x);
            ys.push_back(at.y);
        }
        edges = board.GetEdges();
    }

    Kestrix::FileManager files;
    Kestrix::MessageManager log;
    TestSupport::ScopedGlobal<Kestrix::FileManager> filesGlobal;
    TestSupport::ScopedGlobal<Kestrix::MessageManager> logGlobal;
    GalleyBoard board;
    std::vector<Query> queries;
    std::vector<std::vector<int32_t>> neighbours;
    std::vector<float> xs, ys;
    std::vector<std::pair<int32_t, int32_t>> edges;
};

World& TheWorld() {
    static World world;
    return world;
}

// The chips' rule for a point near a path (the projection a length in
// pixels), written out over plain floats.
float Signed(float ax, float ay, float bx, float by, float px, float py) {
    const float abx = ax - bx, aby = ay - by;
    const float pbx = px - bx, pby = py - by;
    const float length = std::sqrt(abx * abx + aby * aby);
    if (length == 0.0f) return std::sqrt((px - ax) * (px - ax) + (py - ay) * (py - ay));
    const float t = (abx * pbx + aby * pby) / length;
    if (t < 0.0f) return -std::sqrt(pbx * pbx + pby * pby);
    if (t <= 1.0f) return (1.0f - t) * std::sqrt(pbx * pbx + pby * pby);
    return std::sqrt((px - ax) * (px - ax) + (py - ay) * (py - ay));
}

// Levels of a breadth-first search from every point already reached, the
// lowest-numbered reaching point a point's parent; true once `to` is reached.
bool Levels(const World& world, int32_t to, const char* avoid, std::vector<char>& seen, std::vector<int32_t>& parent) {
    std::vector<int32_t> level;
    for (size_t v = 0; v < seen.size(); ++v)
        if (seen[v]) level.push_back(int32_t(v));
    std::vector<int32_t> next;
    while (!level.empty()) {
        next.clear();
        for (int32_t v : level) {
            for (int32_t u : world.neighbours[size_t(v)]) {
                if (seen[size_t(u)] || (avoid && avoid[u])) continue;
                seen[size_t(u)] = 1;
                parent[size_t(u)] = v;
                next.push_back(u);
            }
        }
        if (parent[size_t(to)] >= 0) return true;
        std::sort(next.begin(), next.end());
        level.swap(next);
    }
    return false;
}

std::vector<int32_t> PlainRoute(const World& world, const Query& query) {
    const size_t n = world.xs.size();
    std::vector<char> blocked(n, 0);
    for (const auto& edge : world.edges) {
        const size_t a = size_t(edge.second), b = size_t(edge.first);
        for (const Kestrix::Vector2& other : query.others) {
            const float y = Signed(world.xs[a], world.ys[a], world.xs[b], world.ys[b], other.x, other.y);
            if (std::fabs(y) <= Gameplay::kStopDistance) blocked[y <= 0.0f ? b : a] = 1;
        }
    }
    std::vector<char> seen(n, 0);
    std::vector<int32_t> parent(n, -1);
    seen[size_t(query.from)] = 1;
    std::vector<int32_t> route;
    if (!Levels(world, query.to, blocked.data(), seen, parent) && !Levels(world, query.to, nullptr, seen, parent))
        return route;
    for (int32_t at = query.to; at != query.from; at = parent[size_t(at)]) route.push_back(at);
    std::reverse(route.begin(), route.end());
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
        for (const Query& query : world.queries) plainLegs += PlainRoute(world, query).size();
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
                "(%zu legs), plain blocking and search %.2f us (%zu legs), ratio %.2f (processor %.2f)\n",
                TheWorld().board.GetPointCount(), galley.repetitions, galley.real, legs, plain.real, plainLegs,
                galley.real / plain.real, galley.cpu / plain.cpu);
    return 0;
}
