#pragma once
// The rising bonus numbers of the HUD: a fixed set of text layers of the
// HUD scene, each shown by the scene's "show_bonus" animation; when all are
// busy, the one that has faded most is taken over.

#include "engine/core/math/Vector2.h"

#include <cstdint>
#include <string>
#include <vector>

namespace GUITools {
class GUITextTool;
}

namespace SceneTools {
class SceneLayer;
class ScenePlayer;
}  // namespace SceneTools

namespace TheGame {

class PopupItemsManager {
public:
    static constexpr int32_t kLayerCount = 5;
    // The layer of slot i.
    static std::string LayerPath(int32_t i);

    explicit PopupItemsManager(GUITools::GUITextTool* textTool);
    virtual ~PopupItemsManager();
    PopupItemsManager(const PopupItemsManager&) = delete;
    PopupItemsManager& operator=(const PopupItemsManager&) = delete;

    void SetLayers(const std::vector<SceneTools::SceneLayer*>& layers);
    // Without layers the game cannot go on. Returns the slot used.
    int32_t ShowPopupLayer(SceneTools::ScenePlayer& scene, const Kestrix::Vector2& position, int32_t points);
    void Update();
    void HideAll();

    struct Slot {
        SceneTools::SceneLayer* layer = nullptr;
        bool inUse = false;
    };
    const std::vector<Slot>& GetSlots() const { return slots; }

private:
    GUITools::GUITextTool* textTool = nullptr;
    std::vector<Slot> slots;
};

}  // namespace TheGame
