/*
 * Controls the card that names a received item, inside a scene it does not own. The constructor
 * looks up the layers once, and the other methods work through those pointers. SetOpen turns the
 * open flag at once and leaves the visible change to the scene's script functions, which is why
 * IsShown also looks at the sprite's alpha. The wish to close travels the other way, through a
 * scene variable that the owner polls and clears.
 */
#include "game/inventory/GiveItemPopUpWindow.h"

#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/gui/GUITextLabel.h"
#include "engine/gui/GUIWindow.h"
#include "gametools/Sprite2D.h"
#include "gametools/Sprite2DDescription.h"
#include "guitools/GUITextTool.h"
#include "questengine/inventory/InventoryItem.h"
#include "questengine/inventory/InventoryItemInfo.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/layers/SceneLayerContainer.h"
#include "scenetools/managers/SceneVariableManager.h"
#include "scenetools/script/SceneScriptManager.h"

namespace TheGame {

using Kestrix::Vector2;

GiveItemPopUpWindow::GiveItemPopUpWindow(SceneTools::ScenePlayer* scene_, GUITools::GUITextTool* textTool_)
    : scene(scene_), textTool(textTool_) {
    popUpLayer = RequireLayer(kPopUpLayer);
    itemPlaceLayer = RequireLayer(kItemPlaceLayer);
    SceneTools::SceneLayer* labelLayer = RequireLayer(kLabelLayer);
    GameTools::Sprite2D* labelSprite = labelLayer->GetSprite();
    // The kind is checked before the label is fetched, since SetItem later writes to it without a
    // check.
    if (!labelSprite || labelSprite->GetKind() != GameTools::SpriteTextLabel || !labelLayer->GetWindow())
        Kestrix::LogAbort(L"GiveItemPopUpWindow: Layer '" + Kestrix::FromUtf8(kLabelLayer) + L"' is not a text label");
    label = labelSprite->GetTextLabel();

    // The pop-up starts out of sight; its opening script fades it in.
    if (GameTools::Sprite2D* sprite = popUpLayer->GetSprite()) sprite->SetAlpha(0.0f);
    if (Kestrix::GUIWindow* window = popUpLayer->GetWindow()) window->SetAlpha(0.0f);

    // Measured once, here: a place at (10, 5) under a parent at (300, 200) gives (310, 205). Later
    // moves of the scene do not change the stored value.
    if (GameTools::Sprite2D* place = itemPlaceLayer->GetSprite()) {
        itemPlacePosition = place->GetPosition();
        if (Kestrix::GUIWindow* window = place->GetControl()) itemPlacePosition += window->GetParentAbsolutePosition();
    }
    // Points straight at the variable's text, so asking and clearing need no lookup by name. The
    // variable has to stay in place for as long as either is called.
    closeRequest = &scene->GetVariableManager()->GetVarRef(kCloseVariable);
}

SceneTools::SceneLayer* GiveItemPopUpWindow::RequireLayer(const char* path) const {
    SceneTools::SceneLayer* layer = scene->GetLayerContainer()->FindLayer("", path);
    // Every operation of the pop-up reaches through its layers.
    if (!layer) Kestrix::LogAbort(L"GiveItemPopUpWindow: Cannot find layer '" + Kestrix::FromUtf8(path) + L"'");
    return layer;
}

// May be null when the layer has neither window; SetEnabled and IsEnabled both check for that.
Kestrix::GUIWindow* GiveItemPopUpWindow::HoverWindow() const {
    return popUpLayer->GetSelectionWindow() ? popUpLayer->GetSelectionWindow() : popUpLayer->GetWindow();
}

// Each call runs the script function, also when the flag already had that value, so callers should
// call it only on a change.
void GiveItemPopUpWindow::SetOpen(bool open_) {
    open = open_;
    if (SceneTools::SceneScriptManager* scripts = scene->GetScriptManager())
        scripts->CallFunction(open ? kOpenFunction : kCloseFunction);
}

void GiveItemPopUpWindow::SetEnabled(bool enabled) {
    Kestrix::GUIWindow* window = HoverWindow();
    if (!window) return;
    // Set every frame, nearly always to what it is: the branch is walked
    // only when the flag turns or the window does not yet follow its parent.
    const Kestrix::GUIWindow* parent = window->GetParent();
    // A window without a parent counts as standing under an enabled one. If enabled is true and
    // the parent has just gone off, the expected effective flag is false, so a window still
    // showing true is updated.
    if (window->enabled == enabled && window->effectiveEnabled == (enabled && (!parent || parent->effectiveEnabled)))
        return;
    window->enabled = enabled;
    window->UpdateEnabled();
}

// Reads the effective flag, so it is false under a disabled parent even after SetEnabled(true).
bool GiveItemPopUpWindow::IsEnabled() const {
    const Kestrix::GUIWindow* window = HoverWindow();
    return window && window->effectiveEnabled;
}

Vector2 GiveItemPopUpWindow::GetPosition() const {
    const GameTools::Sprite2D* sprite = popUpLayer->GetSprite();
    return sprite ? sprite->GetPosition() : Vector2(0.0f, 0.0f);
}

Kestrix::GUIWindow* GiveItemPopUpWindow::GetItemPlaceWindow() const {
    return itemPlaceLayer->GetSprite() ? itemPlaceLayer->GetWindow() : nullptr;
}

void GiveItemPopUpWindow::AttachItem(QuestEngine::InventoryItem& view) {
    Kestrix::GUIWindow* place = GetItemPlaceWindow();
    Kestrix::GUIWindow* window = view.GetWindow();
    if (!place || !window) return;
    // The item is moved under the place first, because the centre set below is in the place's own
    // coordinates: a place of 80 by 60 puts it at (40, 30).
    window->SetParent(place);
    window->SetDepth(kItemDepth);
    const Vector2 centre = place->GetSize() * 0.5f;
    view.SetPosition(centre);
}

void GiveItemPopUpWindow::SetItem(const QuestEngine::InventoryItemInfo* info) {
    GiveItemPopUpWindowBase::SetItem(info);
    // The text is fetched anew each time, so the placeholder is there to be replaced again. A null
    // info puts an empty name in its place.
    std::wstring text = textTool->GetText(kReceivedText);
    Kestrix::ReplaceAllNoCaseWide(text, kItemNamePlaceholder, info ? info->GetDisplayName() : std::wstring());
    label->SetText(text);
}

bool GiveItemPopUpWindow::IsShown() const {
    if (open) return true;
    const GameTools::Sprite2D* sprite = popUpLayer->GetSprite();
    return sprite && sprite->GetColor().a > kGoneAlpha;
}

}  // namespace TheGame
