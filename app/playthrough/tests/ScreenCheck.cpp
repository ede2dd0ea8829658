#include "ScreenCheck.h"

#include "engine/core/StringUtils.h"
#include "engine/core/math/BoundingBox.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUITextLabel.h"
#include "engine/gui/GUIWindow.h"
#include "tools/testsupport/engine/ScreenImage.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace PlaythroughTests {

namespace {

// Letters may stand out of their label or the screen by this much (GUI
// units): a glyph's side bearing is no cut.
constexpr float kSlack = 2.0f;
constexpr float kShown = 0.01f;

std::string Describe(const ScreenBox& box) {
    char text[96];
    std::snprintf(text, sizeof text, "(%.0f, %.0f)-(%.0f, %.0f)", box.left, box.bottom, box.right, box.top);
    return text;
}

std::string Quoted(const ScreenText& text) { return "\"" + text.text + "\" at " + Describe(text.letters); }

bool Inside(const ScreenBox& inner, const ScreenBox& outer) {
    return inner.left >= outer.left - kSlack && inner.right <= outer.right + kSlack &&
           inner.bottom >= outer.bottom - kSlack && inner.top <= outer.top + kSlack;
}

// Lines set one under the other may share their leading: the room below
// the upper line's baseline and above the lower line's capitals, taken as
// a fifth of the lower line's height.
constexpr float kSharedLeading = 0.2f;

bool Overlap(const ScreenBox& a, const ScreenBox& b) {
    const float shared = std::max(kSlack, kSharedLeading * std::min(a.top - a.bottom, b.top - b.bottom));
    return a.left < b.right - kSlack && b.left < a.right - kSlack && a.bottom < b.top - shared &&
           b.bottom < a.top - shared;
}

// One label inside the other's tree: a caption on its button, a title on
// its slot.
bool Related(const ScreenText& a, const ScreenText& b) {
    return std::find(a.windows.begin(), a.windows.end(), b.windows.front()) != a.windows.end() ||
           std::find(b.windows.begin(), b.windows.end(), a.windows.front()) != b.windows.end();
}

}  // namespace

std::vector<ScreenText> VisibleTexts() {
    std::vector<ScreenText> texts;
    Kestrix::GUIManager* gui = Kestrix::GUIManager::Get();
    if (!gui) return texts;
    for (Kestrix::GUIWindow* window : gui->GetList(Kestrix::GUIManager::ListTextLabels)) {
        auto* label = dynamic_cast<Kestrix::GUITextLabel*>(window);
        if (!label || !label->effectiveVisible || label->GetEffectiveAlpha() < kShown) continue;
        const std::string text = Kestrix::ToNarrow(label->GetText());
        if (text.find_first_not_of(" \n\t") == std::string::npos) continue;
        const Kestrix::BoundingBox& bounds = label->GetBounds();
        const Kestrix::Vector2 at = label->GetAbsolutePosition();
        ScreenText shown;
        shown.text = text;
        shown.letters = {at.x + bounds.localMin.x, at.y + bounds.localMin.y, at.x + bounds.localMax.x,
                         at.y + bounds.localMax.y};
        shown.label = {at.x, at.y, at.x + label->GetSize().x, at.y + label->GetSize().y};
        for (const Kestrix::GUIWindow* up = label; up; up = up->GetParent()) shown.windows.push_back(up);
        shown.z = label->GetZ();
        const Kestrix::GUITextStyle* style = label->GetDefaultStyle();
        shown.resting = !style || std::fabs(style->scale - 1.0f) < 1e-3f;
        texts.push_back(shown);
    }
    return texts;
}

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

bool IsInternalName(const std::string& text) {
    if (text.find('_') != std::string::npos) return true;
    std::istringstream words(text);
    std::string word;
    while (words >> word) {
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
        for (const Kestrix::GUIWindow* window : closed)
            if (std::find(text.windows.begin(), text.windows.end(), window) != text.windows.end())
                faults += "of a closed window: " + Quoted(text) + "\n";
        for (size_t j = i + 1; j < texts.size(); ++j)
            if (text.resting && texts[j].resting && Overlap(text.letters, texts[j].letters) &&
                !Related(text, texts[j]))
                faults += "over each other: " + Quoted(text) + " and " + Quoted(texts[j]) + "\n";
    }
    return faults;
}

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
