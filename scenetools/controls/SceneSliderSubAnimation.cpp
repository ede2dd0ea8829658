/*
 * Applies a slider's settings: its buttons, which are other layers found by path, then the thumb's
 * end positions and direction, then the ticks. The tick count comes before the tick, because the
 * tick is limited by the count in force.
 */
#include "scenetools/controls/SceneSliderSubAnimation.h"

#include "engine/gui/GUIButton.h"
#include "engine/gui/GUISlider.h"
#include "scenetools/animation/SceneAttributeReaders.h"

#include <algorithm>
#include <cstdint>

namespace SceneTools {

SceneSliderSubAnimation::SceneSliderSubAnimation(const SceneSubAnimationContext& context)
    : SceneControlSubAnimation(context) {}

void SceneSliderSubAnimation::Change(GameTools::XMLNode<char>* node, float layerTime, float offset, float delay) {
    (void)layerTime;
    (void)offset;
    (void)delay;
    BeginChange();
    Kestrix::GUISlider* slider = ControlOrUntouched<Kestrix::GUISlider>();
    if (slider == nullptr) return;
    ApplyEnabled(node->GetAttribute("enabled"), *slider);
    std::string path;
    if (const char* text = node->GetAttribute("toddler")) {
        ReadSceneStringAttribute(text, *this, path);
        slider->SetToddler(FindButton(path));
    }
    if (const char* text = node->GetAttribute("increase_button")) {
        ReadSceneStringAttribute(text, *this, path);
        slider->increaseButton = FindButton(path);
        // The call takes no argument, so the button has to be stored first. It also runs when the
        // path found no button and null was stored.
        slider->InitIncreaseButton();
    }
    if (const char* text = node->GetAttribute("decrease_button")) {
        ReadSceneStringAttribute(text, *this, path);
        slider->decreaseButton = FindButton(path);
        slider->InitDecreaseButton();
    }
    if (const char* text = node->GetAttribute("navigation_buttons_power")) {
        uint32_t power = 0;
        ReadUIntAttribute(text, *this, power);
        // The field is signed, so a larger value stops at INT32_MAX instead of turning negative.
        slider->navigationButtonsPower = int32_t(std::min<uint32_t>(power, INT32_MAX));
    }
    ReadVec2Attribute(node->GetAttribute("toddler_min_position"), *this, slider->toddlerMinPosition);
    ReadVec2Attribute(node->GetAttribute("toddler_max_position"), *this, slider->toddlerMaxPosition);
    ReadSceneBoolAttribute(node->GetAttribute("inverted"), *this, slider->inverted);
    if (const char* text = node->GetAttribute("tick_count")) {
        uint32_t count = 0;
        ReadUIntAttribute(text, *this, count);
        // A count of 0 or 1 is raised to 2, so there is a first and a last tick. A count equal to
        // the present one is skipped.
        if (count != slider->tickCount) slider->SetTickCount(std::max(count, 2u));
    }
    if (const char* text = node->GetAttribute("tick")) {
        uint32_t tick = 0;
        ReadUIntAttribute(text, *this, tick);
        // Ticks count from zero: with 5 ticks the range is 0 to 4, and 9 becomes 4. This relies on
        // a tick count of at least 1, since 0 - 1 would wrap to the largest value.
        slider->tick = std::min(tick, slider->tickCount - 1);
    }
}

}  // namespace SceneTools
