#pragma once
// The credits as a player watches them roll: on a screen of their own, the
// GUI scene's opaque cover over the menu or the place, the HUD and the bar,
// with nothing drawn on it but the roll's lines and picture, the way back to
// the menu and the cursor; each of those texts readable against what lies
// behind it, and the closing title whole in the middle of the screen.

#include "Playthrough.h"

#include <string>

namespace PlaythroughTests {

// The faults of the credits' screen as drawn now, one line each; empty when
// none. With `closingTitle` the roll has come to its closing title, which
// must stand whole in the middle of the screen.
std::string CreditsScreenFaults(Player& player, bool closingTitle);

// A rolling credits screen watched at three moments: its first lines fully
// in view, its picture in the middle of the view, and its end (the closing
// title come to rest, or the last line at the top of the view). At each the
// screen is checked (a failing one is written into the pixel-failure
// folder) and, like a step of its own, handed to the player's afterStep
// (the screenshot sheet keeps it) and photographed as "<photo>-1-entering",
// "<photo>-2-midway" and "<photo>-3-end". Empty when all is well; `final`
// rolls end in the closing title.
std::string WatchCredits(Player& player, const std::string& what, bool final, const std::string& photo);

// CREDITS in the main menu: the roll watched to its end, when the menu's
// buttons take clicks again.
Step RollMenuCredits();

}  // namespace PlaythroughTests
