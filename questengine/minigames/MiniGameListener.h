#pragma once
// Told when the mini-games manager opens or closes a mini-game.

namespace QuestEngine {

class MiniGameBase;

class MiniGameListener {
public:
    virtual ~MiniGameListener() = default;
    virtual void OnOpened(MiniGameBase& game) = 0;
    virtual void OnClosed(MiniGameBase& game) = 0;
};

}  // namespace QuestEngine
