#pragma once
// An inventory item's icon in the bar: a 64 x 64 picture that fades in and
// out as the item manager shows or hides it, and for items of several parts
// a label with the pieces collected ("2/5") and the picture for that count.

#include <cstdint>
#include <memory>

namespace Kestrix {
class GUITextLabel;
class GUIWindow;
}  // namespace Kestrix

namespace GameTools {
class DataKeeper;
class Sprite2D;
}  // namespace GameTools

namespace SceneTools {
class SceneVariableManager;
}

namespace QuestEngine {

class InventoryItemInfo;
class InventorySlotBase;

class InventoryItemIcon {
public:
    static constexpr float kIconSize = 64.0f;
    static constexpr float kFadeSpeed = 10.0f;
    static constexpr const char* kCountFont = "items_count_label";

    // The variables choose pictures by condition; not owned.
    InventoryItemIcon(GameTools::DataKeeper* keeper, const InventoryItemInfo* info,
                      const SceneTools::SceneVariableManager* variables);
    virtual ~InventoryItemIcon();
    InventoryItemIcon(const InventoryItemIcon&) = delete;
    InventoryItemIcon& operator=(const InventoryItemIcon&) = delete;

    void UpdateFade(float timeStep);
    void SetCount(uint32_t count);

    Kestrix::GUIWindow* GetWindow() const { return window; }
    GameTools::Sprite2D* GetSprite() const { return sprite.get(); }
    Kestrix::GUITextLabel* GetCountLabel() const { return countLabel; }
    GameTools::Sprite2D* GetCountPlate() const { return countPlate.get(); }
    const InventoryItemInfo* GetInfo() const { return info; }

    // Set by the concrete bar.
    InventorySlotBase* slot = nullptr;
    // Written by the item manager every frame.
    bool shown = false;

private:
    void MakeSprite(uint32_t count);

    Kestrix::GUIWindow* window = nullptr;
    const InventoryItemInfo* info = nullptr;
    std::unique_ptr<GameTools::Sprite2D> sprite;
    GameTools::DataKeeper* keeper = nullptr;
    const SceneTools::SceneVariableManager* variables = nullptr;
    Kestrix::GUITextLabel* countLabel = nullptr;
    std::unique_ptr<GameTools::Sprite2D> countPlate;
};

}  // namespace QuestEngine
