// The re-deal that Shuffle runs, on the shipped default layout (80 tiles)
// and on a 144-tile layout, against a raw pairing of the same places: the
// tiles shuffled and given faces two by two, without asking which tiles are
// free. The deal's extra cost is the free test after every pair and the
// attempts that fail.

#include "engine/core/math/Random.h"
#include "game/mahjong/MahjongRules.h"
#include "tools/benchsupport/BenchRatio.h"

#include <benchmark/benchmark.h>

#include <cstdio>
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
    // A file that can't be opened leaves the text empty, so the result has no layers; main tests
    // for that.
    std::ifstream file(std::string(KX_SAMPLE_DATA_ROOT) + "/data/mahjong/layouts/default.xml");
    std::stringstream text;
    text << file.rdbuf();
    const std::string xml = text.str();
    Layers layers;
    // Stops at every opening bracket. Closing tags start with "</" and so match neither of the two
    // names, which are both 7 characters long.
    for (size_t at = xml.find('<'); at != std::string::npos; at = xml.find('<', at + 1)) {
        if (xml.compare(at, 7, "<layer_") == 0) layers.emplace_back();
        // A block belongs to the layer opened last, so blocks before the first layer are passed
        // over; back() and size() - 1 below need at least one layer.
        if (xml.compare(at, 7, "<block_") != 0 || layers.empty()) continue;
        TileData tile;
        // The 10 and the 6 below are the lengths of the attribute name with its equals sign and
        // quote. The search runs on from the block's bracket without stopping at its end, so each
        // block must carry both attributes.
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
            // Tiles come in twos: 0 and 1 get face 0, 38 and 39 get face 19, and 40 starts again
            // at face 0. The counter runs on into the upper layer, and 144 tiles make 72 whole
            // pairs, so no face is left without a partner.
            t.type = (tile++ / 2) % 20;
            layers[0].push_back(t);
        }
    for (int row = 0; row < 6; ++row)
        for (int column = 0; column < 8; ++column) {
            TileData t;
            // The odd offsets set each upper tile over the corner where four lower ones meet: the
            // one at (5, 3) covers those at px 4 and 6, py 2 and 4.
            t.px = column * 2 + 5;
            t.py = row * 2 + 3;
            t.layer = 1;
            t.type = (tile++ / 2) % 20;
            layers[1].push_back(t);
        }
    return layers;
}

const Layers& Board(int which) {
    // Both boards are built on the first call, which main makes before any benchmark runs, so
    // reading the file stays out of the timings.
    static const Layers shipped = ShippedDefault();
    static const Layers large = Large();
    return which == 0 ? shipped : large;
}

// The same places paired at random, each pair given the next face.
std::vector<std::pair<size_t, size_t>> RawPairing(const Layers& layers) {
    std::vector<const TileData*> tiles;
    for (const auto& layer : layers)
        for (const TileData& tile : layer) tiles.push_back(&tile);
    std::vector<size_t> order(tiles.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Each position swaps with one drawn from those up to and including itself. The loop starts at
    // 1 because position 0 could only swap with itself.
    for (size_t i = 1; i < order.size(); ++i)
        std::swap(order[i], order[Kestrix::RandomInt(static_cast<int32_t>(i + 1))]);
    std::vector<std::pair<size_t, size_t>> pairs;
    // The bound i + 1 drops a last tile that has no partner; 144 tiles give 72 pairs.
    for (size_t i = 0; i + 1 < order.size(); i += 2) pairs.emplace_back(order[i], order[i + 1]);
    return pairs;
}

void Deal(benchmark::State& state, int which) {
    // Seeded once per run and not per iteration, so the iterations work through different deals
    // while each run repeats the same series.
    Kestrix::SetRandomSeed(1235);
    int64_t attempts = 0;
    for (auto _ : state) {
        // The full name is needed because this function is itself called Deal. The board is passed
        // by value, so the timing includes copying its layers.
        DealResult deal = TheGame::Mahjong::Deal(Board(which));
        attempts += deal.attempts;
        benchmark::DoNotOptimize(deal);
    }
    // The average per deal: 1.0 would mean that every deal succeeded at its first attempt.
    state.counters["attempts"] = static_cast<double>(attempts) / static_cast<double>(state.iterations());
}

void Raw(benchmark::State& state, int which) {
    // The same seed as in Deal, so both sides start from the same generator state.
    Kestrix::SetRandomSeed(1235);
    for (auto _ : state) {
        auto pairs = RawPairing(Board(which));
        benchmark::DoNotOptimize(pairs);
    }
}

void BM_DealDefault(benchmark::State& state) { Deal(state, 0); }
void BM_RawDefault(benchmark::State& state) { Raw(state, 0); }
void BM_DealLarge(benchmark::State& state) { Deal(state, 1); }
void BM_RawLarge(benchmark::State& state) { Raw(state, 1); }

// Registered under the function names, which main repeats as strings to pick each pair; a renamed
// function must be changed there too. The microsecond unit matches the "us" in the printed table.
BENCHMARK(BM_DealDefault)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK(BM_RawDefault)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK(BM_DealLarge)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK(BM_RawLarge)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

// Attempts per deal over a thousand seeds.
std::pair<double, int32_t> Attempts(int which) {
    int64_t total = 0;
    int32_t most = 0;
    for (uint32_t seed = 1; seed <= 1000; ++seed) {
        // Seeding before each deal makes every count depend on its seed alone, so a slow one can
        // be repeated by itself.
        Kestrix::SetRandomSeed(seed);
        const int32_t attempts = TheGame::Mahjong::Deal(Board(which)).attempts;
        total += attempts;
        most = std::max(most, attempts);
    }
    // The divisor is the number of seeds in the loop: 1250 attempts in total would give a mean of
    // 1.25.
    return {static_cast<double>(total) / 1000.0, most};
}

}  // namespace

int main(int argc, char** argv) {
    // These three arrays share the index that Board takes: 0 for the shipped layout, 1 for the
    // large one.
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
    std::printf("\nRe-deal against a raw pairing of the same places, medians of %zu rounds\n", dealt[0].repetitions);
    for (int which = 0; which < 2; ++which) {
        // Counted after all the timed runs, so this reseeding can't disturb them.
        const auto [mean, most] = Attempts(which);
        std::printf("  %s: deal %.2f us, raw %.2f us, ratio %.1f (processor %.1f); attempts per deal over 1000 "
                    "seeds: mean %.3f, most %d\n",
                    names[which], dealt[which].real, paired[which].real, dealt[which].real / paired[which].real,
                    dealt[which].cpu / paired[which].cpu, mean, most);
    }
    return 0;
}
