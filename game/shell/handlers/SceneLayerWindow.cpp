/*
 * Resolves a layer path to the layer's window, for a scene that must not be null.
 */
#include "game/shell/handlers/SceneLayerWindow.h"

#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/layers/SceneLayer.h"

namespace TheGame {

Kestrix::GUIWindow* GetSceneLayerWindow(SceneTools::ScenePlayer* scene, const std::string& path) {
    SceneTools::SceneLayer* layer = scene->GetLayer(path);
    // LogAbort ends the run with the path in its message, so past this point the layer is there.
    if (!layer) Kestrix::LogAbort(L"GUI: Cannot find layer '" + Kestrix::FromUtf8(path) + L"'!");
    return layer->GetWindow();
}

}  // namespace TheGame
