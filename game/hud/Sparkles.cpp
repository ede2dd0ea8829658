/*
 * Wraps a particle effect on a layer and decides anew on each update whether it may run. When the
 * layer's window is missing or disabled, or the option is null or off, a loaded effect is unloaded
 * and gets no update.
 */
#include "game/hud/Sparkles.h"

#include "engine/gui/GUIWindow.h"
#include "scenetools/effects/Pyro.h"
#include "scenetools/layers/SceneLayer.h"

namespace TheGame {

Sparkles::Sparkles(const bool* sparklesOption_, SceneTools::SceneLayer* layer_,
                   SceneTools::SceneVariableManager* variables)
    : sparklesOption(sparklesOption_), layer(layer_), effect(std::make_unique<SceneTools::Pyro>(layer_, variables)) {}

Sparkles::~Sparkles() = default;

void Sparkles::Update(bool paused) {
    if (!effect) return;
    // The selection window, where the layer has one, decides instead of the layer's own window.
    const Kestrix::GUIWindow* window = layer->GetSelectionWindow() ? layer->GetSelectionWindow() : layer->GetWindow();
    allowed = window && window->effectiveEnabled && sparklesOption && *sparklesOption;
    // The effect loads and runs only while allowed (and while its layer shows).
    if (!allowed) {
        if (effect->IsLoaded()) effect->UnloadEffect();
        return;
    }
    effect->Update(paused);
}

}  // namespace TheGame
