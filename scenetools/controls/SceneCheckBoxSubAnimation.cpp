/*
 * Applies the button settings first, then reads the "checked" attribute straight into the check
 * box.
 */
#include "scenetools/controls/SceneCheckBoxSubAnimation.h"

#include "engine/gui/GUICheckBox.h"
#include "scenetools/animation/SceneAttributeReaders.h"

namespace SceneTools {

SceneCheckBoxSubAnimation::SceneCheckBoxSubAnimation(const SceneSubAnimationContext& context)
    : SceneButtonSubAnimation(context) {}

void SceneCheckBoxSubAnimation::Change(GameTools::XMLNode<char>* node, float layerTime, float offset, float delay) {
    SceneButtonSubAnimation::Change(node, layerTime, offset, delay);
    if (untouched) return;
    // A plain button passes the base step, so the narrower class is tested here; if it fails, the
    // button's link has already been applied.
    Kestrix::GUICheckBox* checkBox = ControlOrUntouched<Kestrix::GUICheckBox>();
    if (checkBox == nullptr) return;
    ReadSceneBoolAttribute(node->GetAttribute("checked"), *this, checkBox->checked);
}

}  // namespace SceneTools
