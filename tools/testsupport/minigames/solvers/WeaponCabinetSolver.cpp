// The weapon cabinet: a breadth-first search over the chips' slots (2520
// arrangements) by single-groove slides into free slots; each slide selects
// its chip when it is not selected, clicks the slot and waits for rest.

#include "game/minigames/weaponcabinet/Gameplay.h"
#include "gametools/Sprite2D.h"
#include "tools/testsupport/minigames/solvers/SolverPoints.h"
#include "tools/testsupport/minigames/solvers/ShortestMoves.h"
#include "tools/testsupport/minigames/solvers/SolversThree.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace MiniGameTests {

namespace WeaponCabinetSolving {

using Chip = TheGame::WeaponCabinet::Chip;
using Gameplay = TheGame::WeaponCabinet::Gameplay;
using Slot = TheGame::WeaponCabinet::Slot;

constexpr int32_t kChips = Gameplay::kChipCount;
constexpr int32_t kSlots = Gameplay::kSlotCount;

using SlotOfChip = std::array<int32_t, kChips>;

struct Slide {
    int32_t chip;
    int32_t slot;
};

bool Free(const SlotOfChip& at, int32_t slot) { return std::find(at.begin(), at.end(), slot) == at.end(); }

bool Home(const SlotOfChip& at) {
    for (int32_t c = 0; c < kChips; ++c)
        if (at[size_t(c)] != c) return false;
    return true;
}

std::optional<std::vector<Slide>> Plan(const Gameplay& game, const SlotOfChip& start) {
    return ShortestMoves<SlotOfChip, Slide>(start, Home, [&](const SlotOfChip& at, const auto& add) {
        for (int32_t c = 0; c < kChips; ++c)
            for (int32_t slot : game.GetSlots()[size_t(at[size_t(c)])].neighbours) {
                if (!Free(at, slot)) continue;
                SlotOfChip next = at;
                next[size_t(c)] = slot;
                add(Slide{c, slot}, next);
            }
    });
}

// A point on `target` that no other chip's selection and no other free
// slot's takes (the game reads no taken slot), so one click selects one chip
// or picks one slot.
std::optional<Kestrix::Vector2> PointOnly(const Gameplay& game, const GameTools::Sprite2D* target) {
    std::vector<const GameTools::Sprite2D*> others;
    for (const Chip& chip : game.GetChips())
        if (chip.selection != target) others.push_back(chip.selection);
    for (const Slot& slot : game.GetSlots())
        if (slot.free && slot.selection != target) others.push_back(slot.selection);
    return PointInside(*target, others);
}

}  // namespace WeaponCabinetSolving

bool SolveWeaponCabinet(PuzzleInput& input, QuestEngine::MiniGameBase& base) {
    using namespace WeaponCabinetSolving;
    auto* game = dynamic_cast<Gameplay*>(&base);
    if (!game) return false;
    // The close-up's script lets the lock start; the chips then fade in.
    auto resting = [game] { return game->GetState() == Gameplay::WaitingForInput || game->IsCompleted(); };
    if (!input.FramesUntil(resting, kSolverWaitFrames)) return false;
    SlotOfChip start{};
    for (const Chip& chip : game->GetChips()) start[size_t(chip.index)] = chip.slot ? chip.slot->index : 0;
    const std::optional<std::vector<Slide>> slides = Plan(*game, start);
    if (!slides) return false;
    for (const Slide& slide : *slides) {
        const Chip& chip = game->GetChips()[size_t(slide.chip)];
        const bool selected = game->GetSelected() == &chip ||
                              ClickUntil(input, PointOnly(*game, chip.selection),
                                         [&] { return game->GetSelected() == &chip; });
        if (!selected || !input.FramesUntil(resting, kSolverWaitFrames)) return false;
        const bool slid = ClickUntil(input, PointOnly(*game, game->GetSlots()[size_t(slide.slot)].selection),
                                     [&] { return chip.slot && chip.slot->index == slide.slot; });
        if (!slid || !input.FramesUntil(resting, kSolverWaitFrames)) return false;
    }
    return AwaitCompletion(input, *game);
}

}  // namespace MiniGameTests
