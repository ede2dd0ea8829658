/*
 * Moves a level session through its states, one loading step per call. The keeper fills first,
 * then a controller loads, runs and ends; dropping the controller returns the state to whatever
 * the keeper alone justifies.
 */
#include "gameframework/LevelSession.h"

#include "gameframework/GameLogicBase.h"
#include "gametools/DataKeeper.h"

#include <utility>

namespace GameFramework {

LevelSession::~LevelSession() { End(); }

LevelSession::State LevelSession::StateOfKeeper() const {
    if (!keeper_) return State::Empty;
    return keeper_->IsLoaded() ? State::ResourcesReady : State::LoadingResources;
}

bool LevelSession::AdvanceResources() {
    if (keeper_ && !keeper_->IsLoaded()) keeper_->LoadStep();
    // Only LoadingResources may advance here, so a controller's state is never overwritten.
    if (state_ == State::LoadingResources && (!keeper_ || keeper_->IsLoaded())) state_ = StateOfKeeper();
    return !keeper_ || keeper_->IsLoaded();
}

void LevelSession::StartLevel(std::unique_ptr<GameLogicBase> controller) {
    EndLevel();
    controller_ = std::move(controller);
    if (controller_) state_ = State::LoadingLevel;
}

bool LevelSession::AdvanceLevel() {
    // The state test comes first: LoadingLevel guarantees a non-null controller.
    if (state_ != State::LoadingLevel || !controller_->LoadStep()) return false;
    state_ = State::Running;
    return true;
}

void LevelSession::MarkEnded() {
    if (state_ == State::Running) state_ = State::Ended;
}

void LevelSession::EndLevel() {
    controller_.reset();
    state_ = StateOfKeeper();
}

void LevelSession::End() {
    EndLevel();
    keeper_.reset();
    state_ = State::Empty;
}

}  // namespace GameFramework
