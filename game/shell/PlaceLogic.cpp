/*
 * Runs one place of a level from loading to saving. The loading screen calls LoadStep until it
 * returns true: first the level's keeper loads, then the scenes, and in the last step Finish
 * builds the mini-games and glints on top of them and restores the saved states. From then on
 * Update drives the parts while the logic is running, and the destructor writes the states back to
 * the profile. A small factory supplies mini-games that scripts complete through a variable.
 */
#include "game/shell/PlaceLogic.h"

#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "game/shell/GameData.h"
#include "game/shell/Profile.h"
#include "gametools/DataKeeper.h"
#include "gametools/xml/XMLNode.h"
#include "questengine/hints/HintSystem.h"
#include "questengine/locations/Subscreen.h"
#include "questengine/locations/SubscreenManager.h"
#include "questengine/locations/SubscreenManagerState.h"
#include "questengine/minigames/MiniGameBase.h"
#include "questengine/minigames/MiniGamesManager.h"
#include "questengine/objects/GlintManager.h"
#include "questengine/progress/ChapterHintSystem.h"
#include "scenetools/managers/SceneVariableManager.h"

namespace TheGame {

namespace {

// Completed once a script writes the variable its element names.
class ScriptedMiniGame : public QuestEngine::MiniGameBase {
public:
    static constexpr const char* kVariableAttribute = "complete_mini_game_variable";

    // Keeps the address of the variable's string instead of looking it up each frame, so the
    // variable manager and that string must outlive the game.
    ScriptedMiniGame(const QuestEngine::MiniGameContext& context, const std::string& variable)
        : MiniGameBase(context), completeVariable_(&variables->GetVarRef(variable)) {}

