#pragma once
// The level's controller until the in-level logic exists: one place of the
// level file with its close-ups, glints, the chapter's hints and mini-games,
// loaded behind the loading screen and played until the scripts end it.
// Leaving it saves what a level end saves.

#include "game/shell/LevelLogic.h"
#include "game/shell/PlaceScenes.h"
#include "questengine/minigames/MiniGamesFactoryBase.h"

#include <memory>
#include <string>

namespace QuestEngine {
class GlintManager;
class MiniGamesManager;
}  // namespace QuestEngine

namespace TheGame {

// Mini-games with no game of their own: one whose element names a variable
// is complete once a script writes it; any other waits for a skip or for
// its layer to close.
class ScriptedMiniGamesFactory : public QuestEngine::MiniGamesFactoryBase {
public:
    std::unique_ptr<QuestEngine::MiniGameBase> CreateMiniGame(const std::string& type,
                                                              const QuestEngine::MiniGameContext& context) override;
};

class PlaceLogic : public LevelLogicBase {
public:
    // `miniGames` stays the caller's.
    PlaceLogic(const LevelLogicParts& parts, QuestEngine::MiniGamesFactoryBase& miniGames);
    // Saves the scenes, the close-ups and the profile once the place was built.
    ~PlaceLogic() override;

    bool LoadStep() override;
    void Update() override;
    bool IsGameCompleted() const override { return false; }
    std::string GetCongratsWindowName() const override { return std::string(); }

    PlaceScenes& GetScenes() const { return *scenes_; }
    QuestEngine::MiniGamesManager* GetMiniGames() const { return miniGames_.get(); }
    QuestEngine::GlintManager* GetGlints() const { return glints_.get(); }

private:
    void Finish();
    void RestoreStates();
    void SaveStates();

    LevelLogicParts parts_;
    QuestEngine::MiniGamesFactoryBase& miniGamesFactory_;
    std::unique_ptr<PlaceScenes> scenes_;
    // Declared after the scenes that host them, so they go first.
    std::unique_ptr<QuestEngine::MiniGamesManager> miniGames_;
    std::unique_ptr<QuestEngine::GlintManager> glints_;
    bool loaded_ = false;
};

// Makes a place controller for every level.
class PlaceLogicFactory : public LevelLogicFactory {
public:
    // Without a factory of mini-games, scripts complete them.
    explicit PlaceLogicFactory(QuestEngine::MiniGamesFactoryBase* miniGames = nullptr);
    std::unique_ptr<LevelLogicBase> CreateLevelLogic(const LevelLogicParts& parts) override;

private:
    ScriptedMiniGamesFactory scripted_;
    QuestEngine::MiniGamesFactoryBase* miniGames_;
};

}  // namespace TheGame
