// The elements barrier: once the amulets are in, the shortest run of
// button presses from the board as it lies to the one layout where every
// element fills its quarter, searched from both ends over the layouts of
// elements (two bits a slot), each press a click on its button.

#include "engine/gui/GUIWindow.h"
#include "game/minigames/elementsbarrier/Gameplay.h"
#include "gametools/Sprite2D.h"
#include "tools/testsupport/minigames/solvers/SolverPoints.h"
#include "tools/testsupport/minigames/solvers/SolversOne.h"

#include <optional>
#include <unordered_map>
#include <vector>

namespace MiniGameTests {

namespace ElementsBarrierSolving {

using Gameplay = TheGame::ElementsBarrier::Gameplay;
namespace Barrier = TheGame::ElementsBarrier;
using Layout = uint32_t;

// The amulets fade in when the scene's script wakes them; turns take half a
// second.
constexpr int kWakeLimit = 3000;
constexpr int kTurnLimit = 300;
constexpr int kSearchDepth = 40;

Layout LayoutOf(const std::array<int32_t, Barrier::kSlotCount>& slots) {
    Layout layout = 0;
    // Segment k's element is the one its home slot asks for.
    for (int32_t s = 0; s < Barrier::kSlotCount; ++s)
        layout |= Layout(Gameplay::SlotElement(slots[size_t(s)])) << (2 * s);
    return layout;
}

Layout GoalLayout() {
    Layout layout = 0;
    for (int32_t s = 0; s < Barrier::kSlotCount; ++s) layout |= Layout(Gameplay::SlotElement(s)) << (2 * s);
    return layout;
}

// A quarter turn of the 2 x 2 block whose lower-left slot is `block`, as the
// game turns it, or back.
Layout Turn(Layout layout, int32_t block, bool back) {
    auto get = [&](int32_t s) { return (layout >> (2 * s)) & 3u; };
    auto set = [](Layout& l, int32_t s, uint32_t v) { l = (l & ~(3u << (2 * s))) | (v << (2 * s)); };
    Layout out = layout;
    const int32_t ring[4] = {block, block + 1, block + 5, block + 4};
    for (int32_t i = 0; i < 4; ++i) {
        // Forward, each slot takes what the next one of the ring held.
        const int32_t to = ring[i], from = ring[(i + (back ? 3 : 1)) % 4];
        set(out, to, get(from));
    }
    return out;
}

}  // namespace ElementsBarrierSolving

std::vector<int32_t> ElementsBarrierTurns(const std::array<int32_t, 16>& slots, const std::array<int32_t, 5>& blocks) {
    using namespace ElementsBarrierSolving;
    struct Step {
        Layout previous;
        int32_t button;
    };
    const Layout from = LayoutOf(slots), goal = GoalLayout();
    if (from == goal) return {};
    std::unordered_map<Layout, Step> forward{{from, {from, -1}}}, backward{{goal, {goal, -1}}};
    std::vector<Layout> forwardFront{from}, backwardFront{goal};
    auto path = [&](Layout meet) {
        std::vector<int32_t> out;
        for (Layout at = meet; forward.at(at).button >= 0; at = forward.at(at).previous)
            out.insert(out.begin(), forward.at(at).button);
        for (Layout at = meet; backward.at(at).button >= 0; at = backward.at(at).previous)
            out.push_back(backward.at(at).button);
        return out;
    };
    for (int depth = 0; depth < kSearchDepth; ++depth) {
        const bool ahead = forwardFront.size() <= backwardFront.size();
        auto& front = ahead ? forwardFront : backwardFront;
        auto& seen = ahead ? forward : backward;
        const auto& other = ahead ? backward : forward;
        std::vector<Layout> next;
        for (Layout at : front)
            for (int32_t button = 0; button < int32_t(blocks.size()); ++button) {
                const Layout to = Turn(at, blocks[size_t(button)], !ahead);
                if (!seen.emplace(to, Step{at, button}).second) continue;
                if (other.count(to)) return path(to);
                next.push_back(to);
            }
        front.swap(next);
    }
    return {};
}

bool SolveElementsBarrier(PuzzleInput& input, QuestEngine::MiniGameBase& base) {
    using namespace ElementsBarrierSolving;
    auto* game = dynamic_cast<Gameplay*>(&base);
    if (!game) return false;
    auto still = [&] { return game->IsCompleted() || game->GetState() == Gameplay::Playing; };
    if (!input.FramesUntil(still, kWakeLimit)) return false;
    if (game->IsCompleted()) return true;
    std::array<int32_t, Barrier::kButtonCount> blocks{};
    std::vector<const GameTools::Sprite2D*> buttons;
    for (int32_t b = 0; b < Barrier::kButtonCount; ++b) {
        blocks[size_t(b)] = game->GetButton(b).GetBlock();
        buttons.push_back(game->GetButton(b).GetNormal());
    }
    std::vector<int32_t> turns = ElementsBarrierTurns(game->GetSlots(), blocks);
    // A board restored solved but still in play is won by a whole turn round.
    if (turns.empty()) turns.assign(4, 0);
    for (int32_t button : turns) {
        if (!input.FramesUntil(still, kTurnLimit) || game->IsCompleted()) return false;
        const std::optional<Kestrix::Vector2> at = PointInside(*buttons[size_t(button)], buttons);
        if (!at) return false;
        input.Click(*at);
    }
    input.FramesUntil([&] { return game->IsCompleted(); }, kTurnLimit);
    return game->IsCompleted();
}

}  // namespace MiniGameTests
