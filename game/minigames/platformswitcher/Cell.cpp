/*
 * Turns a field letter into a colour number and, for a real colour, creates the button pictures
 * that go with it.
 */
#include "game/minigames/platformswitcher/Cell.h"

namespace TheGame {
namespace PlatformSwitcher {

void Cell::Create(char letter, Kestrix::GUIWindow* parent, const Kestrix::Vector2& position,
                  const Kestrix::Vector2& size, const GameTools::DataKeeper& keeper) {
    const char* const bases[] = {"qk_wharf_sub_puzzle_gate/red", "qk_wharf_sub_puzzle_gate/green",
                                 "qk_wharf_sub_puzzle_gate/blue"};
    colour = letter == 'r' ? 1 : letter == 'g' ? 2 : letter == 'b' ? 3 : 0;
    // Colour 0 leaves the button without sprites and not valid; red is 1 and so reads bases[0].
    if (colour) Button::Create(bases[colour - 1], parent, position, size, keeper);
}

}  // namespace PlatformSwitcher
}  // namespace TheGame
