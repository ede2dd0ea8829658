#pragma once
// What the control kinds share: the scene's layers, to find the other layers
// an instruction names by path relative to this layer, and the test that the
// layer's window is of the kind's control class.

#include "scenetools/animation/SceneSubAnimation.h"

#include <string>

namespace Kestrix {
class GUIButton;
class GUIWindow;
}  // namespace Kestrix

namespace SceneTools {

class SceneControlSubAnimation : public SceneSubAnimation {
public:
    explicit SceneControlSubAnimation(const SceneSubAnimationContext& context);

    // The window kind and the control kinds that keep the base Update set
    // everything in Change: once the flags have settled, an update changes
    // nothing.
    bool AtRest() const override { return FlagsSettled(); }

    SceneLayerContainer* GetLayerContainer() const { return layerContainer; }

protected:
    // The window of the layer a path (relative to this layer) names; null when
    // no layer or a layer without a picture is found.
    Kestrix::GUIWindow* FindWindow(const std::string& path) const;
    // The same, when that window is a button.
    Kestrix::GUIButton* FindButton(const std::string& path) const;
    // The layer's window as the control class T, or null; a kind that cannot
    // apply to its window goes back to the untouched state.
    template <typename T>
    T* ControlOrUntouched() {
        T* control = dynamic_cast<T*>(LayerWindow());
        if (control == nullptr) untouched = true;
        return control;
    }
    // The "enabled" attribute on a window: its own flag, then re-evaluated.
    void ApplyEnabled(const char* text, Kestrix::GUIWindow& window) const;

    SceneLayerContainer* layerContainer = nullptr;

private:
    const GameTools::Sprite2D* FindSprite(const std::string& path) const;
    Kestrix::GUIWindow* LayerWindow() const;
};

}  // namespace SceneTools
