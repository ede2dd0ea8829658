// Runes on the floor: with empty hands, every drawn rib that is not on the
// solution chain of its colour is wiped by a click on it; then each rune not
// yet complete has its chalk picked up and the dots of its solution chain
// clicked in turn. The chalk of a finished rune flies back by itself.

#include "engine/gui/GUIWindow.h"
#include "game/minigames/runesonthefloorminigame/Gameplay.h"
#include "gametools/Sprite2D.h"
#include "tools/testsupport/minigames/solvers/SolverPoints.h"
#include "tools/testsupport/minigames/solvers/SolversTwo.h"

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace MiniGameTests {

namespace RunesSolving {

using Kestrix::Vector2;
using Gameplay = TheGame::RunesOnTheFloorMinigame::Gameplay;
using Node = TheGame::RunesOnTheFloorMinigame::Node;
using Rib = TheGame::RunesOnTheFloorMinigame::Rib;
using Rune = TheGame::RunesOnTheFloorMinigame::Rune;

class RunesSolver {
public:
    RunesSolver(PuzzleInput& input, Gameplay& game) : input(input), game(game) {
        for (uint32_t s = 0; s < Gameplay::kRuneCount; ++s) {
            const auto& dots = Gameplay::kSolutions[s];
            for (size_t k = 1; k < dots.size(); ++k)
                if (Rib* rib = game.GetRib(dots[k - 1], dots[k])) wanted[rib] = game.GetRunes()[s].colour;
        }
    }

    bool Solve() {
        for (int pass = 0; pass < 4 && !Finishing(); ++pass) {
            for (const auto& rib : game.GetRibs()) {
                if (Finishing()) break;
                const auto found = wanted.find(rib.get());
                const int32_t colour = found == wanted.end() ? Gameplay::None : found->second;
                if (rib->colour == Gameplay::None || rib->colour == colour) continue;
                if (!EmptyHanded() || !Wipe(*rib)) return false;
            }
            for (uint32_t s = 0; s < Gameplay::kRuneCount && !Finishing(); ++s)
                if (!game.GetRunes()[s].done && !Draw(s)) return false;
        }
        return input.FramesUntil([&] { return game.IsCompleted(); }, kMotionFrames) && !game.WasSkipped();
    }

private:
    bool Finishing() const {
        const int32_t state = game.GetState();
        return game.IsCompleted() || state == Gameplay::SolvedByPlayer || state == Gameplay::SkipReplay ||
               state == Gameplay::SkipReplayDone;
    }

    bool OnDot(const Vector2& p, const Node* except = nullptr) const {
        for (const auto& node : game.GetNodes())
            if (node.get() != except && node->sprite && TakesPointer(*node->sprite, p)) return true;
        return false;
    }

    int NearRibs(const Vector2& p) const {
        int near = 0;
        for (const auto& rib : game.GetRibs()) near += rib->IsNear(p) ? 1 : 0;
        return near;
    }

    // A point near the rib alone, off every dot.
    bool RibPoint(const Rib& rib, Vector2& at) const {
        const Vector2 a = rib.first->GetCentre(), b = rib.second->GetCentre();
        for (int step = 0; step <= 8; ++step) {
            const float share = 0.5f + (step % 2 ? 1.0f : -1.0f) * 0.04f * float((step + 1) / 2);
            const Vector2 p = WholePixel(a + (b - a) * share);
            if (rib.IsNear(p) && NearRibs(p) == 1 && !OnDot(p)) {
                at = p;
                return true;
            }
        }
        return false;
    }

    // Hands emptied: a chalk is dropped by a click beside a rib, the rag by
    // a click on the rag where it lies.
    bool EmptyHanded() {
        for (int tries = 0; tries < 4; ++tries) {
            if (!input.FramesUntil([&] { return game.GetState() != Gameplay::ChalkFlyingBack; }, kMotionFrames))
                return false;
            Vector2 at;
            switch (game.GetState()) {
            case Gameplay::EmptyHanded: return true;
            case Gameplay::ChalkInHand:
                if (!RibPoint(*game.GetRibs().front(), at)) return false;
                input.Click(at);
                break;
            case Gameplay::RagInHand: {
                const std::optional<Vector2> rag = game.GetRag() ? Free(*game.GetRag()) : std::nullopt;
                if (!rag) return false;
                input.Click(*rag);
                break;
            }
            default: return false;
            }
        }
        return false;
    }

    // A point of the sprite off every dot and rib, and off the rag unless it is the rag.
    std::optional<Vector2> Free(const GameTools::Sprite2D& sprite) const {
        const GameTools::Sprite2D* rag = game.GetRag();
        return PointInside(sprite, {}, [&](const Vector2& p) {
            return !OnDot(p) && NearRibs(p) == 0 && (!rag || rag == &sprite || !TakesPointer(*rag, p));
        });
    }

    bool Wipe(const Rib& rib) {
        Vector2 at;
        if (!RibPoint(rib, at)) return false;
        input.Click(at);
        return rib.colour == Gameplay::None;
    }

    bool Draw(uint32_t s) {
        const Rune& rune = game.GetRunes()[s];
        if (!EmptyHanded()) return false;
        const std::optional<Vector2> chalk = Free(*rune.chalk);
        if (!chalk) return false;
        input.Click(*chalk);
        if (game.GetState() != Gameplay::ChalkInHand || game.GetSelectedColour() != rune.colour) return false;
        for (uint32_t dot : Gameplay::kSolutions[s]) {
            const Node& node = *game.GetNodes()[dot];
            const std::optional<Vector2> at =
                PointInside(*node.sprite, {}, [&](const Vector2& p) { return !OnDot(p, &node); });
            if (!at) return false;
            input.Click(*at);
            if (game.GetState() != Gameplay::ChalkInHand) break;
        }
        return rune.done;
    }

    PuzzleInput& input;
    Gameplay& game;
    std::map<const Rib*, int32_t> wanted;
};

}  // namespace RunesSolving

bool SolveRunesOnTheFloor(PuzzleInput& input, QuestEngine::MiniGameBase& base) {
    using namespace RunesSolving;
    auto* game = dynamic_cast<Gameplay*>(&base);
    return game && RunesSolver(input, *game).Solve();
}

}  // namespace MiniGameTests
