/*
 * Applies the enabled flag, position and cursor that a plain layer can have. It asks for no
 * particular control class, so nothing here marks the layer untouched.
 */
#include "scenetools/controls/SceneWindowSubAnimation.h"

#include "engine/gui/GUIWindow.h"
#include "gametools/Sprite2D.h"
#include "scenetools/animation/SceneAttributeReaders.h"
#include "scenetools/layers/SceneLayer.h"

namespace SceneTools {

SceneWindowSubAnimation::SceneWindowSubAnimation(const SceneSubAnimationContext& context)
    : SceneControlSubAnimation(context) {}

void SceneWindowSubAnimation::Change(GameTools::XMLNode<char>* node, float layerTime, float offset, float delay) {
    (void)layerTime;
    (void)offset;
    (void)delay;
    BeginChange();
    if (sprite == nullptr) return;
    // A picture without a control skips only the enabled flag; the position is set on the picture
    // itself and still applies.
    if (Kestrix::GUIWindow* window = sprite->GetControl()) ApplyEnabled(node->GetAttribute("enabled"), *window);
    if (const char* text = node->GetAttribute("position")) {
        Kestrix::Vector2 position;
        ReadVec2Attribute(text, *this, position);
        sprite->SetPosition(position);
    }
    // The cursor is kept by the layer, not by the window or the picture, so without a layer it is
    // ignored.
    if (const char* text = node->GetAttribute("cursor"))
        if (layer != nullptr) layer->SetCursor(text);
}

}  // namespace SceneTools
