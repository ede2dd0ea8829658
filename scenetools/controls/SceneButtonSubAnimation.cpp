/*
 * Links a button to another layer's window, found through the path in the "selection" attribute. A
 * layer whose window is no button is marked untouched and left alone.
 */
#include "scenetools/controls/SceneButtonSubAnimation.h"

#include "engine/gui/GUIButton.h"
#include "scenetools/animation/SceneAttributeReaders.h"

namespace SceneTools {

SceneButtonSubAnimation::SceneButtonSubAnimation(const SceneSubAnimationContext& context)
    : SceneControlSubAnimation(context) {}

void SceneButtonSubAnimation::Change(GameTools::XMLNode<char>* node, float layerTime, float offset, float delay) {
    (void)layerTime;
    (void)offset;
    (void)delay;
    BeginChange();
    Kestrix::GUIButton* button = ControlOrUntouched<Kestrix::GUIButton>();
    if (button == nullptr) return;
    if (const char* text = node->GetAttribute("selection")) {
        std::string path;
        ReadSceneStringAttribute(text, *this, path);
        // A path that finds no window stores null and so drops an earlier link; without the
        // attribute the link stays.
        button->linkedWindow = FindWindow(path);
    }
}

}  // namespace SceneTools
