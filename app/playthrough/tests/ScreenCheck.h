#pragma once
// What a player sees, read from the GUI's window tree: every text drawn now
// with the box its letters cover and the box of its label, and the faults a
// player would notice in them: a text off the screen or cut off by its
// label, two texts over each other, a text that is a name of the data
// rather than words for the player, a text of a window that is closed.

#include <string>
#include <vector>

namespace Kestrix {
class GUIWindow;
}

namespace PlaythroughTests {

// A box of GUI space (y up).
struct ScreenBox {
    float left = 0.0f, bottom = 0.0f, right = 0.0f, top = 0.0f;
};

struct ScreenText {
    std::string text;
    // Where its letters lie, and the label that holds them.
    ScreenBox letters;
    ScreenBox label;
    // The window of the label and its ancestors, nearest first; texts of
    // the same label tree may lie over each other.
    std::vector<const Kestrix::GUIWindow*> windows;
    // The label's GUI depth: what has a smaller one is drawn over it.
    float z = 0.0f;
    // False while an animation scales its letters (a title's pulse): it
    // may pass over its neighbours for that while.
    bool resting = true;
};

// The texts the GUI draws now: visible, not transparent, not empty.
std::vector<ScreenText> VisibleTexts();

// The texts an opaque cover drawn at `coverZ` leaves seen: one whose
// letters lie wholly inside `cover` and that is drawn beneath it is hidden.
std::vector<ScreenText> Uncovered(const std::vector<ScreenText>& texts, const ScreenBox& cover, float coverZ);

// Words a player should never read: a text with "_" in it, or a word of it
// that only the data's names use (chapter and close-up prefixes).
bool IsInternalName(const std::string& text);

// The faults among `texts` on a screen of `width` x `height` GUI units,
// one line each, naming the texts and their boxes; empty when none. Texts
// wholly beyond the screen are not seen and not judged.
// `closed` lists windows that must show nothing.
std::string ScreenFaults(const std::vector<ScreenText>& texts, float width, float height,
                         const std::vector<const Kestrix::GUIWindow*>& closed = {});

// The screen read back and written as a PNG; false when it cannot be read.
bool WriteScreen(const std::string& path);

}  // namespace PlaythroughTests
