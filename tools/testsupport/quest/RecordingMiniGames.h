#pragma once
// The level's and the profile's parts of the mini-games, recorded: a
// listener that notes each opening and closing, and a profile that keeps
// each game's state by name as the chapter does, hands it back at the next
// opening and notes each store and restore, all in one journal of short
// lines.

#include "questengine/minigames/MiniGameBase.h"
#include "questengine/minigames/MiniGameListener.h"
#include "questengine/minigames/MiniGameStateBase.h"
#include "questengine/minigames/MiniGameStateKeeper.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace QuestTests {

using Journal = std::vector<std::string>;

class RecordingMiniGameProfile : public QuestEngine::MiniGameStateKeeper {
public:
    explicit RecordingMiniGameProfile(Journal& journal_, QuestEngine::MiniGameCompletionListener* hints_ = nullptr)
        : journal(journal_), hints(hints_) {}
    QuestEngine::MiniGameCompletionListener* GetCurrentHintSystem() override { return hints; }
    void StoreMiniGameState(QuestEngine::MiniGameBase& game) override {
        journal.push_back("store " + game.GetName());
        auto& state = states[game.GetName()];
        if (!state) state = game.CreateState();
        game.SaveState(*state);
    }
    void RestoreMiniGameState(QuestEngine::MiniGameBase& game) override {
        journal.push_back("restore " + game.GetName());
        if (auto found = states.find(game.GetName()); found != states.end()) game.LoadState(*found->second);
    }

    Journal& journal;
    QuestEngine::MiniGameCompletionListener* hints = nullptr;
    std::map<std::string, std::unique_ptr<QuestEngine::MiniGameStateBase>> states;
};

class RecordingMiniGameListener : public QuestEngine::MiniGameListener {
public:
    explicit RecordingMiniGameListener(Journal& journal_) : journal(journal_) {}
    void OnOpened(QuestEngine::MiniGameBase& game) override { journal.push_back("opened " + game.GetName()); }
    void OnClosed(QuestEngine::MiniGameBase& game) override { journal.push_back("closed " + game.GetName()); }

    Journal& journal;
};

}  // namespace QuestTests
