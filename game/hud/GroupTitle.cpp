/*
 * Draws one group's counter text in its own small window and animates it. Update follows the
 * pause, starts the cross-out when the group has nothing left to find, then steps the pulse and
 * the slide, which run independently of each other. The pulse leaves its result in scale,
 * shownAlpha and text, and ApplyLabel copies these to the label only when labelChanged is set.
 * Code that changes one of them elsewhere must set that flag too, or the label keeps its old look.
 */
#include "game/hud/GroupTitle.h"

#include "engine/core/Require.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Random.h"
#include "engine/graphics/AnimationControl.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUITextLabel.h"
#include "engine/gui/GUIWindow.h"
#include "game/hud/GameSounds.h"
#include "game/hud/RiseCurve.h"
#include "gametools/DataKeeper.h"
#include "gametools/SoundLibrary.h"
#include "gametools/Sprite2D.h"
#include "questengine/objects/Group.h"

#include <algorithm>
#include <string>

namespace TheGame {

using Kestrix::Vector2;

namespace {

constexpr float kPulseSpeed = 1.7f;
constexpr float kSlideSpeed = 3.0f;
constexpr float kSlideFadeSpeed = 9.0f;
constexpr float kDoneAlpha = 0.4f;
const Vector2 kSlideOffset(32.0f, 32.0f);

// Freezes the animation on a frame. The playing flag has to be off, because Update starts the
// cross-out only while it is not playing.
void StopAt(Kestrix::AnimationControl* animation, float position) {
    if (!animation) return;
    animation->position = position;
    animation->playing = false;
    animation->finished = true;
}

// The last frame of the animation's current sequence.
float LastFrame(const Kestrix::AnimationControl& animation) {
    // The larger bound is taken whichever way round the pair is stored, so (0, 14) and (14, 0)
    // both give 14; an unknown sequence gives 0.
    auto found = animation.sequences.find(animation.sequenceId);
    if (found == animation.sequences.end()) return 0.0f;
    return static_cast<float>(std::max(found->second.first, found->second.second));
}

}  // namespace

GroupTitle::GroupTitle(const Vector2& place_, GameTools::DataKeeper* keeper, GameTools::SoundLibrary* sounds_,
                       Kestrix::GUIWindow* titlesWindow, const Vector2& size_, QuestEngine::Group* group_)
    : sounds(sounds_), group(group_), place(place_), size(size_) {
    Kestrix::GUIManager& gui = Kestrix::Require<Kestrix::GUIManager>(L"GroupTitle::GroupTitle");
    window.reset(gui.CreateEmptyWindow(titlesWindow));
    window->SetPosition(place);

    crossOutIndex = Kestrix::RandomInt(3);
    crossOut = std::make_unique<GameTools::Sprite2D>(
        Vector2(1.0f, 1.0f), keeper->GetShader("gameplay/ui/ho/cross_out_" + std::to_string(crossOutIndex)),
        Vector2(16.0f, 0.0f), Vector2(128.0f, 32.0f));
    crossOut->GetControl()->SetParent(window.get());
    crossOut->SetColor(Kestrix::Color(0.0f, 0.0f, 0.0f, 0.6f));
    if (Kestrix::AnimationControl* animation = crossOut->GetFrameAnimation()) {
        animation->speed = 40.0f;
        animation->loop = false;
        StopAt(animation, 0.0f);
    }
    crossOut->GetControl()->visible = false;
    crossOut->GetControl()->UpdateVisibility();

    label = gui.CreateTextLabel(Vector2(0.0f, 0.0f), size, nullptr, nullptr, window.get());
    label->SetFont(group->font.empty() ? "ho_item_title" : group->font, label->GetDefaultStyle());
    label->fitToBounds = true;
    label->SetGroup("hidden_objects_item_titles");
    label->multiline = false;
    label->alignment = Kestrix::GUITextLabel::AlignHCenter | Kestrix::GUITextLabel::AlignVCenter;
    label->SetScale(label->GetDefaultStyle(), 0.85f);
    label->RequestLayout();
    text = group->GetCounterText();
    label->SetText(text);
    color = group->defaultColor;
    label->SetTextColor(color, label->GetDefaultStyle());

    // A group already complete when its title is built starts in the end state: last frame, no
    // pulse, and crossedOut set so that Update plays neither animation nor sound. The label was
    // coloured before the alpha dropped; labelChanged starts true, so the first Update shows it
    // faded.
    if (group->CountUnfound() == 0) {
        color.a = kDoneAlpha;
        pulseState = PulseDone;
        crossOut->GetControl()->visible = true;
        crossOut->GetControl()->UpdateVisibility();
        if (Kestrix::AnimationControl* animation = crossOut->GetFrameAnimation())
            StopAt(animation, LastFrame(*animation));
        crossedOut = true;
    }
}

GroupTitle::~GroupTitle() {
    // The label lies in the title's window and goes first, while that window still exists; with
    // the GUI manager gone it is not touched.
    if (Kestrix::GUIManager* gui = Kestrix::GUIManager::Get()) gui->DeleteTextLabel(label);
    crossOut.reset();
}

void GroupTitle::StartPulse() {
    // Restarts from the first phase even in mid-pulse, so after two quick finds one full pulse
    // follows the second.
    pulseState = PulseGrow;
    phase = 0.0f;
}

void GroupTitle::SetColor(const Kestrix::Color& value) {
    if (Kestrix::ColorDiffers(value, color)) labelChanged = true;
    color = value;
}

void GroupTitle::StartSlide(int32_t mode, const Vector2& newPlace) {
    place = newPlace;
    slideMode = mode;
    slideAmount = 0.0f;
}

Vector2 GroupTitle::GetCentre() const {
    const Vector2 at = label->GetAbsolutePosition();
    const Vector2 half = label->GetSize() * 0.5f;
    return Vector2(at.x + half.x, at.y + half.y);
}

void GroupTitle::Update(bool paused, float frameTime) {
    // The list walks its whole tree, this window's included, before its
    // titles: the walk here matters only when this window's own flag turns
    // or its parent's visibility is not yet followed.
    const bool shown = !paused;
    const Kestrix::GUIWindow* parent = window->GetParent();
    const bool followed = window->effectiveVisible == (shown && (!parent || parent->effectiveVisible));
    if (window->visible != shown || !followed) {
        window->visible = shown;
        window->UpdateVisibility();
    }

    const bool complete = !group->HasUnfound();
    Kestrix::AnimationControl* animation = crossOut->GetFrameAnimation();
    const bool crossOutPlaying = animation && animation->playing;
    // crossedOut is never cleared, so the animation and its sound start once per title, and they
    // do not wait for the pulse. A cross-out without an animation still appears and sounds.
    if (complete && !crossOutPlaying && !crossedOut) {
        crossOut->GetControl()->visible = true;
        crossOut->GetControl()->UpdateVisibility();
        if (animation) {
            animation->position = 0.0f;
            animation->playing = true;
            animation->finished = false;
        }
        // The fade time is not used: HUD sounds start at full volume.
        sounds->Play(GameSoundName(GameSound::ItemCrossOut), false, 0.2f);
        crossedOut = true;
    }

    UpdatePulse(frameTime, complete);
    UpdateSlide(frameTime);
    if (labelChanged) ApplyLabel();
}

void GroupTitle::ApplyLabel() {
    labelChanged = false;
    // The box grows with the text but does not shrink below its normal size, and it is moved so
    // that its centre stays put: 150 by 22 at scale 1.3 becomes 195 by 28.6, placed at (-22.5,
    // -3.3).
    const float s = std::max(scale, 1.0f);
    label->SetSize(Vector2(size.x * s, size.y * s));
    const Vector2 labelSize = label->GetSize();
    label->SetPosition(Vector2((size.x - labelSize.x) / 2.0f, (size.y - labelSize.y) / 2.0f));
    label->SetText(text);
    label->SetScale(label->GetDefaultStyle(), scale);
    label->SetTextColor(Kestrix::Color(color.r, color.g, color.b, shownAlpha), label->GetDefaultStyle());
}

void GroupTitle::UpdatePulse(float frameTime, bool complete) {
    // A pulse changes the label in every frame it runs and in the one it
    // ends; the idle and finished states show the same every frame.
    const bool pulsing = pulseState >= PulseGrow && pulseState <= PulseSettle;
    if (pulsing) labelChanged = true;
    // Each of the four phases lasts 1 / 1.7, about 0.59 s, so a whole pulse takes some 2.4 s. The
    // phase is reset only after the scale was taken from it, so each phase ends where the next
    // begins, such as 1.3 between growing and shrinking.
    phase = Clamp01(phase + frameTime * kPulseSpeed);
    const bool phaseDone = phase >= 0.9999f;
    scale = 1.0f;
    shownAlpha = color.a;
    switch (pulseState) {
    case PulseGrow:
        scale = 1.0f + 0.3f * phase;
        if (phaseDone) {
            pulseState = PulseShrink;
            phase = 0.0f;
        }
        break;
    case PulseShrink:
        scale = 1.3f - 0.3f * phase;
        shownAlpha = 1.0f - phase;
        if (phaseDone) {
            pulseState = PulseReturn;
            phase = 0.0f;
        }
        break;
    case PulseReturn:
        // The text is swapped here because the label has just faded to nothing, so the number
        // changes unseen.
        text = group->GetCounterText();
        scale = 1.0f + 0.2f * phase;
        shownAlpha = (complete ? kDoneAlpha : 1.0f) * phase;
        if (phaseDone) {
            pulseState = PulseSettle;
            phase = 0.0f;
        }
        break;
    case PulseSettle:
        scale = 1.2f - 0.2f * phase;
        if (complete) shownAlpha = kDoneAlpha;
        if (phaseDone) {
            pulseState = complete ? PulseDone : PulseIdle;
            phase = 0.0f;
            text = group->GetCounterText();
            // Undoes the raised depths that HiddenObjectFlight gave the window and label when the
            // object set off.
            window->SetDepth(1);
            label->SetDepth(1);
        }
        break;
    case PulseDone:
        shownAlpha = kDoneAlpha;
        break;
    default:
        break;
    }
}

void GroupTitle::UpdateSlide(float frameTime) {
    if (slideMode == SlideNone) return;
    // Coming in runs from place + (32, 32) to place in a third of a second; going out runs from
    // place to place - (32, 32).
    slideAmount = Clamp01(slideAmount + frameTime * kSlideSpeed);
    if (slideMode == SlideIn) {
        window->SetPosition(Vector2::Lerp(place + kSlideOffset, place, slideAmount));
    } else {
        window->SetPosition(Vector2::Lerp(place, place - kSlideOffset, slideAmount));
        window->AddAlpha(slideAmount < 0.6f ? frameTime * kSlideFadeSpeed : -frameTime * kSlideFadeSpeed);
    }
    if (slideAmount > 0.9999f) {
        // The fade steps depend on frame times and need not add up to zero, so the end value is
        // set outright.
        if (slideMode == SlideOut) window->SetAlpha(0.0f);
        slideMode = SlideNone;
        slideAmount = 1.0f;
    }
}

}  // namespace TheGame
