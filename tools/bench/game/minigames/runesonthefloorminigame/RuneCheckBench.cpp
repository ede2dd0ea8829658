// The runes' check after a stroke: the game's chain search for each of the
// three runes (what CheckAllRunes runs once a rib is drawn or wiped), on the
// 20 dots and 32 ribs of the floor, against a plain breadth-first search
// with a visited list over the same dots and ribs. Two floors: the three
// stored solutions drawn (every rune found), and every rib drawn in the
// three colours in turn (long walks, loops, dead ends).

#include "game/minigames/runesonthefloorminigame/Gameplay.h"
#include "game/minigames/runesonthefloorminigame/Node.h"
#include "game/minigames/runesonthefloorminigame/Rib.h"
#include "tools/benchsupport/BenchRatio.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using TheGame::RunesOnTheFloorMinigame::FindChain;
using TheGame::RunesOnTheFloorMinigame::Gameplay;
using TheGame::RunesOnTheFloorMinigame::Node;
using TheGame::RunesOnTheFloorMinigame::Rib;

// The runes' dots and colours: red 1-8, blue 2-18, green 20-4.
const std::array<std::array<int32_t, 3>, 3> kRunes = {{{1, 8, 3}, {2, 18, 1}, {20, 4, 2}}};

// The floor's graph built as the game builds it, without its pictures.
struct Floor {
    explicit Floor(int which) {
        nodes.push_back(std::make_unique<Node>(0, nullptr));
        for (uint32_t n = 1; n <= Gameplay::kDotCount; ++n) nodes.push_back(std::make_unique<Node>(n, nullptr));
        for (const auto& pair : Gameplay::kRibs) {
            ribs.push_back(std::make_unique<Rib>(nodes[pair[0]].get(), nodes[pair[1]].get()));
            nodes[pair[0]]->AddRib(ribs.back().get());
            nodes[pair[1]]->AddRib(ribs.back().get());
        }
        if (which == 0) {
            const int32_t colours[3] = {3, 1, 2};
            for (size_t s = 0; s < Gameplay::kSolutions.size(); ++s) {
                const auto& dots = Gameplay::kSolutions[s];
                for (size_t i = 1; i < dots.size(); ++i)
                    if (Rib* rib = nodes[dots[i]]->FindRib(nodes[dots[i - 1]].get(), nodes[dots[i]].get()))
                        rib->colour = colours[s];
            }
        } else {
            for (size_t i = 0; i < ribs.size(); ++i) ribs[i]->colour = int32_t(i % 3) + 1;
        }
    }
    std::vector<std::unique_ptr<Node>> nodes;
    std::vector<std::unique_ptr<Rib>> ribs;
};

// The game's search for the three runes; how many were found.
int GameCheck(const Floor& floor, std::vector<Node*>& path) {
    int found = 0;
    for (const auto& rune : kRunes)
        found += FindChain(floor.nodes, floor.nodes[size_t(rune[0])].get(), floor.nodes[size_t(rune[1])].get(), rune[2],
                           path)
                     ? 1
                     : 0;
    return found;
}

// Breadth first from the rune's first dot along ribs of its colour.
int PlainCheck(const Floor& floor, std::vector<const Node*>& queue, std::vector<bool>& seen) {
    int found = 0;
    for (const auto& rune : kRunes) {
        seen.assign(floor.nodes.size(), false);
        queue.assign(1, floor.nodes[size_t(rune[0])].get());
        seen[size_t(rune[0])] = true;
        const Node* goal = floor.nodes[size_t(rune[1])].get();
        for (size_t head = 0; head < queue.size(); ++head) {
            if (queue[head] == goal) {
                ++found;
                break;
            }
            for (const Rib* rib : queue[head]->ribs) {
                if (rib->colour != rune[2]) continue;
                const Node* next = rib->Other(queue[head]);
                if (seen[next->number]) continue;
                seen[next->number] = true;
                queue.push_back(next);
            }
        }
    }
    return found;
}

const Floor& Board(int which) {
    static const Floor solved(0);
    static const Floor busy(1);
    return which == 0 ? solved : busy;
}

void Game(benchmark::State& state, int which) {
    std::vector<Node*> path;
    for (auto _ : state) benchmark::DoNotOptimize(GameCheck(Board(which), path));
}

void Plain(benchmark::State& state, int which) {
    std::vector<const Node*> queue;
    std::vector<bool> seen;
    for (auto _ : state) benchmark::DoNotOptimize(PlainCheck(Board(which), queue, seen));
}

void BM_GameSolved(benchmark::State& state) { Game(state, 0); }
void BM_PlainSolved(benchmark::State& state) { Plain(state, 0); }
void BM_GameBusy(benchmark::State& state) { Game(state, 1); }
void BM_PlainBusy(benchmark::State& state) { Plain(state, 1); }

BENCHMARK(BM_GameSolved)->Unit(benchmark::kNanosecond)->MinTime(0.3);
BENCHMARK(BM_PlainSolved)->Unit(benchmark::kNanosecond)->MinTime(0.3);
BENCHMARK(BM_GameBusy)->Unit(benchmark::kNanosecond)->MinTime(0.3);
BENCHMARK(BM_PlainBusy)->Unit(benchmark::kNanosecond)->MinTime(0.3);

}  // namespace

int main(int argc, char** argv) {
    const char* names[2] = {"the three solutions drawn", "every rib drawn"};
    const char* game[2] = {"BM_GameSolved", "BM_GameBusy"};
    const char* plain[2] = {"BM_PlainSolved", "BM_PlainBusy"};
    TestSupport::BenchTimes checked[2];
    TestSupport::BenchTimes searched[2];
    for (int which = 0; which < 2; ++which) {
        std::vector<Node*> path;
        std::vector<const Node*> queue;
        std::vector<bool> seen;
        const int byGame = GameCheck(Board(which), path), byPlain = PlainCheck(Board(which), queue, seen);
        if (byGame != byPlain) {
            std::printf("The searches disagree on %s: %d against %d runes.\n", names[which], byGame, byPlain);
            return 1;
        }
        if (!TestSupport::RunEngineAndRaw(argc, argv, game[which], plain[which], checked[which], searched[which]))
            return 1;
    }
    std::printf("\nThe runes' check against a plain search of the same floor, medians of %zu rounds\n",
                checked[0].repetitions);
    for (int which = 0; which < 2; ++which) {
        std::vector<Node*> path;
        std::printf("  %s (%d of 3 runes complete): game %.1f ns, plain %.1f ns, ratio %.2f (processor %.2f)\n",
                    names[which], GameCheck(Board(which), path), checked[which].real, searched[which].real,
                    checked[which].real / searched[which].real, checked[which].cpu / searched[which].cpu);
    }
    return 0;
}
