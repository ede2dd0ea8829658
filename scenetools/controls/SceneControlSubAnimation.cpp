/*
 * Finds the windows and buttons of other layers for the control kinds and applies the "enabled"
 * flag to a window. A lookup goes from the path to a layer, to its picture and to that picture's
 * control, and gives null as soon as one step finds nothing.
 */
#include "scenetools/controls/SceneControlSubAnimation.h"

#include "engine/gui/GUIButton.h"
#include "engine/gui/GUIWindow.h"
#include "gametools/Sprite2D.h"
#include "scenetools/animation/SceneAttributeReaders.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/layers/SceneLayerContainer.h"

namespace SceneTools {

SceneControlSubAnimation::SceneControlSubAnimation(const SceneSubAnimationContext& context)
    : SceneSubAnimation(context), layerContainer(context.layerContainer) {}

Kestrix::GUIWindow* SceneControlSubAnimation::LayerWindow() const {
    return sprite != nullptr ? sprite->GetControl() : nullptr;
}

const GameTools::Sprite2D* SceneControlSubAnimation::FindSprite(const std::string& path) const {
    if (layerContainer == nullptr) return nullptr;
    // Both this layer's own path and the wanted one are passed, so relative names have a starting
    // point; without a layer that is the empty path.
    const SceneLayer* found = layerContainer->FindLayer(layer != nullptr ? layer->GetPath() : std::string(), path);
    return found != nullptr ? found->GetSprite() : nullptr;
}

Kestrix::GUIWindow* SceneControlSubAnimation::FindWindow(const std::string& path) const {
    const GameTools::Sprite2D* picture = FindSprite(path);
    return picture != nullptr ? picture->GetControl() : nullptr;
}

Kestrix::GUIButton* SceneControlSubAnimation::FindButton(const std::string& path) const {
    const GameTools::Sprite2D* picture = FindSprite(path);
    return picture != nullptr ? picture->GetButton() : nullptr;
}

void SceneControlSubAnimation::ApplyEnabled(const char* text, Kestrix::GUIWindow& window) const {
    if (text == nullptr) return;
    // The flag is set first, so that the re-evaluation sees the new value.
    ReadSceneBoolAttribute(text, *this, window.enabled);
    window.UpdateEnabled();
}

}  // namespace SceneTools
