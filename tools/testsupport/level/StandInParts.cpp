#include "tools/testsupport/level/StandInParts.h"

#include "game/logic/GameLogic.h"
#include "game/logic/GameLogicSteps.h"
#include "game/minigames/MiniGamesFactory.h"
#include "questengine/locations/Diary.h"
#include "questengine/locations/TravelMap.h"
#include "questengine/minigames/MiniGameBase.h"
#include "scenetools/effects/SceneEffectsFactoryBase.h"

namespace TheGame {

namespace {

// Hands the calls on to a factory that stays the caller's.
class BorrowedMiniGamesFactory : public QuestEngine::MiniGamesFactoryBase {
public:
    // The level owns the factory it is given, so this wrapper is what gets destroyed with it; the
    // wrapped factory must outlive the wrapper.
    explicit BorrowedMiniGamesFactory(QuestEngine::MiniGamesFactoryBase& factory) : factory_(factory) {}
    std::unique_ptr<QuestEngine::MiniGameBase> CreateMiniGame(const std::string& type,
                                                              const QuestEngine::MiniGameContext& context) override {
        return factory_.CreateMiniGame(type, context);
    }

private:
    QuestEngine::MiniGamesFactoryBase& factory_;
};

}  // namespace

void StandInSteps::ClassifyHoveredLayer(LevelContext& level) {
    Note("ClassifyHoveredLayer");
    // The flags are set by the game's own static step, so hovering is judged here as in the game.
    GameLogicSteps::SetHoveredFlags(level);
}

// Unlike the other steps with a body here, this one leaves no entry in the log; the layer pointer
// is not used, as the path and scene are enough to collect.
void StandInSteps::CollectFound(LevelContext& level, const std::string& layerPath, SceneTools::ScenePlayer* scene,
                                SceneTools::SceneLayer*) {
    level.search.ForgetClicks();
    level.places.Collect(layerPath, scene);
}

void StandInSteps::HandleRightClick(LevelContext&) {
    Note("HandleRightClick");
    // Runs after the note, so anything the callback logs follows the step's name. Calling an empty
    // std::function would throw, hence the test.
    if (duringRightClick) duringRightClick();
}

void StandInSteps::UpdateHud(LevelContext& level) {
    Note("UpdateHud");
    // Copied, so a test can still read it after the frame's input has changed.
    hudCursor = level.frame.input.cursor;
    GameLogicSteps::UpdateTravelMap(level);
    GameLogicSteps::NoteBooksSeenByHud(level);
}

std::unique_ptr<SceneTools::SceneEffectsFactoryBase> StandInLevelParts::CreateEffectsFactory(
    const LevelPartsInputs& in) {
    return std::make_unique<SceneTools::SceneEffectsFactoryBase>(in.levelKeeper, in.variables);
}

std::unique_ptr<QuestEngine::MiniGamesFactoryBase> StandInLevelParts::CreateMiniGamesFactory(const LevelPartsInputs&) {
    // A factory given to the constructor wins; without one the game's real mini-games are made.
    if (miniGames_) return std::make_unique<BorrowedMiniGamesFactory>(*miniGames_);
    return std::make_unique<MiniGamesFactory>();
}

std::unique_ptr<ScoreManagerBase> StandInLevelParts::CreateScoreManager(const LevelPartsInputs&) {
    return std::make_unique<StandInScore>();
}

// A separate object from the score manager's, though of the same class: each `restored` counts its
// own calls, so one restore of both leaves 1 in each, not 2 in one.
std::unique_ptr<ScorePopupQueueBase> StandInLevelParts::CreateScorePopupQueue(const LevelPartsInputs&) {
    return std::make_unique<StandInScore>();
}

std::unique_ptr<InventoryBarBase> StandInLevelParts::CreateInventory(const LevelPartsInputs&) {
    auto made = std::make_unique<StandInInventory>();
    // Copied at creation: later changes to inventoryItems reach only the next bar, and one already
    // made is changed through `inventory->items`.
    made->items = inventoryItems;
    inventory = made.get();
    return made;
}

std::unique_ptr<UIBase> StandInLevelParts::CreateUI(const LevelPartsInputs&) {
    auto made = std::make_unique<StandInUI>();
    ui = made.get();
    return made;
}

std::unique_ptr<DialogBase> StandInLevelParts::CreateDialog(const LevelPartsInputs&) {
    auto made = std::make_unique<StandInDialog>();
    dialog = made.get();
    return made;
}

std::unique_ptr<GameLogicStepsBase> StandInLevelParts::CreateSteps(const LevelPartsInputs&, const LevelStepPieces&) {
    // Every steps object made by this factory appends to the same log, which may be null and must
    // otherwise outlive them.
    auto made = std::make_unique<StandInSteps>(log_);
    steps = made.get();
    return made;
}

}  // namespace TheGame
