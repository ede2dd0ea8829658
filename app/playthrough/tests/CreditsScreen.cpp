#include "CreditsScreen.h"

#include "ScreenCheck.h"

#include "engine/core/StringUtils.h"
#include "engine/core/math/BoundingBox.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/gui/GUITextLabel.h"
#include "engine/gui/GUIWindow.h"
#include "game/shell/GUIGameCursor.h"
#include "game/shell/GUIGameUI.h"
#include "game/shell/Game.h"
#include "game/shell/GameMainMenu.h"
#include "game/shell/handlers/GameHandlerGameCredits.h"
#include "gameframework/handlers/HandlerSlot.h"
#include "platform/system/System.h"
#include "guitools/GUITextTool.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/layers/SceneLayer.h"
#include "tools/testsupport/Picture.h"
#include "tools/testsupport/engine/ScreenImage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <iterator>
#include <unordered_map>
#include <vector>

namespace PlaythroughTests {

namespace CreditsScreenChecking {

constexpr float kGuiWidth = 1024.0f;
constexpr float kGuiHeight = 768.0f;
// The cover may differ this much per channel from its most common colour.
constexpr int kCoverTolerance = 10;
// Room around what may be drawn on the cover, in GUI units: a glyph's
// side bearing, the renderer's filtering at a picture's edge.
constexpr float kMargin = 3.0f;
// The least contrast of a text with what lies behind it.
constexpr double kReadable = 4.5;
// How far the closing title's middle may lie from the screen's.
constexpr float kCentred = 8.0f;
constexpr float kShown = 0.99f;
// The least room between the letters of two lines of the roll.
constexpr float kLineGap = 4.0f;
// The roll is watched in frames three times the game's usual ones: it then
// moves 5 units a frame, and a run spends a third of the frames on it.
constexpr uint32_t kRollFrameMs = 3 * Player::kFrameMs;
// Long enough for the whole roll (some 30 s) and the cover's fades.
constexpr int kRollFrames = 600;
// The view of the roll (the roller's fade-in band, its full band and its
// fade-out band, from the roller's place up).
constexpr float kFadeIn = 30.0f;
constexpr float kVisible = 480.0f;
constexpr const char* kCover = "credits_cover";
constexpr const char* kCloseWindow = "window_credits_close";
constexpr const char* kEndTitleId = "credits/block_end/title";

struct PixelBox {
    int left = 0, bottom = 0, right = 0, top = 0;  // right and top excluded
};

const GameTools::CreditsRoller* Roller(Player& player) {
    auto* handler = dynamic_cast<TheGame::GameHandlerGameCredits*>(
        player.GetTheGame()->GetHandlers()[GameFramework::HandlerGameCredits].get());
    return handler ? handler->GetSequence().GetRoller() : nullptr;
}

Kestrix::GUIWindow* GuiLayer(Player& player, const std::string& path) {
    SceneTools::SceneLayer* layer = player.GetTheGame()->GetGUI()->GetScene()->GetLayer(path);
    return layer ? layer->GetWindow() : nullptr;
}

bool Drawn(const Kestrix::GUIWindow* window) {
    return window && window->effectiveVisible && window->GetEffectiveAlpha() > 0.01f;
}

// What a window and the windows under it draw: their boxes, and for texts
// the boxes of their letters, which may stand out of their labels.
void CollectDrawn(Kestrix::GUIWindow* window, std::vector<ScreenBox>& boxes) {
    if (!window || !window->effectiveVisible) return;
    if (window->GetEffectiveAlpha() > 0.01f) {
        boxes.push_back(BoxOf(*window));
        if (auto* label = dynamic_cast<Kestrix::GUITextLabel*>(window)) {
            const Kestrix::BoundingBox& bounds = label->GetBounds();
            const Kestrix::Vector2 at = label->GetAbsolutePosition();
            boxes.push_back({at.x + bounds.localMin.x, at.y + bounds.localMin.y, at.x + bounds.localMax.x,
                             at.y + bounds.localMax.y});
        }
    }
    for (Kestrix::GUIWindow* child : window->GetChildren()) CollectDrawn(child, boxes);
}

PixelBox ToPixels(const ScreenBox& box, const TestSupport::Picture& picture, float margin) {
    const float sx = float(picture.width) / kGuiWidth, sy = float(picture.height) / kGuiHeight;
    auto clampTo = [](float value, uint32_t limit) { return int(std::clamp(value, 0.0f, float(limit))); };
    return {clampTo(std::floor((box.left - margin) * sx), picture.width),
            clampTo(std::floor((box.bottom - margin) * sy), picture.height),
            clampTo(std::ceil((box.right + margin) * sx), picture.width),
            clampTo(std::ceil((box.top + margin) * sy), picture.height)};
}

uint32_t Key(const TestSupport::Rgb& c) { return uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | uint32_t(c.b); }
TestSupport::Rgb FromKey(uint32_t key) { return {int(key >> 16 & 255), int(key >> 8 & 255), int(key & 255)}; }

// The most common colour inside a box of the picture.
TestSupport::Rgb CommonColour(const TestSupport::Picture& picture, const PixelBox& box) {
    std::unordered_map<uint32_t, int> counts;
    uint32_t best = 0;
    int most = 0;
    for (int y = box.bottom; y < box.top; ++y)
        for (int x = box.left; x < box.right; ++x) {
            const uint32_t key = Key(picture.ColorAt(uint32_t(x), uint32_t(y)));
            if (++counts[key] > most) most = counts[key], best = key;
        }
    return FromKey(best);
}

std::string Describe(const TestSupport::Rgb& c) {
    char text[48];
    std::snprintf(text, sizeof text, "(%d, %d, %d)", c.r, c.g, c.b);
    return text;
}

// A text's contrast: its most distinct pixel against the colour most of its
// box shows, which is what lies behind it.
std::string ReadabilityFault(const TestSupport::Picture& picture, const ScreenText& text) {
    const PixelBox box = ToPixels(text.letters, picture, 0.0f);
    if (box.right <= box.left || box.top <= box.bottom) return "";
    const TestSupport::Rgb behind = CommonColour(picture, box);
    double best = 1.0;
    for (int y = box.bottom; y < box.top; ++y)
        for (int x = box.left; x < box.right; ++x)
            best = std::max(best, ContrastRatio(picture.ColorAt(uint32_t(x), uint32_t(y)), behind));
    if (best >= kReadable) return "";
    char ratio[32];
    std::snprintf(ratio, sizeof ratio, "%.1f:1", best);
    return "\"" + text.text + "\" has a contrast of " + ratio + " against " + Describe(behind) + " behind it\n";
}

bool Within(const std::vector<PixelBox>& boxes, int x, int y) {
    for (const PixelBox& box : boxes)
        if (x >= box.left && x < box.right && y >= box.bottom && y < box.top) return true;
    return false;
}

bool Near(const TestSupport::Rgb& a, const TestSupport::Rgb& b) {
    return std::abs(a.r - b.r) <= kCoverTolerance && std::abs(a.g - b.g) <= kCoverTolerance &&
           std::abs(a.b - b.b) <= kCoverTolerance;
}

bool Under(const ScreenText& text, const Kestrix::GUIWindow* window) {
    return window && std::find(text.windows.begin(), text.windows.end(), window) != text.windows.end();
}

// The closing title, once the roll has come to it: shown in full, its
// letters inside its label and the view, their middle at the screen's.
std::string EndTitleFaults(Player& player, const GameTools::CreditsRoller& roller,
                           const std::vector<ScreenText>& texts) {
    const std::string title = Kestrix::ToNarrow(player.GetTheGame()->GetTextTool()->GetText(kEndTitleId));
    const auto found = std::find_if(texts.begin(), texts.end(), [&](const ScreenText& text) {
        return text.text == title && Under(text, roller.GetWindow());
    });
    if (found == texts.end()) return "the closing title \"" + title + "\" is not drawn\n";
    std::string faults;
    const Kestrix::GUITextLabel* label = roller.GetLabels().back();
    if (label->GetEffectiveAlpha() < kShown) faults += "the closing title is faded\n";
    const float viewBottom = roller.GetWindow()->GetAbsolutePosition().y + kFadeIn;
    const ScreenBox& letters = found->letters;
    if (letters.left < found->label.left - kMargin || letters.right > found->label.right + kMargin ||
        letters.bottom < viewBottom || letters.top > viewBottom + kVisible)
        faults += "the closing title is cut off\n";
    const float middle = (letters.left + letters.right) * 0.5f;
    if (std::fabs(middle - kGuiWidth * 0.5f) > kCentred)
        faults += "the closing title's middle stands at x " + std::to_string(int(middle)) + "\n";
    return faults;
}

// The letters of a rolled line, in GUI units.
ScreenBox Letters(Kestrix::GUITextLabel& label) {
    const Kestrix::BoundingBox& bounds = label.GetBounds();
    const Kestrix::Vector2 at = label.GetAbsolutePosition();
    return {at.x + bounds.localMin.x, at.y + bounds.localMin.y, at.x + bounds.localMax.x, at.y + bounds.localMax.y};
}

// Two drawn lines of the roll, each under the one before it, that come
// nearer than kLineGap: their letters would touch.
std::string TouchingLines(const GameTools::CreditsRoller& roller) {
    const auto& labels = roller.GetLabels();
    for (size_t i = 1; i < labels.size(); ++i) {
        Kestrix::GUITextLabel* upper = labels[i - 1];
        Kestrix::GUITextLabel* lower = labels[i];
        if (!Drawn(upper) || !Drawn(lower)) continue;
        const float gap = Letters(*upper).bottom - Letters(*lower).top;
        if (gap < kLineGap)
            return "the lines \"" + Kestrix::ToNarrow(upper->GetText()) + "\" and \"" +
                   Kestrix::ToNarrow(lower->GetText()) + "\" stand " + std::to_string(int(std::floor(gap))) +
                   " units apart\n";
    }
    return "";
}

// Frames of the roll until `moment` holds; false when it never does. Lines
// that touch on the way are noted in `faults` (the first pair only).
bool RollUntil(Player& player, const std::function<bool(const GameTools::CreditsRoller&)>& moment,
               std::string& faults) {
    for (int frame = 0; frame < kRollFrames; ++frame) {
        const GameTools::CreditsRoller* roller = Roller(player);
        const Kestrix::GUIWindow* cover = GuiLayer(player, kCover);
        if (roller && faults.empty()) faults = TouchingLines(*roller);
        if (roller && cover && cover->effectiveVisible && cover->GetEffectiveAlpha() >= kShown && moment(*roller))
            return true;
        player.Frame(kRollFrameMs);
    }
    return false;
}

float Height(const Kestrix::GUIWindow* window) { return window->GetPosition().y; }

}  // namespace CreditsScreenChecking

std::string CreditsScreenFaults(Player& player, bool closingTitle) {
    using namespace CreditsScreenChecking;
    const GameTools::CreditsRoller* roller = Roller(player);
    if (!roller) return "no credits roll\n";
    Kestrix::RenderSystem* render = Kestrix::RenderSystem::Get();
    const TestSupport::Picture picture = render ? TestSupport::ReadScreenImage(*render) : TestSupport::Picture();
    if (picture.width == 0) return "the screen cannot be read\n";

    // What may stand on the cover: the roll, the way back, the cursor.
    std::vector<ScreenBox> allowed;
    CollectDrawn(roller->GetWindow(), allowed);
    CollectDrawn(GuiLayer(player, kCloseWindow), allowed);
    if (const TheGame::GUIGameCursor* cursor = player.GetTheGame()->GetCursor())
        CollectDrawn(cursor->GetWindow(), allowed);
    std::vector<PixelBox> pixels;
    for (const ScreenBox& box : allowed) pixels.push_back(ToPixels(box, picture, kMargin));

    std::string faults;
    const TestSupport::Rgb cover = CommonColour(picture, {0, 0, int(picture.width), int(picture.height)});
    int through = 0;
    std::string first;
    for (uint32_t y = 0; y < picture.height; ++y)
        for (uint32_t x = 0; x < picture.width; ++x) {
            const TestSupport::Rgb colour = picture.ColorAt(x, y);
            if (Near(colour, cover) || Within(pixels, int(x), int(y))) continue;
            if (through++ == 0)
                first = Describe(colour) + " at (" + std::to_string(int(float(x) * kGuiWidth / float(picture.width))) +
                        ", " + std::to_string(int(float(y) * kGuiHeight / float(picture.height))) + ")";
        }
    if (through > 0)
        faults += std::to_string(through) + " pixels of something else show on the credits' cover " + Describe(cover) +
                  ", the first " + first + "\n";

    const Kestrix::GUIWindow* close = GuiLayer(player, kCloseWindow);
    const std::vector<ScreenText> texts = VisibleTexts();
    for (const ScreenText& text : texts) {
        const bool rolled = Under(text, roller->GetWindow());
        if (!rolled && !Under(text, close)) continue;
        const Kestrix::GUIWindow* label = text.windows.front();
        if (label->GetEffectiveAlpha() >= kShown) faults += ReadabilityFault(picture, text);
    }
    if (closingTitle) faults += EndTitleFaults(player, *roller, texts);
    return faults;
}

std::string WatchCredits(Player& player, const std::string& what, bool final, const std::string& photo) {
    using namespace CreditsScreenChecking;
    struct Moment {
        const char* name;
        std::function<bool(const GameTools::CreditsRoller&)> holds;
    };
    float endHeight = -1.0f;
    const Moment moments[] = {
        // The first line (the title) has come into the full view.
        {"the first lines in view",
         [](const GameTools::CreditsRoller& roller) {
             return !roller.GetLabels().empty() && roller.GetLabels().front()->GetEffectiveAlpha() >= kShown;
         }},
        // The block's picture in the middle of the screen.
        {"the picture in the middle",
         [](const GameTools::CreditsRoller& roller) {
             const auto& pictures = roller.GetPictures();
             return !pictures.empty() && pictures.front()->GetEffectiveAlpha() >= kShown &&
                    pictures.front()->GetAbsolutePosition().y + pictures.front()->GetSize().y * 0.5f >=
                        kGuiHeight * 0.5f;
         }},
        // The closing title come to rest (it stays); without one, the last
        // line alone at the top of the full view, about to fade out.
        {final ? "the closing title at rest" : "the last line leaving",
         [final, &endHeight](const GameTools::CreditsRoller& roller) {
             const auto& labels = roller.GetLabels();
             if (labels.size() != 1 || labels.front()->GetEffectiveAlpha() < kShown) return false;
             const float height = Height(labels.front());
             if (!final) return height >= kFadeIn + kVisible - 60.0f;
             const bool still = height == endHeight;
             endHeight = height;
             return still;
         }},
    };
    for (const Moment& moment : moments) {
        const std::string name = what + ", " + moment.name;
        std::string touching;
        const bool came = RollUntil(player, moment.holds, touching);
        if (!touching.empty()) return name + ": " + touching;
        if (!came) return name + ": never came";
        const size_t index = size_t(&moment - moments);
        std::string why = CreditsScreenFaults(player, final && index + 1 == std::size(moments));
        if (!why.empty()) {
            const std::string folder = TestSupport::PixelFailureFolder();
            Platform::CreateFolders(folder);
            const std::string file =
                folder + "/credits-" + (final ? "final-" : "menu-") + std::to_string(index + 1) + ".png";
            WriteScreen(file);
            return name + " (" + file + "):\n" + why;
        }
        static const char* const kPhotographs[] = {"-1-entering", "-2-midway", "-3-end"};
        player.Photograph(photo + kPhotographs[index]);
        if (player.afterStep) why = player.afterStep(player, name);
        if (!why.empty()) return name + ":\n" + why;
    }
    return "";
}

Step RollMenuCredits() {
    return {"the credits from the menu", [](Player& player) {
                using namespace CreditsScreenChecking;
                SceneTools::ScenePlayer* menu = player.GetTheGame()->GetMainMenu()->GetScene();
                SceneTools::SceneLayer* button =
                    menu ? menu->GetLayer("window_main_menu/controls/button_credits") : nullptr;
                Kestrix::GUIWindow* window = button ? button->GetWindow() : nullptr;
                if (!window) return std::string("no credits button");
                if (!player.FramesUntil([&] { return Drawn(window) && window->GetEffectiveAlpha() >= kShown; }, 300))
                    return std::string("the credits button is not shown");
                player.Click(Player::Centre(*window));
                std::string why = WatchCredits(player, "the menu's credits", false, "credits-from-the-menu");
                if (!why.empty()) return why;
                if (!player.FramesUntil([&] { return player.GameVar("_is_in_credits_wnd").empty(); }, kRollFrames))
                    return std::string("the credits did not end");
                const Kestrix::GUIWindow* cover = GuiLayer(player, kCover);
                if (!player.FramesUntil([&] { return !Drawn(cover); }, 60)) return std::string("the cover stayed");
                return std::string();
            }};
}

}  // namespace PlaythroughTests
