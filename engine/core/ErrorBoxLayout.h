#pragma once
// The text of an error box laid out for the player's screen. The system's box
// neither wraps nor shortens what it is given and centres itself, so one long
// line holding a path runs off both sides of the screen: the player sees the
// middle of the path and OK. The log keeps the whole text; only the box gets
// the laid-out one.

#include <cstdint>
#include <string>
#include <vector>

namespace Kestrix {

// What a box is assumed to take, in pixels: a character's advance (on the
// generous side of the box's font, so that a line of wide letters still
// fits), a line's height, the frame and padding on each side, and the title
// bar, padding and button row above and below the text.
struct ErrorBoxMetrics {
    int32_t charWidth = 14;
    int32_t lineHeight = 20;
    int32_t sideMargin = 40;
    int32_t furniture = 140;
};

// The longest line the box gets, in characters, however wide the screen:
// longer lines are hard to read.
constexpr size_t kErrorBoxMaxColumns = 80;

// The characters a line may hold and the lines the box may show on a screen
// of this size (a width or height of 0 or less counts as 1024 x 768).
size_t ErrorBoxColumns(int32_t screenWidth, const ErrorBoxMetrics& metrics = {});
size_t ErrorBoxRows(int32_t screenHeight, const ErrorBoxMetrics& metrics = {});

// A path that does not fit in `columns` characters with its middle replaced
// by "...", keeping its start and as many of its last names as fit.
std::wstring ShortenPathInMiddle(const std::wstring& path, size_t columns);

// The text as lines that fit the screen: its own line breaks kept, words
// wrapped at blanks, a quoted path longer than a line shortened in its
// middle, a word still longer than a line cut; lines beyond the screen's
// height dropped, the last line shown then being "...".
std::vector<std::wstring> LayOutErrorBox(const std::wstring& text, int32_t screenWidth, int32_t screenHeight,
                                         const ErrorBoxMetrics& metrics = {});

}  // namespace Kestrix
