// The spider's baskets: every put brings a rock into the basket of its
// colour, and every take lifts a rock out of a basket not its own, so the
// count of rocks at home only grows. An arm carrying a rock puts it home when
// its basket has an empty slot; otherwise a free arm first empties a slot
// there; with all three arms full and no home open, one rock waits in a
// foreign empty slot. Each step turns the spider and the basket as little as
// it can, reading the board anew after every click.

#include "game/minigames/spiders/Gameplay.h"
#include "gametools/Sprite2D.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/layers/SceneLayer.h"
#include "tools/testsupport/minigames/solvers/SolverPoints.h"
#include "tools/testsupport/minigames/solvers/SolversThree.h"

#include <array>
#include <string>
#include <vector>

namespace MiniGameTests {

namespace SpidersSolving {

using Gameplay = TheGame::Spiders::Gameplay;
using RockBasket = TheGame::Spiders::RockBasket;
using RockSlot = TheGame::Spiders::RockSlot;
using SpiderArm = TheGame::Spiders::SpiderArm;
using TheGame::Spiders::SpidersLayerNames;

constexpr int32_t kBaskets = 3;
constexpr int32_t kNone = -1;

// The layer a click must land on for one action.
enum class Action { TurnSpider, TurnBasket, TakeOrPut };

struct Move {
    Action action;
    int32_t basket;
};

// What the board holds, by colour: -1 an empty slot or a free arm.
struct Board {
    int32_t spiderRotation = 0;
    std::array<int32_t, kBaskets> basketColour{};
    std::array<int32_t, kBaskets> rotation{};
    std::array<std::array<int32_t, RockBasket::kSlots>, kBaskets> slots{};
    std::array<int32_t, kBaskets> arms{};
};

Board Read(const Gameplay& game) {
    Board board;
    board.spiderRotation = game.GetSpiderRotation();
    for (int32_t b = 0; b < kBaskets; ++b) {
        const RockBasket& basket = *game.GetBaskets()[size_t(b)];
        board.basketColour[size_t(b)] = basket.colour;
        board.rotation[size_t(b)] = basket.rotation;
        for (int32_t i = 0; i < RockBasket::kSlots; ++i) {
            const RockSlot& slot = *basket.slots[size_t(i)];
            board.slots[size_t(b)][size_t(i)] = slot.state == RockSlot::kEmpty ? kNone : Gameplay::RockColour(slot.rock);
        }
        const SpiderArm& arm = *game.GetArms()[size_t(b)];
        board.arms[size_t(b)] = arm.state == SpiderArm::kCarrying ? Gameplay::RockColour(arm.carriedRock) : kNone;
    }
    return board;
}

int32_t Mod(int32_t value, int32_t n) { return ((value % n) + n) % n; }

// Spider turns until arm k faces basket b.
int32_t SpiderTurns(const Board& board, int32_t arm, int32_t basket) {
    return Mod(basket - arm - board.spiderRotation, kBaskets);
}

// Basket turns until slot i is in front.
int32_t BasketTurns(const Board& board, int32_t basket, int32_t slot) {
    return Mod(Mod(-slot, RockBasket::kSlots) - board.rotation[size_t(basket)], RockBasket::kSlots);
}

int32_t BasketOf(const Board& board, int32_t colour) {
    for (int32_t b = 0; b < kBaskets; ++b)
        if (board.basketColour[size_t(b)] == colour) return b;
    return kNone;
}

// The fewest basket turns to a slot that `wanted` accepts, or -1.
template <class Wanted>
int32_t NearestSlot(const Board& board, int32_t basket, Wanted wanted) {
    int32_t best = kNone;
    for (int32_t i = 0; i < RockBasket::kSlots; ++i) {
        if (!wanted(board.slots[size_t(basket)][size_t(i)])) continue;
        if (best == kNone || BasketTurns(board, basket, i) < BasketTurns(board, basket, best)) best = i;
    }
    return best;
}

// The click that brings arm `arm` to work slot `slot` of `basket`.
Move Towards(const Board& board, int32_t arm, int32_t basket, int32_t slot) {
    if (SpiderTurns(board, arm, basket) > 0) return {Action::TurnSpider, kNone};
    if (BasketTurns(board, basket, slot) > 0) return {Action::TurnBasket, basket};
    return {Action::TakeOrPut, basket};
}

// A free arm lifting a foreign rock out of `basket`, the one nearest its work.
bool TakeFrom(const Board& board, int32_t basket, Move& move) {
    const int32_t colour = board.basketColour[size_t(basket)];
    const int32_t slot = NearestSlot(board, basket, [&](int32_t c) { return c != kNone && c != colour; });
    if (slot == kNone) return false;
    int32_t best = kNone;
    for (int32_t k = 0; k < kBaskets; ++k)
        if (board.arms[size_t(k)] == kNone &&
            (best == kNone || SpiderTurns(board, k, basket) < SpiderTurns(board, best, basket)))
            best = k;
    if (best == kNone) return false;
    move = Towards(board, best, basket, slot);
    return true;
}

// The next click, or false when the board is solved.
bool Next(const Board& board, Move& move) {
    bool carrying = false;
    // A carried rock whose basket has room goes home.
    for (int32_t k = 0; k < kBaskets; ++k) {
        const int32_t colour = board.arms[size_t(k)];
        if (colour == kNone) continue;
        carrying = true;
        const int32_t home = BasketOf(board, colour);
        const int32_t slot = NearestSlot(board, home, [](int32_t c) { return c == kNone; });
        if (slot == kNone) continue;
        move = Towards(board, k, home, slot);
        return true;
    }
    // Room is made at home for a carried rock.
    for (int32_t k = 0; k < kBaskets; ++k)
        if (board.arms[size_t(k)] != kNone && TakeFrom(board, BasketOf(board, board.arms[size_t(k)]), move)) return true;
    if (!carrying) {
        for (int32_t b = 0; b < kBaskets; ++b)
            if (TakeFrom(board, b, move)) return true;
        return false;
    }
    // Every arm full and no home open: the nearest rock waits in a foreign slot.
    int32_t bestArm = kNone, bestBasket = kNone, bestSlot = kNone, bestCost = 0;
    for (int32_t k = 0; k < kBaskets; ++k)
        for (int32_t b = 0; b < kBaskets; ++b) {
            const int32_t slot = NearestSlot(board, b, [](int32_t c) { return c == kNone; });
            if (slot == kNone) continue;
            const int32_t cost = SpiderTurns(board, k, b) * 2 + BasketTurns(board, b, slot);
            if (bestArm == kNone || cost < bestCost) {
                bestArm = k;
                bestBasket = b;
                bestSlot = slot;
                bestCost = cost;
            }
        }
    if (bestArm == kNone) return false;
    move = Towards(board, bestArm, bestBasket, bestSlot);
    return true;
}

// The click zones, so a point on one lies in none of the others.
std::vector<const GameTools::Sprite2D*> Zones(const SceneTools::ScenePlayer& scene, const std::string& except) {
    std::vector<const GameTools::Sprite2D*> zones;
    std::vector<std::string> names = {Gameplay::kCentre};
    for (size_t i = 15; i < SpidersLayerNames.size(); ++i) names.push_back(SpidersLayerNames[i]);
    for (const std::string& name : names) {
        const SceneTools::SceneLayer* layer = scene.GetLayer(name);
        if (name != except && layer) zones.push_back(layer->GetSprite());
    }
    return zones;
}

}  // namespace SpidersSolving

bool SolveSpiders(PuzzleInput& input, QuestEngine::MiniGameBase& base) {
    using namespace SpidersSolving;
    auto* game = dynamic_cast<Gameplay*>(&base);
    if (!game || !game->GetHostScene()) return false;
    const SceneTools::ScenePlayer& scene = *game->GetHostScene();
    // The win leaves the waiting state for good.
    auto waiting = [game] { return game->GetState() == TheGame::Spiders::GS_WAIT || game->IsCompleted(); };
    // Each click moves a rock nearer home or clears the way; a few hundred are plenty.
    for (int click = 0; click < 600; ++click) {
        if (!input.FramesUntil(waiting, kSolverWaitFrames)) return false;
        if (game->IsCompleted() || game->IsWon()) return AwaitCompletion(input, *game);
        Move move{};
        if (!Next(Read(*game), move)) return false;
        const std::string zone = move.action == Action::TurnSpider ? std::string(Gameplay::kCentre)
                                 : move.action == Action::TurnBasket ? SpidersLayerNames[size_t(15 + move.basket)]
                                                                     : SpidersLayerNames[size_t(18 + move.basket)];
        const std::vector<const GameTools::Sprite2D*> others = Zones(scene, zone);
        const std::optional<Kestrix::Vector2> at = move.action == Action::TakeOrPut
                                                       ? PointOnLayer(scene, zone, others)
                                                       : PointInside(*scene.GetLayer(zone)->GetSprite(), others);
        if (!ClickAt(input, at)) return false;
    }
    return false;
}

}  // namespace MiniGameTests
