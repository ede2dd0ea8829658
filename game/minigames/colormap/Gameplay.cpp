/*
 * Turns each frame's input into lamp choices and coloured parts. In Refresh one click flag passes
 * from the lamps to the parts and then to an empty-space case, and whatever uses it clears it, so
 * a click has one effect. Part::SetColour decides whether a colour is allowed; Refresh only picks
 * the sound, fades the pictures and checks for the win. Complete, when skipped, and Accept colour
 * the map through the same SetColour, so its refusal and toggling rules bind them too.
 */
#include "game/minigames/colormap/Gameplay.h"

#include "engine/core/FileFields.h"
#include "engine/core/MessageManager.h"
#include "engine/gui/GUIWindow.h"
#include "game/minigames/common/RequiredLayer.h"
#include "gametools/SoundLibrary.h"
#include "gametools/Sprite2D.h"
#include "scenetools/managers/SceneVariableManager.h"

#include <algorithm>

namespace TheGame {
namespace ColorMap {

namespace {

constexpr float kLampStartAlpha = 0.15f;
constexpr float kLampLowestAlpha = 0.1f;
constexpr float kFadeSpeed = 1.5f;

}  // namespace

const std::array<const char*, kColourCount> ColorMapLampNames = {"lamp_red_02", "lamp_green_02", "lamp_blue_02",
                                                                 "lamp_yellow_02"};

const std::array<std::vector<int32_t>, Gameplay::kPartCount> Gameplay::kNeighbours = {{
#include "game/minigames/colormap/Neighbours.inc"
}};

// Entries are colour numbers in lamp order: part 1 holds 2, blue, and part 30 holds 1, green.
const std::array<int32_t, Gameplay::kPartCount> Gameplay::kSolution = {2, 0, 0, 1, 1, 0, 3, 0, 0, 0, 1, 2, 2, 0, 2,
                                                                       1, 0, 1, 0, 2, 2, 2, 3, 0, 1, 0, 2, 0, 3, 1};

Gameplay::Gameplay(const QuestEngine::MiniGameContext& context) : RecordedGame(context) {
    Kestrix::LogMessageText(L"ColorMap Minigame started");
    ownCursor = true;
    for (int32_t c = 0; c < kColourCount; ++c) {
        Kestrix::GUIWindow* lamp =
            MiniGameCommon::RequireContainerSprite(hostScene, name, ColorMapLampNames[size_t(c)])->GetControl();
        lamp->visible = true;
        lamp->UpdateVisibility();
        lamp->SetAlpha(kLampStartAlpha);
        lamps[size_t(c)] = lamp;
    }
    for (int32_t n = 0; n < kPartCount; ++n) parts[size_t(n)].Attach(hostScene, name, n + 1);
    // The table counts parts from 1, hence the minus one. The pointers lead into this object's own
    // array, so they hold only while the game stays at its address.
    for (int32_t n = 0; n < kPartCount; ++n)
        for (int32_t neighbour : kNeighbours[size_t(n)]) parts[size_t(n)].neighbours.push_back(&parts[size_t(neighbour - 1)]);
}

Gameplay::~Gameplay() = default;

bool Gameplay::IsComplete() const {
    return std::all_of(parts.begin(), parts.end(), [](const Part& part) { return part.HasColour(); });
}

void Gameplay::Refresh(bool inputBlocked, const Kestrix::FrameInput& input) {
    if (inputBlocked || skipped) return;
    const float step = kFadeSpeed * input.timeStep;
    bool click = input.leftPressed;
    cursorName = "default";
    for (int32_t c = 0; c < kColourCount; ++c) {
        Kestrix::GUIWindow* lamp = lamps[size_t(c)];
        if (lamp->hover) {
            cursorName = "finger";
            if (click) {
                sounds->Play(kButtonSound);
                // The chosen lamp clicked again gives kNoColour. The initial 5 matches no lamp
                // either, and SetColour treats both as a request to clear.
                selected = selected == c ? kNoColour : c;
                click = false;
            }
        }
        if (c == selected)
            lamp->AddAlpha(step);
        else if (lamp->ownAlpha > kLampLowestAlpha)
            lamp->SetAlpha(std::max(kLampLowestAlpha, lamp->ownAlpha - step));
    }
    for (Part& part : parts) {
        if (click && part.GetArea()->GetControl()->hover) {
            // SetColour also returns true when it clears a part, so clearing plays the colouring
            // sound.
            sounds->Play(part.SetColour(selected) ? kColouringSound : kFailSound);
            click = false;
            // A full map is enough to win, because SetColour never lets a part take a neighbour's
            // colour.
            if (IsComplete()) {
                cursorName = "default";
                ownCursor = false;
                QuestEngine::MiniGameBase::Complete(skipped);
            }
        }
        // This fade ends a blink: from 0, at 1.5 per second, full alpha returns in about 0.67
        // seconds.
        if (part.HasColour()) part.GetColourSprite(part.GetColour())->AddAlpha(step);
    }
    if (click) selected = kNoColour;
}

void Gameplay::Complete(bool skippedByPlayer) {
    ownCursor = false;
    cursorName = "default";
    QuestEngine::MiniGameBase::Complete(skippedByPlayer);
    if (!skippedByPlayer) return;
    variables->SetVar(kSkipVariable, "1");
    // Clearing comes first because leftover colours could make SetColour refuse the solution, and
    // a part already holding its solution colour would be toggled off.
    for (Part& part : parts) part.Clear();
    for (int32_t n = 0; n < kPartCount; ++n) parts[size_t(n)].SetColour(kSolution[size_t(n)]);
}

static_assert(std::tuple_size_v<decltype(SavedRecord::values)> == size_t(Gameplay::kPartCount),
              "a colour for every part");

SavedRecord Gameplay::Capture() const {
    SavedRecord saved;
    for (int32_t n = 0; n < kPartCount; ++n) saved.values[size_t(n)] = parts[size_t(n)].GetColour();
    return saved;
}

bool Gameplay::Accept(const SavedRecord& saved) {
    // The whole record is checked before a part changes, so a refused one leaves the map
    // untouched.
    for (int32_t colour : saved.values)
        if ((colour < 0 || colour >= kColourCount) && colour != kNoColour) return false;
    // This expects uncoloured parts, since repeating a part's colour clears it. Where two saved
    // neighbours clash, the lower number keeps the colour.
    for (int32_t n = 0; n < kPartCount; ++n) parts[size_t(n)].SetColour(saved.values[size_t(n)]);
    return true;
}

}  // namespace ColorMap
}  // namespace TheGame
