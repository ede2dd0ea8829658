// The ring drawer: a breadth-first search over the arrangements the six
// buttons reach from the present one (5040 at most), each turn clicked on
// its button and waited out.

#include "game/minigames/subdrawer/Gameplay.h"
#include "gametools/Sprite2D.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/layers/SceneLayer.h"
#include "tools/testsupport/minigames/solvers/SolverPoints.h"
#include "tools/testsupport/minigames/solvers/ShortestMoves.h"
#include "tools/testsupport/minigames/solvers/SolversThree.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace MiniGameTests {

namespace SubDrawerSolving {

using Gameplay = TheGame::SubDrawer::Gameplay;
using TheGame::SubDrawer::kPlaces;
using TheGame::SubDrawer::kRings;
using TheGame::SubDrawer::kRingTable;

using Arrangement = std::array<int32_t, kPlaces>;

// ring is an index into kRingTable, and direction is 0 or 1: it picks both the button in that
// ring's buttons and the way Turned moves the pictures, so the two uses must agree.
struct Turn {
    int32_t ring;
    int32_t direction;
};

// As the game turns a ring: direction 0 carries each picture one place on.
Arrangement Turned(Arrangement arrangement, const Turn& turn) {
    const auto& p = kRingTable[size_t(turn.ring)].places;
    // Reads come from this copy because the three places overwrite one another. With A, B, C on
    // the ring's places in table order, direction 0 leaves C, A, B and direction 1 leaves B, C, A,
    // so each undoes the other.
    const Arrangement was = arrangement;
    for (int32_t i = 0; i < 3; ++i)
        arrangement[size_t(p[size_t(turn.direction == 0 ? (i + 1) % 3 : (i + 2) % 3)])] = was[size_t(p[size_t(i)])];
    return arrangement;
}

// The goal is picture k on place k; one picture out of place is enough to refuse.
bool Solved(const Arrangement& arrangement) {
    for (int32_t k = 0; k < kPlaces; ++k)
        if (arrangement[size_t(k)] != k) return false;
    return true;
}

// Offers the search both directions of every ring from each arrangement it visits. An empty
// optional makes SolveSubDrawer give up before any click.
std::optional<std::vector<Turn>> Plan(const Arrangement& start) {
    return ShortestMoves<Arrangement, Turn>(start, Solved, [](const Arrangement& at, const auto& add) {
        for (int32_t ring = 0; ring < kRings; ++ring)
            for (int32_t direction = 0; direction < 2; ++direction)
                add(Turn{ring, direction}, Turned(at, {ring, direction}));
    });
}

// A point on the button that no other button takes: each is read by its own hover.
std::optional<Kestrix::Vector2> ButtonPoint(const SceneTools::ScenePlayer& scene, const std::string& button) {
    std::vector<const GameTools::Sprite2D*> others;
    for (const auto& ring : kRingTable)
        for (const char* other : ring.buttons)
            if (other != button) others.push_back(scene.GetLayer(other)->GetSprite());
    const SceneTools::SceneLayer* layer = scene.GetLayer(button);
    return PointInside(*layer->GetSprite(), others);
}

}  // namespace SubDrawerSolving

bool SolveSubDrawer(PuzzleInput& input, QuestEngine::MiniGameBase& base) {
    using namespace SubDrawerSolving;
    auto* game = dynamic_cast<Gameplay*>(&base);
    if (!game || !game->GetHostScene()) return false;
    auto idle = [game] { return game->GetDrawerState() == Gameplay::DrawerIdle; };
    if (!input.FramesUntil(idle, kSolverWaitFrames)) return false;
    const std::optional<std::vector<Turn>> turns = Plan(game->GetArrangement());
    if (!turns) return false;
    for (const Turn& turn : *turns) {
        // Worked out from the live board before the click, because afterwards the old arrangement
        // may be gone.
        const Arrangement expected = Turned(game->GetArrangement(), turn);
        const char* button = kRingTable[size_t(turn.ring)].buttons[size_t(turn.direction)];
        // Leaving idle shows that the click took. The arrangement is tested as well, so a turn
        // already over when the game is looked at still counts and is not clicked twice.
        const bool turned = ClickUntil(input, ButtonPoint(*game->GetHostScene(), button),
                                       [&] { return !idle() || game->GetArrangement() == expected; });
        // Once the drawer rests it must show exactly the predicted arrangement, since the
        // remaining turns were planned from it.
        if (!turned || !input.FramesUntil(idle, kSolverWaitFrames) || game->GetArrangement() != expected) return false;
    }
    return AwaitCompletion(input, *game);
}

}  // namespace MiniGameTests
