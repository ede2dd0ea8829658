#pragma once
// What a player sees, read from the GUI's window tree: every text drawn now
// with the box its letters cover and the box of its label, and the faults a
// player would notice in them: a text off the screen or cut off by its
// label, two texts over each other, a text that is a name of the data
// rather than words for the player, a text of a window that is closed.
// And what covers what: an open window drawn in front of all it covers and
// alone taking the pointer there, and texts that read against what lies
// behind them.

#include "engine/core/math/Color.h"

#include <functional>
#include <string>
#include <vector>

namespace Kestrix {
class GUIWindow;
}

namespace TestSupport {
class Picture;
struct Rgb;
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
    // Its letters' colour, and the label's alpha (below 1 while it fades).
    Kestrix::Color colour;
    float alpha = 1.0f;
};

// A window of the GUI as the cover and pointer checks see it.
struct ScreenPart {
    const Kestrix::GUIWindow* window = nullptr;
    // Its scene layer's path, or what kind of window it is.
    std::string name;
    // The window and its ancestors, nearest first.
    std::vector<const Kestrix::GUIWindow*> windows;
    // Where it is drawn and takes the pointer.
    ScreenBox box;
    float z = 0.0f;
    // Drawn now: a picture or a text, shown, not transparent.
    bool drawn = false;
    // Something a player works: a button, check box, slider or edit box, or
    // a clickable object of a place, taking input now.
    bool control = false;
};

// An open window: the root of its tree of windows, and its name.
struct OpenWindow {
    const Kestrix::GUIWindow* root = nullptr;
    std::string name;
};

// The controls that take the pointer at a point of GUI space.
using PointerRouting = std::function<std::vector<const Kestrix::GUIWindow*>(float x, float y)>;

// Every window the GUI lists now.
std::vector<ScreenPart> ScreenParts();
// The GUI's own routing: its hover test on every control, the modal list
// taking the pointer alone while it holds a window.
std::vector<const Kestrix::GUIWindow*> GuiPointerAt(float x, float y);
// A routing by the boxes of `parts`' controls alone.
PointerRouting BoxRouting(const std::vector<ScreenPart>& parts);

// For every open window that shows anything: no part drawn in front of it
// overlaps it but its own and those of the other open windows (stacked
// windows are judged each on its own) or of `exempt` trees (the cursor);
// and a click at the centre of each of its controls that no window stacked
// in front of it covers reaches that control and nothing outside the
// window. One line per fault, empty when none.
std::string CoverFaults(const std::vector<ScreenPart>& parts, const std::vector<OpenWindow>& open,
                        const std::vector<const Kestrix::GUIWindow*>& exempt, const PointerRouting& routing);

// Trees that must be drawn in front of others (a card in front of a
// close-up, the HUD in front of the place, an open window in front of the
// hint runes): a drawn part of a `behind` tree, outside every `front` tree
// and every `except` tree, drawn in front of a drawn part of a `front` tree
// it overlaps. One line for each such part and front tree, empty when none.
std::string OrderFaults(const std::vector<ScreenPart>& parts, const std::vector<OpenWindow>& front,
                        const std::vector<OpenWindow>& behind, const std::vector<const Kestrix::GUIWindow*>& except = {});

// Controls of `tree` a player cannot see: neither they nor a window inside
// them is drawn (a box with no button and no caption).
std::string BlankControls(const std::vector<ScreenPart>& parts, const OpenWindow& tree);

// The box a window shows and takes the pointer in, as its hover test
// places it.
ScreenBox BoxOf(const Kestrix::GUIWindow& window);

// The WCAG contrast ratio of two sRGB colours (0..255 a channel).
double ContrastRatio(const float (&a)[3], const float (&b)[3]);
double ContrastRatio(const TestSupport::Rgb& a, const TestSupport::Rgb& b);
// Texts that read at a contrast below `least` against the pixels around
// their letters on `screen` (a picture of `width` x `height` GUI units,
// bottom row first); texts fading, moving or wholly under a part drawn in
// front of them (by `parts`) are not judged.
std::string ContrastFaults(const std::vector<ScreenText>& texts, const std::vector<ScreenPart>& parts,
                           const TestSupport::Picture& screen, float width, float height, double least = 4.5);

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
