#include "questengine/locations/SceneInput.h"

#include "engine/gui/GUIWindow.h"
#include "scenetools/ScenePlayer.h"

#include <typeinfo>

namespace QuestEngine {

namespace {

bool ShowsAnything(const Kestrix::GUIWindow& window) {
    if (!window.effectiveVisible || window.GetEffectiveAlpha() < Kestrix::GUIWindow::AlphaTolerance) return false;
    if (window.GetModel()) return true;
    // A kind of window without a model of its own may still draw (a text
    // label's glyphs) and a plain one still takes the cursor; a plain one
    // of no size without children only holds a place.
    if (window.GetChildren().empty())
        return typeid(window) != typeid(Kestrix::GUIWindow) ||
               (window.GetSize().x != 0.0f && window.GetSize().y != 0.0f);
    for (const Kestrix::GUIWindow* child : window.GetChildren())
        if (ShowsAnything(*child)) return true;
    return false;
}

}  // namespace

void SetSceneInputBlocked(SceneTools::ScenePlayer& scene, bool blocked) {
    scene.SetPaused(blocked);
    Kestrix::GUIWindow* root = scene.GetRootWindow();
    if (root && root->enabled == blocked) {
        root->enabled = !blocked;
        root->UpdateEnabled();
    }
}

bool ClosedSceneIsIdle(const SceneTools::ScenePlayer& scene) {
    if (scene.IsInitPending() || !scene.IsStartupDone()) return false;
    const Kestrix::GUIWindow* root = scene.GetRootWindow();
    return !root || !ShowsAnything(*root);
}

}  // namespace QuestEngine
