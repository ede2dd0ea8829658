// The colour map: each region of another colour than the game's stored
// solution is cleared with its own colour, then every colour is chosen on
// its lamp and laid on the regions the solution gives it.

#include "engine/gui/GUIWindow.h"
#include "game/minigames/colormap/Gameplay.h"
#include "gametools/Sprite2D.h"
#include "tools/testsupport/minigames/solvers/SolverPoints.h"
#include "tools/testsupport/minigames/solvers/SolversOne.h"

#include <optional>
#include <vector>

namespace MiniGameTests {

namespace ColorMapSolving {

using Gameplay = TheGame::ColorMap::Gameplay;
namespace ColorMap = TheGame::ColorMap;

// Play decides which regions need a click and Colour carries each one out, answering whether the
// region's colour really changed. The first click without effect ends the run with false. The
// lamps and areas are gathered once, so that each click point can be picked clear of whatever
// overlaps it.
class ColorMapPlayer {
public:
    ColorMapPlayer(PuzzleInput& input, Gameplay& game) : input(input), game(game) {
        for (int32_t c = 0; c < ColorMap::kColourCount; ++c) lamps.push_back(game.GetLamp(c));
        for (int32_t n = 0; n < Gameplay::kPartCount; ++n) {
            areas.push_back(game.GetPart(n).GetArea());
            areaWindows.push_back(game.GetPart(n).GetArea()->GetControl());
        }
    }

    bool Play() {
        if (game.IsCompleted()) return true;
        // Regions already right are skipped, since a click with their own colour would take it
        // back. With solution 2 and colour 1 on a region, this pass clicks it with 1 and the next
        // lays 2.
        for (int32_t n = 0; n < Gameplay::kPartCount; ++n) {
            const int32_t colour = game.GetPart(n).GetColour();
            if (game.GetPart(n).HasColour() && colour != Gameplay::kSolution[size_t(n)] && !Colour(n, colour)) return false;
        }
        // Going colour by colour lets Colour skip the lamp while its colour stays selected.
        for (int32_t c = 0; c < ColorMap::kColourCount; ++c)
            for (int32_t n = 0; n < Gameplay::kPartCount && !game.IsCompleted(); ++n)
                if (Gameplay::kSolution[size_t(n)] == c && game.GetPart(n).GetColour() != c && !Colour(n, c))
                    return false;
        return game.IsCompleted();
    }

private:
    // Chooses the colour, then clicks the region: it takes the colour, or
    // gives back its own.
    bool Colour(int32_t part, int32_t colour) {
        if (game.GetSelected() != colour) {
            std::vector<const Kestrix::GUIWindow*> others(lamps.begin(), lamps.end());
            others.insert(others.end(), areaWindows.begin(), areaWindows.end());
            const std::optional<Kestrix::Vector2> lamp = PointInside(*lamps[size_t(colour)], others);
            if (!lamp) return false;
            input.Click(*lamp);
            if (game.GetSelected() != colour) return false;
        }
        std::vector<const GameTools::Sprite2D*> others(areas.begin(), areas.end());
        // Areas are sprites and lamps are windows, so the lamps can't join the same list and are
        // tested point by point.
        const std::optional<Kestrix::Vector2> at = PointInside(*areas[size_t(part)], others, [&](const Kestrix::Vector2& p) {
            for (const Kestrix::GUIWindow* lamp : lamps)
                if (TakesPointer(*lamp, p)) return false;
            return true;
        });
        if (!at) return false;
        // Comparing with the colour before serves both laying and clearing, so no expected value
        // is passed in.
        const int32_t before = game.GetPart(part).GetColour();
        input.Click(*at);
        return game.GetPart(part).GetColour() != before;
    }

    PuzzleInput& input;
    Gameplay& game;
    // Indexed by colour; the two lists below are indexed by region, in step with each other. The
    // pointers are borrowed from the game, which must outlive the player.
    std::vector<const Kestrix::GUIWindow*> lamps;
    std::vector<const GameTools::Sprite2D*> areas;
    std::vector<const Kestrix::GUIWindow*> areaWindows;
};

}  // namespace ColorMapSolving

bool SolveColorMap(PuzzleInput& input, QuestEngine::MiniGameBase& base) {
    using namespace ColorMapSolving;
    auto* game = dynamic_cast<Gameplay*>(&base);
    // A game of another type fails the cast and gives false before a player is built.
    return game && ColorMapPlayer(input, *game).Play();
}

}  // namespace MiniGameTests
