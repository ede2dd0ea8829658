// The re-deal that Shuffle runs, on the shipped default layout (80 tiles)
// and on a 144-tile layout, against a plain deal of the same places over flat
// arrays: after every pair the free tiles without a face found by the same
// test, two drawn at random, attempts repeated until one gives every tile a
// face. Both draw from the engine's generator on the same seed.

#include "engine/core/math/Random.h"
#include "game/mahjong/MahjongRules.h"
#include "tools/benchsupport/BenchRatio.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using TheGame::Mahjong::DealResult;
using TheGame::Mahjong::TileData;
using Layers = std::vector<std::vector<TileData>>;

// The generated layout file, read by its fixed shape: a "layer_<g>" element,
// then its blocks' "position" and "type".
Layers ShippedDefault() {
    std::ifstream file(std::string(KX_SAMPLE_DATA_ROOT) + "/data/mahjong/layouts/default.xml");
    std::stringstream text;
    text << file.rdbuf();
    const std::string xml = text.str();
    Layers layers;
    for (size_t at = xml.find('<'); at != std::string::npos; at = xml.find('<', at + 1)) {
        if (xml.compare(at, 7, "<layer_") == 0) layers.emplace_back();
        if (xml.compare(at, 7, "<block_") != 0 || layers.empty()) continue;
        TileData tile;
        std::sscanf(xml.c_str() + xml.find("position=\"", at) + 10, "%d %d", &tile.px, &tile.py);
        std::sscanf(xml.c_str() + xml.find("type=\"", at) + 6, "%d", &tile.type);
        tile.layer = static_cast<int32_t>(layers.size() - 1);
        layers.back().push_back(tile);
    }
    return layers;
}

// 144 tiles: 12 x 8 below, 8 x 6 across their joints.
Layers Large() {
    Layers layers(2);
    int tile = 0;
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 12; ++column) {
            TileData t;
            t.px = column * 2;
            t.py = row * 2;
            t.type = (tile++ / 2) % 20;
            layers[0].push_back(t);
        }
    for (int row = 0; row < 6; ++row)
        for (int column = 0; column < 8; ++column) {
            TileData t;
            t.px = column * 2 + 5;
            t.py = row * 2 + 3;
            t.layer = 1;
            t.type = (tile++ / 2) % 20;
            layers[1].push_back(t);
        }
    return layers;
}

const Layers& Board(int which) {
    static const Layers shipped = ShippedDefault();
    static const Layers large = Large();
    return which == 0 ? shipped : large;
}

// A plain deal over flat arrays: at every pair the free tiles among those
// without a face (none without a face beside it on both sides in its layer,
// none without a face over it in the layer above) are found by a scan of the
// same pairs of tiles the deal's test looks at, two of them drawn at random
// get the next face, and a failed attempt starts again.
struct FlatTile {
    int32_t layer = 0;
    int32_t px = 0;
    int32_t py = 0;
};

bool FlatFree(const std::vector<FlatTile>& tiles, const std::vector<char>& given, size_t t) {
    bool left = false;
    bool right = false;
    for (size_t u = 0; u < tiles.size(); ++u) {
        if (u == t || given[u]) continue;
        if (tiles[u].layer == tiles[t].layer + 1 && std::abs(tiles[u].px - tiles[t].px) <= 1 &&
            std::abs(tiles[u].py - tiles[t].py) <= 1)
            return false;
        if (tiles[u].layer != tiles[t].layer || std::abs(tiles[u].py - tiles[t].py) > 1) continue;
        left = left || tiles[u].px == tiles[t].px - 2;
        right = right || tiles[u].px == tiles[t].px + 2;
    }
    return !(left && right);
}

