#pragma once
// What the level shows over its scenes and books: the HUD, the inventory
// bar, the dialog box and the comments they show, made as the level loads.

#include <memory>

namespace QuestEngine {
class CommentManager;
}

namespace TheGame {

class DialogBase;
class InventoryBarBase;
class UIBase;

struct LevelHud {
    LevelHud();
    ~LevelHud();

    // In the order they are made; the teardown releases each on its own.
    std::unique_ptr<InventoryBarBase> inventory;
    std::unique_ptr<UIBase> ui;
    std::unique_ptr<QuestEngine::CommentManager> comments;
    std::unique_ptr<DialogBase> dialog;
    // A saved dialog was resumed when the level loaded.
    bool dialogActiveAtLoad = false;
};

}  // namespace TheGame
