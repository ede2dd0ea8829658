// The portal emitter: each colour whose connectors are open is drawn along
// the skip layout's path of that colour, pressed on one connector, passed
// cell by cell and pressed on the other. The layout's paths never touch one
// another, so a pass over the colours erases only paths a player drew
// elsewhere, which the next pass draws again.

#include "game/minigames/common/DataFile.h"
#include "game/minigames/portalemitter/Gameplay.h"
#include "gametools/xml/XMLNode.h"
#include "tools/testsupport/minigames/solvers/SolverPoints.h"
#include "tools/testsupport/minigames/solvers/SolversTwo.h"

#include <cstring>
#include <deque>
#include <memory>
#include <vector>

namespace MiniGameTests {

namespace PortalEmitterSolving {

using Kestrix::Vector2;
using Gameplay = TheGame::PortalEmitter::Gameplay;
using PortalCell = TheGame::PortalEmitter::PortalCell;

constexpr int32_t kSide = Gameplay::kSide;
constexpr int32_t kCells = Gameplay::kCells;

// Each cell's colour in the skip layout; empty when it cannot be read.
std::vector<int32_t> LayoutColours() {
    const std::unique_ptr<GameTools::XMLNode<char>> root =
        TheGame::MiniGameCommon::ReadDataFile(Gameplay::kSkipLayoutFile);
    GameTools::XMLNode<char>* field = root->GetChild("field");
    const char* data = field ? field->GetAttribute("data") : nullptr;
    if (!data || std::strlen(data) != size_t(2 * kCells)) return {};
    std::vector<int32_t> colours(static_cast<size_t>(kCells));
    for (int32_t i = 0; i < kCells; ++i) colours[size_t(i)] = data[2 * i] - '0';
    return colours;
}

// The cells from one connector of the colour to the other, through cells
// of that colour in the layout; empty when there is no such path.
std::vector<int32_t> LayoutPath(const Gameplay& game, const std::vector<int32_t>& layout, int32_t colour) {
    std::vector<int32_t> ends;
    for (int32_t i = 0; i < kCells; ++i)
        if (game.GetCell(i).IsConnector() && game.GetCell(i).colour == colour) ends.push_back(i);
    if (ends.size() != 2) return {};
    std::vector<int32_t> parent(static_cast<size_t>(kCells), -1);
    std::deque<int32_t> open{ends[0]};
    parent[size_t(ends[0])] = ends[0];
    while (!open.empty()) {
        const int32_t here = open.front();
        open.pop_front();
        const int32_t x = here % kSide, y = here / kSide;
        const int32_t steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const auto& step : steps) {
            const int32_t nx = x + step[0], ny = y + step[1];
            if (nx < 0 || ny < 0 || nx >= kSide || ny >= kSide) continue;
            const int32_t next = ny * kSide + nx;
            if (parent[size_t(next)] >= 0 || layout[size_t(next)] != colour) continue;
            parent[size_t(next)] = here;
            open.push_back(next);
        }
    }
    if (parent[size_t(ends[1])] < 0) return {};
    std::vector<int32_t> path{ends[1]};
    while (path.back() != ends[0]) path.push_back(parent[size_t(path.back())]);
    return path;
}

bool Open(const Gameplay& game, int32_t colour) {
    for (int32_t i = 0; i < kCells; ++i)
        if (game.GetCell(i).IsOpenConnector() && game.GetCell(i).colour == colour) return true;
    return false;
}

void Draw(PuzzleInput& input, const Gameplay& game, const std::vector<int32_t>& path) {
    const Vector2 first = WholePixel(game.GetCellCentre(path.front()));
    input.Move(first);
    input.Frames(1);
    input.Button(first, true);
    input.Frames(1);
    input.Button(first, false);
    for (size_t k = 1; k < path.size(); ++k) {
        input.Move(WholePixel(game.GetCellCentre(path[k])));
        input.Frames(1);
    }
    if (game.GetState() != Gameplay::Reached) return;
    const Vector2 last = WholePixel(game.GetCellCentre(path.back()));
    input.Button(last, true);
    input.Frames(1);
    input.Button(last, false);
    input.Frames(1);
}

}  // namespace PortalEmitterSolving

bool SolvePortalEmitter(PuzzleInput& input, QuestEngine::MiniGameBase& base) {
    using namespace PortalEmitterSolving;
    auto* game = dynamic_cast<Gameplay*>(&base);
    if (!game) return false;
    const std::vector<int32_t> layout = LayoutColours();
    if (layout.empty()) return false;
    for (int pass = 0; pass < 3 && game->GetState() != Gameplay::Solved && !game->IsCompleted(); ++pass) {
        for (int32_t colour = 1; colour <= Gameplay::kColours; ++colour) {
            if (!Open(*game, colour)) continue;
            const std::vector<int32_t> path = LayoutPath(*game, layout, colour);
            if (path.size() < 2) return false;
            Draw(input, *game, path);
        }
    }
    return input.FramesUntil([&] { return game->IsCompleted(); }, kMotionFrames) && !game->WasSkipped();
}

}  // namespace MiniGameTests
