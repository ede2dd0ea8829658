#include "game/shell/handlers/MainMenuView.h"

#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/gui/GUIWindow.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/layers/SceneLayer.h"

namespace TheGame {

Kestrix::GUIWindow* GetMenuLayerWindow(const SceneTools::ScenePlayer& scene, const std::string& path) {
    SceneTools::SceneLayer* layer = scene.GetLayer(path);
    if (!layer || !layer->GetWindow()) Kestrix::LogAbort(L"GUI: Cannot find layer '" + Kestrix::FromUtf8(path) + L"'!");
    return layer->GetWindow();
}

void SetWindowEnabled(Kestrix::GUIWindow& window, bool enabled) {
    window.enabled = enabled;
    window.UpdateEnabled();
}

void AbortWrongControl(const std::string& path) {
    Kestrix::LogAbort(L"GUI: Layer '" + Kestrix::FromUtf8(path) + L"' is not the control its window needs!");
}

}  // namespace TheGame