    void Refresh(bool inputBlocked) override {
        MiniGameBase::Refresh(inputBlocked);
        // The variable stays set after completion, so without the IsCompleted check Complete would
        // be called again at every refresh.
        if (!IsCompleted() && !completeVariable_->empty()) Complete(false);
    }

private:
    std::string* completeVariable_ = nullptr;
};

// Checks the parts the constructor is about to dereference and aborts when one is missing or the
// place is absent or empty. The message counts from 1: stageIndex 0 with levelIndex 2 is reported
// as level 1-3.
std::string PlaceName(const LevelLogicParts& parts) {
    if (!parts.profile || !parts.level || !parts.level->node || !parts.levelKeeper)
        Kestrix::LogAbort(L"(PlaceLogic::PlaceLogic): The place needs a profile, its level and the level's keeper");
    const char* place = parts.level->node->GetAttribute("place");
    if (!place || !*place)
        Kestrix::LogAbort(L"(PlaceLogic::PlaceLogic): Level " + std::to_wstring(parts.level->stageIndex + 1) + L"-" +
                          std::to_wstring(parts.level->levelIndex + 1) + L" names no place");
    return place;
}

}  // namespace

// The type is ignored; the element alone decides. Without an element or without the attribute the
// plain base game is made, which no variable completes.
std::unique_ptr<QuestEngine::MiniGameBase> ScriptedMiniGamesFactory::CreateMiniGame(
    const std::string&, const QuestEngine::MiniGameContext& context) {
    const char* variable = context.node ? context.node->GetAttribute(ScriptedMiniGame::kVariableAttribute) : nullptr;
    if (!variable) return std::make_unique<QuestEngine::MiniGameBase>(context);
    return std::make_unique<ScriptedMiniGame>(context, variable);
}

PlaceLogic::PlaceLogic(const LevelLogicParts& parts, QuestEngine::MiniGamesFactoryBase& miniGames)
    : LevelLogicBase(parts.level, parts.stage), parts_(parts), miniGamesFactory_(miniGames) {
    // Must come before the scenes are made: the next statement dereferences the profile and the
    // level that PlaceName checks.
    const std::string place = PlaceName(parts);
    scenes_ = std::make_unique<PlaceScenes>(parts.levelKeeper, parts.textTool, parts.sounds,
                                            parts.profile->GetCurrentVariables(), parts.bottomWindow,
                                            parts.level->node, place);
}

PlaceLogic::~PlaceLogic() {
    // A place left in the middle of loading saves nothing: its states were not restored yet, and
    // the mini-games and close-ups may not exist.
    if (loaded_) SaveStates();
}

// Does one piece of work a call, so the loading screen can draw in between. Even the call that
// finishes the keeper returns false; the scenes start with the next one. Finish shares the call
// that loads the last scene.
bool PlaceLogic::LoadStep() {
    if (loaded_) return true;
    GameTools::DataKeeper& keeper = *parts_.levelKeeper;
    if (!keeper.IsLoaded()) {
        keeper.LoadStep();
        return false;
    }
    if (!scenes_->LoadStep()) return false;
    Finish();
    loaded_ = true;
    return true;
}

// Needs every scene loaded, as the mini-games are registered on the close-ups' layers. The states
// are restored last, when all the parts that may depend on them exist.
void PlaceLogic::Finish() {
    QuestEngine::EditionState& chapter = parts_.profile->GetCurrentEdition();
    if (!chapter.hintSystem) Kestrix::LogAbort(L"(PlaceLogic::LoadStep): The chapter has no hint system");
    QuestEngine::HintSystem* hints = chapter.hintSystem->GetHintSystem();
    QuestEngine::SubscreenManager& subscreens = scenes_->GetSubscreens();
    miniGames_ = std::make_unique<QuestEngine::MiniGamesManager>(
        parts_.levelKeeper, nullptr, parts_.level->node, miniGamesFactory_, parts_.gameData, scenes_->GetVariables(),
        scenes_->GetGroup(), parts_.sounds, parts_.textTool, *parts_.profile);
    scenes_->RegisterMiniGames(*miniGames_);
    glints_ = std::make_unique<QuestEngine::GlintManager>(scenes_->GetGroup(), hints, parts_.levelKeeper,
                                                          QuestEngine::GlintTiming(), &subscreens,
                                                          parts_.level->node);
    glints_->enabled = true;
    RestoreStates();
}

// Mirrors SaveStates: scenes are found again by the place's and the close-ups' names, so renaming
// one in the level file loses its saved state. The scenes come before the close-up manager's own
// state.
void PlaceLogic::RestoreStates() {
    Profile& profile = *parts_.profile;
    QuestEngine::SubscreenManager& subscreens = scenes_->GetSubscreens();
    profile.LoadSceneState(scenes_->GetPlace(), scenes_->GetPlaceName());
    for (const auto& closeUp : subscreens.GetSubscreens()) profile.LoadSceneState(closeUp->GetScene(), closeUp->GetName());
    QuestEngine::EditionState& chapter = profile.GetCurrentEdition();
    if (chapter.subscreens) subscreens.LoadState(*chapter.subscreens);
}

// The order matters: the mini-games must be destroyed before Save, or what an open one stores on
// closing would miss the file. Afterwards glints_ and miniGames_ are null, so the controller can't
// be updated again.
void PlaceLogic::SaveStates() {
    Profile& profile = *parts_.profile;
    QuestEngine::SubscreenManager& subscreens = scenes_->GetSubscreens();
    profile.SaveSceneState(scenes_->GetPlace(), scenes_->GetPlaceName());
    for (const auto& closeUp : subscreens.GetSubscreens()) profile.SaveSceneState(closeUp->GetScene(), closeUp->GetName());
    QuestEngine::EditionState& chapter = profile.GetCurrentEdition();
    if (chapter.subscreens) subscreens.SaveState(*chapter.subscreens);
    // An open mini-game stores itself with the profile as it closes.
    glints_.reset();
    miniGames_.reset();
    if (!profile.Save()) Kestrix::LogMessageText(L"(PlaceLogic::~PlaceLogic): The profile was not saved");
}

void PlaceLogic::Update() {
    GameLogicBase::Update();
    // The base is updated even while loading; the parts below wait, since miniGames_ and glints_
    // are null until Finish has run.
    if (!loaded_ || state_ != StateRunning) return;
    scenes_->Update();
    miniGames_->Update(false, false, false);
    glints_->Update();
}

PlaceLogicFactory::PlaceLogicFactory(QuestEngine::MiniGamesFactoryBase* miniGames) : miniGames_(miniGames) {}

std::unique_ptr<LevelLogicBase> PlaceLogicFactory::CreateLevelLogic(const LevelLogicParts& parts) {
    // The controller keeps a reference to the chosen factory, and scripted_ is a member here, so
    // this object must outlive the controllers it makes.
    return std::make_unique<PlaceLogic>(parts, miniGames_ ? *miniGames_ : scripted_);
}

}  // namespace TheGame
