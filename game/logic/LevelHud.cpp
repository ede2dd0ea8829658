/*
 * The HUD's pieces arrive through separate load calls and leave through separate save and release
 * calls, so that the teardown can place each one among the level's other parts. IsDialogActive and
 * IsInventoryItem accept a missing piece; the other questions use the bar or the interface
 * directly and need them loaded.
 */
#include "game/logic/LevelHud.h"

#include "game/hud/DialogBase.h"
#include "game/hud/UIBase.h"
#include "game/inventory/InventoryBarBase.h"
#include "game/shell/Profile.h"
#include "questengine/inventory/InventoryState.h"
#include "questengine/objects/CommentManager.h"
#include "questengine/progress/ChapterRecords.h"
#include "questengine/progress/EditionState.h"
#include "scenetools/ScenePlayer.h"

namespace TheGame {

LevelHud::LevelHud() = default;
LevelHud::~LevelHud() = default;

void LevelHud::LoadBar(std::unique_ptr<InventoryBarBase> bar) { inventory_ = std::move(bar); }

void LevelHud::LoadScene(std::unique_ptr<UIBase> ui, float skipChargeTime, Profile& profile) {
    ui_ = std::move(ui);
    ui_->SetSkipChargeTime(skipChargeTime);
    // An interface without a scene has nothing to restore, and its saved state is not read.
    if (SceneTools::ScenePlayer* hud = ui_->GetScene()) profile.LoadUIState(hud);
}

// LoadBar must have run. Without a saved list the bar keeps the content it came with, and it
// starts hidden in both cases.
void LevelHud::RestoreBar(const QuestEngine::InventoryStateList* saved) {
    if (saved) inventory_->LoadState(*saved);
    inventory_->Show(false);
}

void LevelHud::LoadDialog(std::unique_ptr<DialogBase> dialog, std::unique_ptr<QuestEngine::CommentManager> comments,
                          const QuestEngine::DialogSaveState* saved) {
    comments_ = std::move(comments);
    dialog_ = std::move(dialog);
    if (saved && saved->active) dialog_->StartAt(saved->name, saved->modal, saved->position);
    // Read after StartAt, so a dialog resumed from the save counts as active at load.
    dialogActiveAtLoad_ = dialog_->IsActive();
}

bool LevelHud::IsDialogActive() const { return dialog_ && dialog_->IsActive(); }

// The item list and the inventory bar take turns: showing one hides the other.
void LevelHud::ShowItemList(bool shown) {
    ui_->ShowItemList(shown);
    inventory_->Show(!shown);
}

bool LevelHud::IsInventoryItem(const std::string& name) const {
    return inventory_ && inventory_->IsInventoryItem(name);
}

bool LevelHud::PutItem(const std::string& name) {
    if (!inventory_->IsInventoryItem(name)) return false;
    inventory_->PutItem(name);
    return true;
}

// The active item's name is asked for only during a drag; an empty result means that nothing is
// held.
std::string LevelHud::GetHeldItemName() const {
    return inventory_->IsDraggingItem() ? inventory_->GetActiveItemName() : std::string();
}

bool LevelHud::IsBusy() const { return ui_->IsBusy(); }

bool LevelHud::IsInPlayersWay() const {
    return ui_->IsBusy() || ui_->IsPenaltyPlaying() || inventory_->IsUnderCursor() || inventory_->AreItemsFlying();
}

bool LevelHud::CoversScenes() const { return inventory_->IsGiveItemPopUpOpen() || IsDialogActive(); }

void LevelHud::SaveScene(Profile& profile, bool loaded) {
    if (!ui_) return;
    // The popups are hidden before the state is taken, so the save is made with them already put
    // away.
    ui_->HidePopupItems();
    if (loaded && ui_->GetScene()) profile.SaveUIState(ui_->GetScene());
    ui_.reset();
}

// The current chapter's list must be filled before the two writes. The bar itself stays until
// ReleaseBar, which the teardown calls after the scenes are gone.
void LevelHud::SaveBar(Profile& profile, QuestEngine::EditionState& chapter) {
    if (!inventory_) return;
    if (!chapter.inventory) chapter.inventory = std::make_unique<QuestEngine::InventoryStateList>();
    inventory_->SaveState(*chapter.inventory);
    profile.mainChapter.WriteInventory();
    profile.bonusChapter.WriteInventory();
}

void LevelHud::ReleaseBar() { inventory_.reset(); }

void LevelHud::ReleaseComments() { comments_.reset(); }

void LevelHud::SaveDialog(QuestEngine::DialogSaveState* state, bool loaded) {
    if (loaded && dialog_ && state) dialog_->SaveState(*state);
    // The dialog goes even when nothing was saved, as with a level that did not finish loading.
    dialog_.reset();
}

}  // namespace TheGame
