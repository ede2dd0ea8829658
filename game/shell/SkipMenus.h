#pragma once
// The developer's file that skips the start-up logos and the menus.

namespace TheGame {

constexpr const char* kSkipMenusFile = "data\\ui\\skip_menus.txt";

// Whether the file exists, loose or in a pack.
bool AreMenusSkipped();

}  // namespace TheGame
