#include "game/hud/Sparkles.h"

#include "engine/gui/GUIWindow.h"
#include "questengine/ScriptProtocol.h"
#include "scenetools/effects/Pyro.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/managers/SceneVariableManager.h"

namespace TheGame {

Sparkles::Sparkles(const bool* sparklesOption_, SceneTools::SceneLayer* layer_,
                   SceneTools::SceneVariableManager* variables)
    : sparklesOption(sparklesOption_),
      layer(layer_),
      variables(variables),
      effect(std::make_unique<SceneTools::Pyro>(layer_, variables)) {}

Sparkles::~Sparkles() = default;

void Sparkles::Update(bool paused) {
    if (!effect) return;
    const Kestrix::GUIWindow* window = layer->GetSelectionWindow() ? layer->GetSelectionWindow() : layer->GetWindow();
    // Nor while the mahjong board stands over the search in its place: the
    // particles would fly over the board.
    const bool alternativeRuns =
        variables && !variables->GetVar(ScriptNames::kHoAlternativeMinigameActive).empty();
    allowed = window && window->effectiveEnabled && sparklesOption && *sparklesOption && !alternativeRuns;
    // The effect loads and runs only while allowed (and while its layer shows).
    if (!allowed) {
        if (effect->IsLoaded()) effect->UnloadEffect();
        return;
    }
    effect->Update(paused);
}

}  // namespace TheGame
