// The runes' check after a stroke: the game's chain search for each of the
// three runes (what CheckAllRunes runs once a rib is drawn or wiped), on the
// 20 dots and 32 ribs of the floor, against a plain program walking the same
// way over flat arrays: every dot's rib cursor reset, then depth first from
// the cursors, never straight back, the chain kept as a path; each dot's
// ribs as indices into one list and each rib's colour and ends in arrays of
// their own. Both find the same chains. Two floors: the three stored
// solutions drawn (every rune found), and every rib drawn in the three
// colours in turn (long walks, loops, dead ends).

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

// The same floor as flat arrays of dot and rib numbers.
struct FlatFloor {
    explicit FlatFloor(const Floor& floor) {
        for (const auto& rib : floor.ribs) {
            colour.push_back(rib->colour);
            otherEnd.push_back(rib->first->number ^ rib->second->number);
        }
        for (const auto& node : floor.nodes) {
            firstRib.push_back(uint32_t(ribOf.size()));
            for (const Rib* rib : node->ribs)
                for (size_t r = 0; r < floor.ribs.size(); ++r)
                    if (floor.ribs[r].get() == rib) ribOf.push_back(uint32_t(r));
        }
        firstRib.push_back(uint32_t(ribOf.size()));
    }
    // A dot's ribs are ribOf[firstRib[dot]] up to ribOf[firstRib[dot + 1]].
    std::vector<uint32_t> firstRib;
    std::vector<uint32_t> ribOf;
    std::vector<int32_t> colour;
    // A rib's two dot numbers joined by exclusive or: with one end, the other.
    std::vector<uint32_t> otherEnd;
};

constexpr uint32_t kNoDot = ~0u;

// The cursors are places in ribOf, each dot's reset to its first rib.
bool PlainChain(const FlatFloor& floor, uint32_t from, uint32_t to, int32_t colour, std::vector<uint32_t>& cursor,
                std::vector<uint32_t>& path) {
    const uint32_t* const firstRib = floor.firstRib.data();
    const uint32_t* const ribOf = floor.ribOf.data();
    const int32_t* const ribColour = floor.colour.data();
    const uint32_t* const otherEnd = floor.otherEnd.data();
    cursor.assign(floor.firstRib.begin(), floor.firstRib.end() - 1);
    uint32_t* const at = cursor.data();
    auto next = [&](uint32_t dot) {
        const uint32_t end = firstRib[dot + 1];
        uint32_t i = at[dot];
        while (i < end) {
            const uint32_t rib = ribOf[i++];
            if (ribColour[rib] == colour) {
                at[dot] = i;
                return otherEnd[rib] ^ dot;
            }
        }
        at[dot] = i;
        return kNoDot;
    };
    path.assign(1, from);
    while (!path.empty()) {
        const uint32_t top = path.back();
        uint32_t dot = next(top);
        if (path.size() >= 2 && dot == path[path.size() - 2]) dot = next(top);
        if (dot == kNoDot) {
            path.pop_back();
            continue;
        }
        path.push_back(dot);
        if (dot == to) return true;
    }
    return false;
}

int PlainCheck(const FlatFloor& floor, std::vector<uint32_t>& cursor, std::vector<uint32_t>& path) {
    int found = 0;
    for (const auto& rune : kRunes)
        found += PlainChain(floor, uint32_t(rune[0]), uint32_t(rune[1]), rune[2], cursor, path) ? 1 : 0;
    return found;
}

const Floor& Board(int which) {
    static const Floor solved(0);
    static const Floor busy(1);
    return which == 0 ? solved : busy;
}

const FlatFloor& FlatBoard(int which) {
    static const FlatFloor solved(Board(0));
    static const FlatFloor busy(Board(1));
    return which == 0 ? solved : busy;
}

// Whether both searches find the same chain, dot for dot, for every rune.
bool SameChains(int which) {
    std::vector<Node*> path;
    std::vector<uint32_t> cursor, dots;
    for (const auto& rune : kRunes) {
        const Floor& floor = Board(which);
        const bool byGame = FindChain(floor.nodes, floor.nodes[size_t(rune[0])].get(),
                                      floor.nodes[size_t(rune[1])].get(), rune[2], path);
        const bool byPlain = PlainChain(FlatBoard(which), uint32_t(rune[0]), uint32_t(rune[1]), rune[2], cursor, dots);
        if (byGame != byPlain || (byGame && path.size() != dots.size())) return false;
        for (size_t i = 0; byGame && i < path.size(); ++i)
            if (path[i]->number != dots[i]) return false;
    }
    return true;
}

void Game(benchmark::State& state, int which) {
    std::vector<Node*> path;
    for (auto _ : state) benchmark::DoNotOptimize(GameCheck(Board(which), path));
}

void Plain(benchmark::State& state, int which) {
    std::vector<uint32_t> cursor, path;
    for (auto _ : state) benchmark::DoNotOptimize(PlainCheck(FlatBoard(which), cursor, path));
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
        std::vector<uint32_t> cursor, dots;
        const int byGame = GameCheck(Board(which), path), byPlain = PlainCheck(FlatBoard(which), cursor, dots);
        if (byGame != byPlain || !SameChains(which)) {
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