std::vector<std::pair<size_t, size_t>> RawDeal(const Layers& layers) {
    std::vector<FlatTile> tiles;
    for (const auto& layer : layers)
        for (const TileData& tile : layer) tiles.push_back(FlatTile{tile.layer, tile.px, tile.py});
    std::vector<std::pair<size_t, size_t>> pairs;
    std::vector<char> given(tiles.size());
    std::vector<size_t> free;
    for (int32_t attempt = 0; attempt < TheGame::Mahjong::kMaxDealAttempts; ++attempt) {
        pairs.clear();
        std::fill(given.begin(), given.end(), 0);
        while (pairs.size() * 2 < tiles.size()) {
            free.clear();
            for (size_t t = 0; t < tiles.size(); ++t)
                if (!given[t] && FlatFree(tiles, given, t)) free.push_back(t);
            if (free.size() < 2) break;
            const int32_t first = Kestrix::RandomInt(static_cast<int32_t>(free.size()));
            int32_t second = first;
            while (second == first) second = Kestrix::RandomInt(static_cast<int32_t>(free.size()));
            given[free[size_t(first)]] = given[free[size_t(second)]] = 1;
            pairs.emplace_back(free[size_t(first)], free[size_t(second)]);
        }
        if (pairs.size() * 2 == tiles.size()) return pairs;
    }
    pairs.clear();
    return pairs;
}

void Deal(benchmark::State& state, int which) {
    Kestrix::SetRandomSeed(1235);
    int64_t attempts = 0;
    for (auto _ : state) {
        DealResult deal = TheGame::Mahjong::Deal(Board(which));
        attempts += deal.attempts;
        benchmark::DoNotOptimize(deal);
    }
    state.counters["attempts"] = static_cast<double>(attempts) / static_cast<double>(state.iterations());
}

void Raw(benchmark::State& state, int which) {
    Kestrix::SetRandomSeed(1235);
    for (auto _ : state) {
        auto pairs = RawDeal(Board(which));
        benchmark::DoNotOptimize(pairs);
    }
}

void BM_DealDefault(benchmark::State& state) { Deal(state, 0); }
void BM_RawDefault(benchmark::State& state) { Raw(state, 0); }
void BM_DealLarge(benchmark::State& state) { Deal(state, 1); }
void BM_RawLarge(benchmark::State& state) { Raw(state, 1); }

BENCHMARK(BM_DealDefault)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK(BM_RawDefault)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK(BM_DealLarge)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK(BM_RawLarge)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

// Attempts per deal over a thousand seeds.
std::pair<double, int32_t> Attempts(int which) {
    int64_t total = 0;
    int32_t most = 0;
    for (uint32_t seed = 1; seed <= 1000; ++seed) {
        Kestrix::SetRandomSeed(seed);
        const int32_t attempts = TheGame::Mahjong::Deal(Board(which)).attempts;
        total += attempts;
        most = std::max(most, attempts);
    }
    return {static_cast<double>(total) / 1000.0, most};
}

}  // namespace

int main(int argc, char** argv) {
    const char* names[2] = {"default.xml, 80 tiles", "144 tiles"};
    const char* deal[2] = {"BM_DealDefault", "BM_DealLarge"};
    const char* raw[2] = {"BM_RawDefault", "BM_RawLarge"};
    TestSupport::BenchTimes dealt[2];
    TestSupport::BenchTimes paired[2];
    for (int which = 0; which < 2; ++which) {
        if (Board(which).empty()) {
            std::printf("No layout: build the sample data first.\n");
            return 1;
        }
        if (!TestSupport::RunEngineAndRaw(argc, argv, deal[which], raw[which], dealt[which], paired[which])) return 1;
    }
    std::printf("\nRe-deal against a plain deal with the same free test, medians of %zu rounds\n", dealt[0].repetitions);
    for (int which = 0; which < 2; ++which) {
        const auto [mean, most] = Attempts(which);
        std::printf("  %s: deal %.2f us, raw %.2f us, ratio %.1f (processor %.1f); attempts per deal over 1000 "
                    "seeds: mean %.3f, most %d\n",
                    names[which], dealt[which].real, paired[which].real, dealt[which].real / paired[which].real,
                    dealt[which].cpu / paired[which].cpu, mean, most);
    }
    return 0;
}
