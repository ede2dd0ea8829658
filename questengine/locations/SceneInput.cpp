#include "questengine/locations/SceneInput.h"

#include "engine/gui/GUIWindow.h"
#include "scenetools/ScenePlayer.h"

namespace QuestEngine {

void SetSceneInputBlocked(SceneTools::ScenePlayer& scene, bool blocked) {
    scene.SetPaused(blocked);
    Kestrix::GUIWindow* root = scene.GetRootWindow();
    if (root && root->enabled == blocked) {
        root->enabled = !blocked;
        root->UpdateEnabled();
    }
}

}  // namespace QuestEngine
