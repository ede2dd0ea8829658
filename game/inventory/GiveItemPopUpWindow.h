#pragma once
// The window above the inventory bar that names an item the player has just
// been given and holds its picture until the player closes it. It lives in
// the bar's own scene; the scene's scripts animate it in and out and ask for
// it to close.

#include "questengine/ScriptProtocol.h"
#include "questengine/inventory/GiveItemPopUpWindowBase.h"

#include <string>

namespace Kestrix {
class GUITextLabel;
}

namespace GUITools {
class GUITextTool;
}

namespace SceneTools {
class SceneLayer;
class ScenePlayer;
}  // namespace SceneTools

namespace TheGame {

class GiveItemPopUpWindow : public QuestEngine::GiveItemPopUpWindowBase {
public:
    static constexpr const char* kPopUpLayer = "give_item_pop_up";
    static constexpr const char* kItemPlaceLayer = "give_item_pop_up/window/background/item_place";
    static constexpr const char* kLabelLayer = "give_item_pop_up/window/background/you_got_label";
    static constexpr const char* kCloseVariable = ScriptNames::kIsGiveItemPopupWindowClose;
    static constexpr const char* kOpenFunction = "ON_OPEN_GIVE_ITEM_POPUP";
    static constexpr const char* kCloseFunction = "ON_CLOSE_GIVE_ITEM_POPUP";
    static constexpr const char* kReceivedText = "gameplay/ui/give_item_window/you_got_a";
    static constexpr const wchar_t* kItemNamePlaceholder = L"%ITEM_NAME%";
    static constexpr int32_t kItemDepth = 10;
    // At or below this the closed window's fade has left nothing to see.
    static constexpr float kGoneAlpha = 0.001f;

    // Neither is owned. A missing layer, or a label layer that is no text
    // label, aborts naming its path.
    GiveItemPopUpWindow(SceneTools::ScenePlayer* scene, GUITools::GUITextTool* textTool);
    ~GiveItemPopUpWindow() override = default;
    GiveItemPopUpWindow(const GiveItemPopUpWindow&) = delete;
    GiveItemPopUpWindow& operator=(const GiveItemPopUpWindow&) = delete;

    void Update() override {}
    // Runs the scene's opening or closing script function.
    void SetOpen(bool open) override;
    void SetEnabled(bool enabled) override;
    bool IsEnabled() const override;
    Kestrix::Vector2 GetPosition() const override;
    Kestrix::Vector2 GetItemPlacePosition() const override { return itemPlacePosition; }
    Kestrix::GUIWindow* GetItemPlaceWindow() const override;
    void AttachItem(QuestEngine::InventoryItem& view) override;
    bool IsCloseRequested() const override { return !closeRequest->empty(); }
    void SetItem(const QuestEngine::InventoryItemInfo* info) override;

    bool IsOpen() const { return open; }
    // Open, or closed but not yet faded from the screen.
    bool IsShown() const;
    // The scene's request, which the bar empties every frame.
    void ClearCloseRequest() { closeRequest->clear(); }
    Kestrix::GUITextLabel* GetLabel() const { return label; }

private:
    SceneTools::SceneLayer* RequireLayer(const char* path) const;
    Kestrix::GUIWindow* HoverWindow() const;

    SceneTools::ScenePlayer* scene = nullptr;
    GUITools::GUITextTool* textTool = nullptr;
    SceneTools::SceneLayer* popUpLayer = nullptr;
    SceneTools::SceneLayer* itemPlaceLayer = nullptr;
    Kestrix::GUITextLabel* label = nullptr;
    bool open = false;
    Kestrix::Vector2 itemPlacePosition;
    std::string* closeRequest = nullptr;
};

}  // namespace TheGame
