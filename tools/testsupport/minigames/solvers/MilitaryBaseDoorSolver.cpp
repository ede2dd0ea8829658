// The door panel: each chip in turn is swapped with the chip lying on its
// place, by a click on the one and a click on the other, once the board is
// still.

#include "game/minigames/militarybasedoor/Gameplay.h"
#include "gametools/Sprite2D.h"
#include "tools/testsupport/minigames/solvers/SolverPoints.h"
#include "tools/testsupport/minigames/solvers/SolversTwo.h"

#include <optional>
#include <vector>

namespace MiniGameTests {

namespace MilitaryBaseDoorSolving {

using Kestrix::Vector2;
using Gameplay = TheGame::MilitaryBaseDoor::Gameplay;
using MilitaryBaseDoorChip = TheGame::MilitaryBaseDoor::MilitaryBaseDoorChip;

bool Still(PuzzleInput& input, const Gameplay& game) {
    return input.FramesUntil([&] { return !game.IsSwapping() && game.GetPlacementFade() == 0; }, kMotionFrames);
}

// A click on the chip where no other chip is hit.
bool ClickChip(PuzzleInput& input, const Gameplay& game, const MilitaryBaseDoorChip& chip) {
    const std::optional<Vector2> at = PointInside(*chip.sprite, {}, [&](const Vector2& p) {
        for (const MilitaryBaseDoorChip& other : game.GetChips())
            if (&other != &chip && TakesPointer(*other.sprite, p)) return false;
        return true;
    });
    if (at) input.Click(*at);
    return at.has_value();
}

}  // namespace MilitaryBaseDoorSolving

bool SolveMilitaryBaseDoor(PuzzleInput& input, QuestEngine::MiniGameBase& base) {
    using namespace MilitaryBaseDoorSolving;
    auto* game = dynamic_cast<Gameplay*>(&base);
    if (!game || !Still(input, *game)) return false;
    const std::vector<MilitaryBaseDoorChip>& chips = game->GetChips();
    // A chip left selected is let go first.
    if (const MilitaryBaseDoorChip* selected = game->GetSelected()) {
        if (!ClickChip(input, *game, *selected) || !Still(input, *game)) return false;
    }
    for (const MilitaryBaseDoorChip& chip : chips) {
        if (chip.IsHome()) continue;
        const MilitaryBaseDoorChip* onItsPlace = nullptr;
        for (const MilitaryBaseDoorChip& other : chips)
            if (other.place == chip.number) onItsPlace = &other;
        if (!onItsPlace || !ClickChip(input, *game, chip) || !ClickChip(input, *game, *onItsPlace) ||
            !Still(input, *game))
            return false;
    }
    return input.FramesUntil([&] { return game->IsCompleted(); }, kMotionFrames) && !game->WasSkipped();
}

}  // namespace MiniGameTests
