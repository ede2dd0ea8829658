#pragma once
// One cell of the inventory bar: the item's icon, its name on a paper scroll
// while the mouse rests on it, and a flash when a new piece has landed.

#include "engine/core/FrameInput.h"
#include "engine/core/math/Vector2.h"
#include "questengine/inventory/InventorySlotBase.h"

#include <memory>

namespace Kestrix {
class GUITextLabel;
}

namespace GameTools {
class DataKeeper;
class Sprite2D;
}  // namespace GameTools

namespace TheGame {

class InventorySlot : public QuestEngine::InventorySlotBase {
public:
    static constexpr const char* kNameFont = "inventory_item_name";
    static constexpr const char* kFlashShader = "gameplay/ui/inventory/slot_flash";
    static constexpr const char* kScroll = "map/scroll";
    static constexpr float kFlashSpeed = 15.0f;
    static constexpr float kScrollSpeed = 100.0f;
    static constexpr int32_t kLabelDepth = 400;
    static constexpr int32_t kScrollDepth = 399;
    static constexpr int32_t kFlashDepth = 3000;

    // An empty window sized to the slot under the slot container. Without
    // the name scroll's model or picture no slot can be made: aborts.
    InventorySlot(Kestrix::GUIWindow* container, const Kestrix::Vector2& slotSize, GameTools::DataKeeper* keeper);
    ~InventorySlot() override;

    using QuestEngine::InventorySlotBase::Update;
    void Update(bool inputBlocked, const Kestrix::FrameInput& input);
    void SetItem(QuestEngine::InventoryItemManager* manager) override;
    // From the first frame again.
    void RestartFlash();

    Kestrix::GUITextLabel* GetNameLabel() const { return nameLabel; }
    GameTools::Sprite2D* GetFlash() const { return flash.get(); }
    GameTools::Sprite2D* GetNameScroll() const { return nameScroll.get(); }

private:
    void PlaceName();

    Kestrix::GUITextLabel* nameLabel = nullptr;
    std::unique_ptr<GameTools::Sprite2D> flash;
    std::unique_ptr<GameTools::Sprite2D> nameScroll;
};

}  // namespace TheGame
