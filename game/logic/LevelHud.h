#pragma once
// What the level shows over its scenes and books: the HUD, the inventory
// bar, the dialog box and the comments they show, made as the level loads.

#include <memory>
#include <string>

namespace QuestEngine {
class CommentManager;
class EditionState;
struct DialogSaveState;
class InventoryStateList;
}  // namespace QuestEngine

namespace TheGame {

class DialogBase;
class InventoryBarBase;
class Profile;
class UIBase;

class LevelHud {
public:
    LevelHud();
    ~LevelHud();

    // The loading steps, in the order they run: the bar first, the HUD's
    // scene with the scenes (its saved state read), the comments and the
    // dialog last (a saved dialog resumed).
    void LoadBar(std::unique_ptr<InventoryBarBase> bar);
    void LoadScene(std::unique_ptr<UIBase> ui, float skipChargeTime, Profile& profile);
    // The bar's saved items read back (none saved: as made), the bar kept
    // out of sight until the place's list is settled.
    void RestoreBar(const QuestEngine::InventoryStateList* saved);
    void LoadDialog(std::unique_ptr<DialogBase> dialog, std::unique_ptr<QuestEngine::CommentManager> comments,
                    const QuestEngine::DialogSaveState* saved);

    // Null before the step that makes them; the comments too.
    InventoryBarBase* GetBar() const { return inventory_.get(); }
    UIBase* GetUI() const { return ui_.get(); }
    QuestEngine::CommentManager* GetComments() const { return comments_.get(); }
    DialogBase* GetDialog() const { return dialog_.get(); }
    bool IsDialogActive() const;
    // The HUD's list of objects shown, or the bar in its stead.
    void ShowItemList(bool shown);
    // The bar knows an item of that name; false before the bar is made.
    bool IsInventoryItem(const std::string& name) const;
    // The item put into the bar as the developer's file asks; false when
    // the bar knows no item of that name.
    bool PutItem(const std::string& name);
    // The name of the item the player holds on the pointer; empty when none.
    std::string GetHeldItemName() const;
    // The HUD's scene is busy (a strip or a card moving).
    bool IsBusy() const;
    // The HUD stands between the player and the scenes: busy or punishing,
    // or the bar under the pointer or still taking items that fly into it.
    bool IsInPlayersWay() const;
    // A card of the bar or a dialog lies over the scenes.
    bool CoversScenes() const;
    // A saved dialog was resumed when the level loaded.
    bool WasDialogActiveAtLoad() const { return dialogActiveAtLoad_; }

    // The teardown, each at its own point among the level's other pieces:
    // the HUD's scene (saved when the level had loaded) goes with the books,
    // the bar is saved with the scenes and goes after them, then the
    // comments, then the dialog with its state.
    void SaveScene(Profile& profile, bool loaded);
    void SaveBar(Profile& profile, QuestEngine::EditionState& chapter);
    void ReleaseBar();
    void ReleaseComments();
    void SaveDialog(QuestEngine::DialogSaveState* state, bool loaded);

private:
    std::unique_ptr<InventoryBarBase> inventory_;
    std::unique_ptr<UIBase> ui_;
    std::unique_ptr<QuestEngine::CommentManager> comments_;
    std::unique_ptr<DialogBase> dialog_;
    bool dialogActiveAtLoad_ = false;
};

}  // namespace TheGame
