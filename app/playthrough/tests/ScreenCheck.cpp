/*
 * Reads the live GUI into flat snapshots and judges them for faults a player would notice.
 * VisibleTexts and ScreenParts walk the GUI manager's window lists, and the check functions work
 * on the vectors these return, so one snapshot can serve several checks. A check returns its
 * faults as lines of text, and an empty string means it found none. CoverFaults also needs a
 * pointer routing, either GuiPointerAt, which asks the live windows, or one made by BoxRouting
 * from a snapshot. Snapshots hold raw window pointers as identities, and throughout a smaller z
 * lies in front of a larger one.
 */
#include "ScreenCheck.h"

#include "engine/core/StringUtils.h"
#include "engine/core/math/BoundingBox.h"
#include "engine/core/math/Matrix4.h"
#include "engine/core/math/Vector3.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUITextLabel.h"
#include "engine/gui/GUIWindow.h"
#include "gametools/Sprite2D.h"
#include "gametools/SpriteManager.h"
#include "tools/testsupport/engine/ScreenImage.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>

namespace PlaythroughTests {

namespace {

// Letters may stand out of their label or the screen by this much (GUI
// units): a glyph's side bearing is no cut.
constexpr float kSlack = 2.0f;
// Effective alpha below which a text or part counts as not drawn. Whether a control takes input is
// decided by the GUI's own AlphaTolerance instead, in TakesInput.
constexpr float kShown = 0.01f;

// Coordinates are rounded to whole units, so a box that fails by a fraction can print the same
// edge as the box it is measured against. snprintf cuts a longer text at the buffer's end rather
// than overrunning it.
std::string Describe(const ScreenBox& box) {
    char text[96];
    std::snprintf(text, sizeof text, "(%.0f, %.0f)-(%.0f, %.0f)", box.left, box.bottom, box.right, box.top);
    return text;
}

std::string Quoted(const ScreenText& text) { return "\"" + text.text + "\" at " + Describe(text.letters); }

// The slack applies to each edge on its own: with an outer right edge of 1024, an inner one of
// 1026 still passes and 1027 does not.
bool Inside(const ScreenBox& inner, const ScreenBox& outer) {
    return inner.left >= outer.left - kSlack && inner.right <= outer.right + kSlack &&
           inner.bottom >= outer.bottom - kSlack && inner.top <= outer.top + kSlack;
}

// Lines set one under the other may share their leading: the room below
// the upper line's baseline and above the lower line's capitals, taken as
// a fifth of the lower line's height.
constexpr float kSharedLeading = 0.2f;

// The shorter box sets the shared leading, so the order of the arguments does not matter. With
// heights 30 and 20 it is 4 units: an upper line whose bottom is 100 clears a lower line whose top
// is 103, but overlaps one whose top is 105. Sideways only kSlack is forgiven.
bool Overlap(const ScreenBox& a, const ScreenBox& b) {
    const float shared = std::max(kSlack, kSharedLeading * std::min(a.top - a.bottom, b.top - b.bottom));
    return a.left < b.right - kSlack && b.left < a.right - kSlack && a.bottom < b.top - shared &&
           b.bottom < a.top - shared;
}

// One label inside the other's tree: a caption on its button, a title on
// its slot.
bool Related(const ScreenText& a, const ScreenText& b) {
    // The front of a chain is the label itself, so this asks whether either label is an ancestor
    // of the other. Two labels that merely share a parent are not related and may still be
    // reported. Both chains must hold at least one window.
    return std::find(a.windows.begin(), a.windows.end(), b.windows.front()) != a.windows.end() ||
           std::find(b.windows.begin(), b.windows.end(), a.windows.front()) != b.windows.end();
}

}  // namespace

std::vector<ScreenText> VisibleTexts() {
    std::vector<ScreenText> texts;
    Kestrix::GUIManager* gui = Kestrix::GUIManager::Get();
    if (!gui) return texts;
    for (Kestrix::GUIWindow* window : gui->GetList(Kestrix::GUIManager::ListTextLabels)) {
        // The cast gives null for a null entry as well as for a window of another type, so the
        // next line drops both.
        auto* label = dynamic_cast<Kestrix::GUITextLabel*>(window);
        if (!label || !label->effectiveVisible || label->GetEffectiveAlpha() < kShown) continue;
        const std::string text = Kestrix::ToNarrow(label->GetText());
        // Text of blanks alone shows no letters, so there is nothing in it to cut off, cover or
        // read.
        if (text.find_first_not_of(" \n\t") == std::string::npos) continue;
        const Kestrix::BoundingBox& bounds = label->GetBounds();
        const Kestrix::Vector2 at = label->GetAbsolutePosition();
        ScreenText shown;
        shown.text = text;
        // The bounds are relative to the label's position, so the position is added to bring the
        // letters into the same space as the label's box. The two boxes are kept apart because
        // letters can run out of their label.
        shown.letters = {at.x + bounds.localMin.x, at.y + bounds.localMin.y, at.x + bounds.localMax.x,
                         at.y + bounds.localMax.y};
        shown.label = {at.x, at.y, at.x + label->GetSize().x, at.y + label->GetSize().y};
        // The chain starts with the label itself and is therefore never empty, which Related and
        // ContrastFaults rely on when they call front().
        for (const Kestrix::GUIWindow* up = label; up; up = up->GetParent()) shown.windows.push_back(up);
        shown.z = label->GetZ();
        const Kestrix::GUITextStyle* style = label->GetDefaultStyle();
        // A label without a style counts as resting. One whose scale is off 1 by a thousandth or
        // more is taken to be animating and is left out of the overlap and contrast checks.
        shown.resting = !style || std::fabs(style->scale - 1.0f) < 1e-3f;
        if (style) shown.colour = style->color;
        shown.alpha = label->GetEffectiveAlpha();
        texts.push_back(shown);
    }
    return texts;
}

// The cover must hold the letters' box completely, with no slack, and the text must lie behind it
// by more than the depth tolerance. With a cover at 0.3, a text at 0.5 inside it is dropped, while
// one at 0.3 stays, as does one that pokes out at any edge.
std::vector<ScreenText> Uncovered(const std::vector<ScreenText>& texts, const ScreenBox& cover, float coverZ) {
    std::vector<ScreenText> seen;
    for (const ScreenText& text : texts) {
        const bool hidden = text.z > coverZ + 1e-4f && text.letters.left >= cover.left &&
                            text.letters.right <= cover.right && text.letters.bottom >= cover.bottom &&
                            text.letters.top <= cover.top;
        if (!hidden) seen.push_back(text);
    }
    return seen;
}

// An underscore anywhere settles it at once; otherwise the text is split at white space and each
// word is compared whole.
bool IsInternalName(const std::string& text) {
    if (text.find('_') != std::string::npos) return true;
    std::istringstream words(text);
    std::string word;
    while (words >> word) {
        // Punctuation is dropped and case folded before the comparison, so "(QK)," matches as
        // "qk", while "qk2" stays a different word and does not.
        std::string lower;
        for (char c : word)
            if (std::isalnum(static_cast<unsigned char>(c))) lower += static_cast<char>(std::tolower(c));
        if (lower == "jx" || lower == "qk") return true;
    }
    return false;
}

std::string ScreenFaults(const std::vector<ScreenText>& all, float width, float height,
                         const std::vector<const Kestrix::GUIWindow*>& closed) {
    std::string faults;
    const ScreenBox screen{0.0f, 0.0f, width, height};
    // A text wholly beyond the screen's edges is not seen at all (a title
    // parked off its list, a panel put away below the screen): nothing of
    // it can be cut, covered or read.
    std::vector<ScreenText> texts;
    // The limits are strict: a text ending exactly at x = 0 is dropped, but one reaching from -20
    // to 5 is kept and then reported as off the screen.
    for (const ScreenText& text : all)
        if (text.letters.right > 0.0f && text.letters.left < width && text.letters.top > 0.0f &&
            text.letters.bottom < height)
            texts.push_back(text);
    for (size_t i = 0; i < texts.size(); ++i) {
        const ScreenText& text = texts[i];
        if (!Inside(text.letters, screen)) faults += "off the screen: " + Quoted(text) + "\n";
        if (!Inside(text.letters, text.label))
            faults += "cut off: " + Quoted(text) + " in its label " + Describe(text.label) + "\n";
        if (IsInternalName(text.text)) faults += "an internal name: " + Quoted(text) + "\n";
        // The whole chain is searched, so a text counts against a closed window however deep it is
        // nested inside it.
        for (const Kestrix::GUIWindow* window : closed)
            if (std::find(text.windows.begin(), text.windows.end(), window) != text.windows.end())
                faults += "of a closed window: " + Quoted(text) + "\n";
        // Starting after i judges each pair once and never sets a text against itself. Both texts
        // must be at rest, because a pulsing title may pass over its neighbours.
        for (size_t j = i + 1; j < texts.size(); ++j)
            if (text.resting && texts[j].resting && Overlap(text.letters, texts[j].letters) &&
                !Related(text, texts[j]))
                faults += "over each other: " + Quoted(text) + " and " + Quoted(texts[j]) + "\n";
    }
    return faults;
}

namespace {

// A part's chain begins with its own window, so a root belongs to its own tree. A null root
// matches nothing, since the chains stop before null.
bool InTree(const ScreenPart& part, const Kestrix::GUIWindow* root) {
    return std::find(part.windows.begin(), part.windows.end(), root) != part.windows.end();
}

// The edges are exclusive, so a point on the border shared by two adjoining boxes lies in neither.
bool Contains(const ScreenBox& box, float x, float y) {
    return box.left < x && x < box.right && box.bottom < y && y < box.top;
}

// Boxes that share more than a sliver (an outline's width).
bool Cover(const ScreenBox& a, const ScreenBox& b) {
    return a.left < b.right - kSlack && b.left < a.right - kSlack && a.bottom < b.top - kSlack &&
           b.bottom < a.top - kSlack;
}

// A box thinner than half a unit in either direction is empty, and so is an inverted one, whose
// extent is negative.
bool Empty(const ScreenBox& box) { return box.right - box.left < 0.5f || box.top - box.bottom < 0.5f; }

// The GUI's lists of what a player works.
constexpr Kestrix::GUIManager::ListKind kControlLists[] = {
    Kestrix::GUIManager::ListButtons, Kestrix::GUIManager::ListCheckBoxes, Kestrix::GUIManager::ListSliders,
    Kestrix::GUIManager::ListEditBoxes};

// A positive click priority makes any kind of window a control; otherwise it has to be in one of
// the control lists. Visibility and enabling are not considered here, which is why ScreenParts
// adds TakesInput.
bool IsControl(const Kestrix::GUIManager& gui, const Kestrix::GUIWindow* window) {
    if (window->clickPriority > 0) return true;
    for (Kestrix::GUIManager::ListKind kind : kControlLists) {
        const std::vector<Kestrix::GUIWindow*>& list = gui.GetList(kind);
        if (std::find(list.begin(), list.end(), window) != list.end()) return true;
    }
    return false;
}

bool TakesInput(const Kestrix::GUIWindow& window) {
    return window.effectiveVisible && window.effectiveEnabled &&
           window.GetEffectiveAlpha() >= Kestrix::GUIWindow::AlphaTolerance;
}

}  // namespace

std::vector<ScreenPart> ScreenParts() {
    std::vector<ScreenPart> parts;
    Kestrix::GUIManager* gui = Kestrix::GUIManager::Get();
    if (!gui) return parts;
    // Sprites are indexed by their control window so that faults can name a window by its sprite;
    // a window with no sprite is called "a window".
    std::map<const Kestrix::GUIWindow*, std::string> names;
    if (GameTools::SpriteManager* sprites = GameTools::SpriteManager::Get())
        for (GameTools::Sprite2D* sprite : sprites->GetSprites())
            if (sprite && sprite->GetControl()) names[sprite->GetControl()] = sprite->GetName();
    // Every list kind is walked, and a window present in two lists would give two parts.
    for (int kind = 0; kind < Kestrix::GUIManager::ListCount; ++kind) {
        for (Kestrix::GUIWindow* window : gui->GetList(static_cast<Kestrix::GUIManager::ListKind>(kind))) {
            // The two bars are left out of the snapshot, so the checks never see them as covering
            // anything.
            if (!window || window == gui->GetBar(0) || window == gui->GetBar(1)) continue;
            ScreenPart part;
            part.window = window;
            const auto named = names.find(window);
            part.name = named != names.end() ? named->second : "a window";
            for (const Kestrix::GUIWindow* up = window; up; up = up->GetParent()) part.windows.push_back(up);
            part.box = BoxOf(*window);
            part.z = window->GetZ();
            const bool shown = window->effectiveVisible && window->GetEffectiveAlpha() >= kShown && !Empty(part.box);
            bool picture = window->GetModel() != nullptr;
            // For a label the text decides whether there is something to see, replacing the answer
            // the model gave.
            if (auto* label = dynamic_cast<const Kestrix::GUITextLabel*>(window))
                picture = label->GetText().find_first_not_of(L" \n\t") != std::wstring::npos;
            part.drawn = shown && picture;
            // This does not depend on drawn: a control with no picture still takes clicks, and
            // BlankControls looks for exactly that case.
            part.control = IsControl(*gui, window) && TakesInput(*window) && !Empty(part.box);
            parts.push_back(part);
        }
    }
    return parts;
}

// Asks the live windows rather than a snapshot, so its answer fits a snapshot only while the GUI
// has not changed since that was taken. Several windows may be returned, in list order and not by
// depth.
std::vector<const Kestrix::GUIWindow*> GuiPointerAt(float x, float y) {
    std::vector<const Kestrix::GUIWindow*> takers;
    Kestrix::GUIManager* gui = Kestrix::GUIManager::Get();
    if (!gui) return takers;
    // Update takes an array of CursorPointCount points, so a full array is passed although only
    // the first entry carries the probed point.
    std::array<Kestrix::Vector2, Kestrix::GUIWindow::CursorPointCount> points{};
    points[0] = Kestrix::Vector2(x, y);
    // While the modal list holds a window, controls not marked modal are passed over, even when
    // they lie under the point.
    const bool modal = !gui->GetModalList().empty();
    auto probe = [&](Kestrix::GUIWindow* window) {
        if (!window || (modal && !window->modal) || !IsControl(*gui, window)) return;
        // The window's own hover test, its state kept as the frame left it.
        const bool hover = window->hover, hit = window->hit;
        const Kestrix::Vector2 local = window->localCursor;
        // The qualified call runs the base class's Update and no override in a derived class, so
        // the probe gets the hover result without a control's own reaction to the pointer.
        window->Kestrix::GUIWindow::Update(points.data(), false, false);
        // A window with externalHover set has its hover state decided elsewhere, so the geometric
        // hit is read for it instead.
        const bool takes = window->externalHover ? window->hit : window->hover;
        // The three fields are put back before the next window is probed; without this, a check
        // would leave hover states behind that the following frame could take for real ones.
        window->hover = hover;
        window->hit = hit;
        window->localCursor = local;
        if (takes) takers.push_back(window);
    };
    for (int kind = 0; kind < Kestrix::GUIManager::ListCount; ++kind)
        for (Kestrix::GUIWindow* window : gui->GetList(static_cast<Kestrix::GUIManager::ListKind>(kind))) probe(window);
    return takers;
}

// The lambda holds its own copy of the parts, so it may outlive the caller's vector. It knows
// neither depth nor modal windows: every control whose box holds the point is returned.
PointerRouting BoxRouting(const std::vector<ScreenPart>& parts) {
    return [parts](float x, float y) {
        std::vector<const Kestrix::GUIWindow*> takers;
        for (const ScreenPart& part : parts)
            if (part.control && Contains(part.box, x, y)) takers.push_back(part.window);
        return takers;
    };
}

namespace {

// The box round an open window's drawn parts and the depth of its rearmost
// one; false when none of it is drawn.
bool DrawnExtent(const std::vector<ScreenPart>& parts, const OpenWindow& window, ScreenBox& box, float& back) {
    bool any = false;
    for (const ScreenPart& part : parts) {
        if (!part.drawn || !InTree(part, window.root)) continue;
        // The first drawn part seeds the box and depth. Growing from the caller's zeroed box would
        // pull the screen's origin into every extent.
        if (!any) {
            box = part.box;
            back = part.z;
            any = true;
        }
        box = {std::min(box.left, part.box.left), std::min(box.bottom, part.box.bottom),
               std::max(box.right, part.box.right), std::max(box.top, part.box.top)};
        // The largest z is the rearmost, so back ends as the depth of the part furthest behind.
        back = std::max(back, part.z);
    }
    return any;
}

}  // namespace

// Each open window is judged in two passes: first for foreign parts drawn in front of it, then for
// clicks at its controls' centres.
std::string CoverFaults(const std::vector<ScreenPart>& parts, const std::vector<OpenWindow>& open,
                        const std::vector<const Kestrix::GUIWindow*>& exempt, const PointerRouting& routing) {
    std::string faults;
    auto openOwner = [&open](const ScreenPart& part) -> const OpenWindow* {
        for (const OpenWindow& window : open)
            if (InTree(part, window.root)) return &window;
        return nullptr;
    };
    auto isExempt = [&exempt](const ScreenPart& part) {
        return std::any_of(exempt.begin(), exempt.end(), [&part](const Kestrix::GUIWindow* w) { return InTree(part, w); });
    };
    // The routing returns bare windows; this map leads back to their parts for names and ancestry.
    // It points into parts, which must stay unchanged during the check.
    std::map<const Kestrix::GUIWindow*, const ScreenPart*> byWindow;
    for (const ScreenPart& part : parts) byWindow[part.window] = &part;
    for (const OpenWindow& window : open) {
        ScreenBox box{};
        float back = 0.0f;
        // A window that draws nothing is skipped entirely, its controls included.
        if (!DrawnExtent(parts, window, box, back)) continue;
        for (const ScreenPart& part : parts) {
            if (!part.drawn || InTree(part, window.root) || openOwner(part) || isExempt(part)) continue;
            // The test uses the window's whole extent and rearmost depth. With its own parts at
            // 0.2 and 0.4, a foreign part at 0.3 is a fault, even if it only shows through a gap
            // between them.
            if (part.z < back - 1e-4f && Cover(part.box, box))
                faults += "in front of " + window.name + ": " + part.name + " at " + Describe(part.box) + "\n";
        }
        // Clicks at the centres of its controls.
        for (const ScreenPart& control : parts) {
            if (!control.control || !InTree(control, window.root)) continue;
            const float x = (control.box.left + control.box.right) * 0.5f;
            const float y = (control.box.bottom + control.box.top) * 0.5f;
            // A window stacked in front of this one covers the point.
            const bool stacked = std::any_of(parts.begin(), parts.end(), [&](const ScreenPart& other) {
                // Only drawn parts of another open window, nearer than the control and over its
                // centre, excuse it from the click test. Parts that belong to no open window
                // excuse nothing.
                const OpenWindow* owner = other.drawn ? openOwner(other) : nullptr;
                return owner && owner->root != window.root && other.z < control.z && Contains(other.box, x, y);
            });
            if (stacked) continue;
            const std::vector<const Kestrix::GUIWindow*> takers = routing(x, y);
            // The control's own ancestors (a slider under its thumb) take it with it.
            auto related = [&control](const Kestrix::GUIWindow* taker) {
                return std::find(control.windows.begin(), control.windows.end(), taker) != control.windows.end();
            };
            // A taker that is the control or lies inside it counts as a hit. Others within the
            // same window, and the control's ancestors, are tolerated but do not count as one.
            // Anything else is a fault, so one control can yield both a foreign taker and a miss.
            bool reached = false;
            for (const Kestrix::GUIWindow* taker : takers) {
                const auto part = byWindow.find(taker);
                const bool inside = part != byWindow.end() && InTree(*part->second, window.root);
                if (taker == control.window || (part != byWindow.end() && InTree(*part->second, control.window)))
                    reached = true;
                else if (!inside && !related(taker))
                    faults += window.name + ": " + (part != byWindow.end() ? part->second->name : "a window") +
                              " takes the pointer at the centre of " + control.name + "\n";
            }
            if (!reached) faults += window.name + ": a click at the centre of " + control.name + " misses it\n";
        }
    }
    return faults;
}

// Front trees are tested before behind trees, so a part nested in both counts as front and is not
// judged.
std::string OrderFaults(const std::vector<ScreenPart>& parts, const std::vector<OpenWindow>& front,
                        const std::vector<OpenWindow>& behind, const std::vector<const Kestrix::GUIWindow*>& except) {
    std::string faults;
    auto inAny = [](const ScreenPart& part, const std::vector<OpenWindow>& trees) {
        return std::any_of(trees.begin(), trees.end(), [&part](const OpenWindow& tree) { return InTree(part, tree.root); });
    };
    for (const ScreenPart& part : parts) {
        if (!part.drawn || inAny(part, front) ||
            std::any_of(except.begin(), except.end(), [&part](const Kestrix::GUIWindow* w) { return InTree(part, w); }))
            continue;
        // The first matching tree names the part, so with nested behind trees the order of the
        // list decides which name is reported.
        const auto owner = std::find_if(behind.begin(), behind.end(),
                                        [&part](const OpenWindow& tree) { return InTree(part, tree.root); });
        if (owner == behind.end()) continue;
        for (const OpenWindow& tree : front) {
            // Parts are compared one to one here, not against the tree's whole extent as in
            // CoverFaults, so a part showing through a gap in the front tree is no fault. any_of
            // keeps it to one line per part and front tree, however many parts are overlapped.
            const bool over = std::any_of(parts.begin(), parts.end(), [&](const ScreenPart& under) {
                return under.drawn && InTree(under, tree.root) && part.z < under.z - 1e-4f && Cover(part.box, under.box);
            });
            if (over)
                faults += owner->name + " over " + tree.name + ": " + part.name + " at " + Describe(part.box) + "\n";
        }
    }
    return faults;
}

std::string BlankControls(const std::vector<ScreenPart>& parts, const OpenWindow& tree) {
    std::string faults;
    for (const ScreenPart& control : parts) {
        if (!control.control || !InTree(control, tree.root)) continue;
        // The control itself counts if it is drawn, as does anything inside it, but the drawn box
        // must overlap the control's box by more than the slack. A caption placed well away from
        // its button does not make the button visible.
        const bool seen = std::any_of(parts.begin(), parts.end(), [&control](const ScreenPart& part) {
            return part.drawn && InTree(part, control.window) && Cover(part.box, control.box);
        });
        if (!seen) faults += tree.name + ": nothing drawn at " + control.name + " " + Describe(control.box) + "\n";
    }
    return faults;
}

// The box a window shows and takes the pointer in, as its hover test
// places it.
ScreenBox BoxOf(const Kestrix::GUIWindow& window) {
    if (window.customTransform) {
        // The box starts inside out so that the first corner replaces all four edges.
        ScreenBox box{1e9f, 1e9f, -1e9f, -1e9f};
        // Bit 0 of corner picks the left or right bound and bit 1 the bottom or top, so corner 3
        // is (bounds[2], bounds[3]). All four are needed because a rotation can make any of them
        // the outermost; the result is the upright box around the turned window.
        for (int corner = 0; corner < 4; ++corner) {
            const Kestrix::Vector3 p = Kestrix::Matrix4::TransformPoint(
                window.customMatrix,
                Kestrix::Vector3(window.bounds[corner & 1 ? 2 : 0], window.bounds[corner & 2 ? 3 : 1], 0.0f));
            box = {std::min(box.left, p.x), std::min(box.bottom, p.y), std::max(box.right, p.x), std::max(box.top, p.y)};
        }
        return box;
    }
    const Kestrix::Vector2 at = window.GetAbsolutePosition();
    const Kestrix::Vector2& size = window.GetSize();
    ScreenBox box;
    if (window.rectangleFromSize) {
        box = {at.x, at.y, at.x + size.x, at.y + size.y};
    } else {
        // Here the lower bounds shift the corner in GUI units, while the span of the bounds
        // multiplies the size. At x 100 with size 40 and bounds from 0 to 2, the box runs from 100
        // to 180.
        const float* b = window.bounds;
        const float left = at.x + b[0], bottom = at.y + b[1];
        box = {left, bottom, left + size.x * (b[2] - b[0]), bottom + size.y * (b[3] - b[1])};
    }
    // A window seen through a camera of its own (a place's, as it pans)
    // shows and takes the pointer where that camera's view puts it.
    const Kestrix::Camera* camera = window.GetCamera();
    const Kestrix::GUIManager* gui = Kestrix::GUIManager::Get();
    // Windows under the GUI's own camera are already in GUI space; only a different camera with a
    // view transform moves the box.
    if (!camera || !camera->hasViewTransform || (gui && camera == gui->GetCamera())) return box;
    const Kestrix::Vector3 low =
        Kestrix::Matrix4::TransformPoint(camera->viewTransform, Kestrix::Vector3(box.left, box.bottom, 0.0f));
    const Kestrix::Vector3 high =
        Kestrix::Matrix4::TransformPoint(camera->viewTransform, Kestrix::Vector3(box.right, box.top, 0.0f));
    // Sorting the edges again keeps left below right and bottom below top if the view mirrors an
    // axis, which Contains and Cover depend on.
    return {std::min(low.x, high.x), std::min(low.y, high.y), std::max(low.x, high.x), std::max(low.y, high.y)};
}

// The lighter colour always goes on top, so the order of the arguments does not matter. Equal
// colours give 1, and black against white gives 1.05 / 0.05 = 21.
double ContrastRatio(const float (&a)[3], const float (&b)[3]) {
    auto luminance = [](const float (&c)[3]) {
        double sum = 0.0;
        const double weights[3] = {0.2126, 0.7152, 0.0722};
        for (int i = 0; i < 3; ++i) {
            const double v = c[i] / 255.0;
            sum += weights[i] * (v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4));
        }
        return sum;
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

double ContrastRatio(const TestSupport::Rgb& a, const TestSupport::Rgb& b) {
    const float fa[3] = {float(a.r), float(a.g), float(a.b)}, fb[3] = {float(b.r), float(b.g), float(b.b)};
    return ContrastRatio(fa, fb);
}

std::string ContrastFaults(const std::vector<ScreenText>& texts, const std::vector<ScreenPart>& parts,
                           const TestSupport::Picture& screen, float width, float height, double least) {
    std::string faults;
    // Without a picture nothing can be measured, so an empty result here does not mean that the
    // texts read well.
    if (screen.width == 0 || screen.height == 0) return faults;
    // Picture pixels per GUI unit: a picture 2048 wide for a screen of 1024 units gives 2.
    const float sx = float(screen.width) / width, sy = float(screen.height) / height;
    for (const ScreenText& text : texts) {
        if (!text.resting || text.alpha < 0.99f) continue;
        const ScreenBox& l = text.letters;
        // Texts reaching past an edge are skipped, as part of the rim around them has no pixels;
        // ScreenFaults reports those that stand out by more than its slack.
        if (l.left < 0.0f || l.bottom < 0.0f || l.right > width || l.top > height) continue;
        // The label's ancestors and descendants do not count as covers, and a cover must hold the
        // whole letters' box. A text covered only in part is still judged, against whatever pixels
        // surround it.
        const bool hidden = std::any_of(parts.begin(), parts.end(), [&](const ScreenPart& part) {
            return part.drawn && part.z < text.z - 1e-4f &&
                   std::find(text.windows.begin(), text.windows.end(), part.window) == text.windows.end() &&
                   std::find(part.windows.begin(), part.windows.end(), text.windows.front()) == part.windows.end() &&
                   part.box.left <= l.left && part.box.right >= l.right && part.box.bottom <= l.bottom &&
                   part.box.top >= l.top;
        });
        if (hidden) continue;
        // The rim of pixels just outside the letters' box: what they stand on.
        const int x0 = std::max(0, int(std::floor(l.left * sx)) - 2);
        // The rim leaves one pixel free beside the letters so that smoothed edges do not count as
        // ground. Scaled edges of 10.3 and 20.3 give columns 8 and 22. Clamping keeps the reads
        // inside the picture. GUI y grows upward and the picture starts with its bottom row, so y
        // needs no flip.
        const int x1 = std::min(int(screen.width) - 1, int(std::ceil(l.right * sx)) + 1);
        const int y0 = std::max(0, int(std::floor(l.bottom * sy)) - 2);
        const int y1 = std::min(int(screen.height) - 1, int(std::ceil(l.top * sy)) + 1);
        const float a = std::clamp(text.colour.a, 0.0f, 1.0f);
        const float colour[3] = {text.colour.r * 255.0f, text.colour.g * 255.0f, text.colour.b * 255.0f};
        std::vector<double> ratios;
        auto sample = [&](int x, int y) {
            const uint8_t* p = screen.At(uint32_t(x), uint32_t(y));
            const float ground[3] = {float(p[0]), float(p[1]), float(p[2])};
            // Letters of a translucent colour show the ground through them.
            float ink[3];
            // White letters at alpha 0.5 on a ground of 55 come to 155, and that is the colour
            // compared with the ground.
            for (int i = 0; i < 3; ++i) ink[i] = colour[i] * a + ground[i] * (1.0f - a);
            ratios.push_back(ContrastRatio(ink, ground));
        };
        for (int x = x0; x <= x1; ++x) {
            sample(x, y0);
            sample(x, y1);
        }
        // The corners were sampled with the top and bottom rows, so the sides start one pixel in.
        for (int y = y0 + 1; y < y1; ++y) {
            sample(x0, y);
            sample(x1, y);
        }
        if (ratios.empty()) continue;
        // The median lets a few stray pixels pass: if 30 of 100 samples read at 1.2 and the rest
        // at 7, the text is judged at 7. nth_element puts only the middle value in its place,
        // which is all that is read; for an even count it is the upper of the two middle ones.
        std::nth_element(ratios.begin(), ratios.begin() + long(ratios.size() / 2), ratios.end());
        const double median = ratios[ratios.size() / 2];
        if (median < least) {
            char ratio[32];
            // The ratio is rounded for print only, so a median of 4.46 fails a limit of 4.5 and
            // yet reads "4.5:1".
            std::snprintf(ratio, sizeof ratio, "%.1f:1", median);
            faults += "hard to read (" + std::string(ratio) + "): " + Quoted(text) + "\n";
        }
    }
    return faults;
}

// False can mean no render system, an empty picture or a failed write; the caller cannot tell
// which.
bool WriteScreen(const std::string& path) {
    Kestrix::RenderSystem* render = Kestrix::RenderSystem::Get();
    if (!render) return false;
    TestSupport::Picture picture = TestSupport::ReadScreenImage(*render);
    if (picture.width == 0) return false;
    // The back buffer keeps no alpha of its own: every pixel is seen.
    for (size_t i = 3; i < picture.rgba.size(); i += 4) picture.rgba[i] = 255;
    return TestSupport::WritePng(path, picture);
}

}  // namespace PlaythroughTests
