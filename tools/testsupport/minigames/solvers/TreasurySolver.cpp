// The treasury: each cap is dragged onto its place in the stored solution.
// A cap whose place another cap crowds (a drop there would be pushed off)
// waits until that cap has moved; when every remaining place is crowded, one
// crowding cap is first parked on a free spot of the board. The board may
// come untangled earlier, and then the game wins at that drop.

#include "game/minigames/treasury/Gameplay.h"
#include "gametools/Sprite2D.h"
#include "tools/testsupport/minigames/solvers/SolverPoints.h"
#include "tools/testsupport/minigames/solvers/SolversThree.h"

#include <cmath>
#include <optional>
#include <vector>

namespace MiniGameTests {

namespace TreasurySolving {

using Kestrix::Vector2;
using Gameplay = TheGame::TreasuryMinigame::Gameplay;
using Item = TheGame::TreasuryMinigame::Item;

// Within this of its place a cap counts as there: drops land on whole pixels.
constexpr float kNear = 1.0f;

float Distance(const Vector2& a, const Vector2& b) {
    const Vector2 d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y);
}

bool AtPlace(const Item& cap) { return Distance(cap.position, cap.final) <= kNear; }

// A spot on the board no cap crowds and no unplaced cap's place is near.
std::optional<Vector2> ParkingSpot(const Gameplay& game, const Item& parked) {
    for (float y = Gameplay::kBoardMin; y <= Gameplay::kBoardMaxY - 32.0f; y += 8.0f)
        for (float x = Gameplay::kBoardMin; x <= Gameplay::kBoardMaxX - 32.0f; x += 8.0f) {
            const Vector2 spot(x, y);
            bool free = true;
            for (const auto& cap : game.GetCaps()) {
                if (cap.get() == &parked) continue;
                free = free && Distance(cap->position, spot) >= Gameplay::kCrowd + 2.0f &&
                       (AtPlace(*cap) || Distance(cap->final, spot) >= Gameplay::kCrowd + 2.0f);
            }
            if (free) return spot;
        }
    return std::nullopt;
}

// Drags the cap so that it comes to rest at `to` on the board.
bool DragTo(PuzzleInput& input, const Gameplay& game, const Item& cap, const Vector2& to) {
    std::vector<const GameTools::Sprite2D*> others;
    for (const auto& other : game.GetCaps())
        if (other.get() != &cap) others.push_back(other->sprite);
    const std::optional<Vector2> grab = PointInside(*cap.sprite, others);
    if (!grab) return false;
    // The cap keeps the offset the pointer grabbed it at.
    const Vector2 drop = *grab + (to - cap.position);
    input.Drag(*grab, WholePixel(drop));
    return input.FramesUntil([&] { return game.GetState() == Gameplay::Waiting || game.GetState() == Gameplay::Won; },
                             kSolverWaitFrames);
}

}  // namespace TreasurySolving

bool SolveTreasury(PuzzleInput& input, QuestEngine::MiniGameBase& base) {
    using namespace TreasurySolving;
    auto* game = dynamic_cast<Gameplay*>(&base);
    if (!game) return false;
    auto settled = [game] { return game->GetState() == Gameplay::Waiting || game->GetState() == Gameplay::Won; };
    // Two drags a cap at most: parked once, then placed.
    const size_t drags = game->GetCaps().size() * 2 + 2;
    for (size_t drag = 0; drag < drags; ++drag) {
        if (!input.FramesUntil(settled, kSolverWaitFrames)) return false;
        if (game->GetState() == Gameplay::Won || game->IsCompleted()) return AwaitCompletion(input, *game);
        const Item* placed = nullptr;
        const Item* crowded = nullptr;
        for (const auto& cap : game->GetCaps()) {
            if (AtPlace(*cap)) continue;
            const Vector2 landing = game->PushAway(cap->index, cap->final);
            if (Distance(landing, cap->final) <= kNear) {
                placed = cap.get();
                break;
            }
            if (!crowded) crowded = cap.get();
        }
        if (placed) {
            if (!DragTo(input, *game, *placed, placed->final)) return false;
            continue;
        }
        if (!crowded) return AwaitCompletion(input, *game);
        // The cap standing on the crowded place makes way.
        const Item* blocker = nullptr;
        for (const auto& cap : game->GetCaps())
            if (cap.get() != crowded && Distance(cap->position, crowded->final) < Gameplay::kCrowd) blocker = cap.get();
        const std::optional<Vector2> spot = blocker ? ParkingSpot(*game, *blocker) : std::nullopt;
        if (!spot || !DragTo(input, *game, *blocker, *spot)) return false;
    }
    return false;
}

}  // namespace MiniGameTests
