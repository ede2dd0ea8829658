/*
 * Carries the scripts' requests to the level session and the level's state back to the scripts. In
 * each frame Process notices a level that others ended, serves a create request, moves the loading
 * on, serves a destroy request and at last updates the running controller and answers its state.
 * The session owns the controller; made_ only records that the level in it came from this handler,
 * and it guards each use of the session as a source of a running level.
 */
#include "game/shell/handlers/GameHandlerGameLogic.h"

#include "engine/core/FrameInput.h"
#include "engine/core/MessageManager.h"
#include "engine/graphics/images/SpareImageArrays.h"
#include "game/shell/GUIGameUI.h"
#include "game/shell/LevelManager.h"
#include "game/shell/Profile.h"
#include "gameframework/LevelSession.h"
#include "gameframework/ProfileManagerBase.h"
#include "questengine/ScriptProtocol.h"
#include "scenetools/managers/SceneVariableManager.h"

namespace TheGame {

using GameFramework::GameLogicBase;
using GameFramework::LevelSession;

GameHandlerGameLogic::GameHandlerGameLogic(LevelLogicFactory* factory, LevelLogicParts parts,
                                           GameFramework::ProfileManagerBase* profiles,
                                           SceneTools::SceneVariableManager* variables, LevelSession& session)
    : factory_(factory),
      parts_(parts),
      profiles_(profiles),
      variables_(variables),
      session_(session),
      create_(variables->GetVarRef(ScriptNames::kEngineCreateGameLogic)),
      destroy_(variables->GetVarRef(ScriptNames::kEngineDestroyGameLogic)),
      state_(variables->GetVarRef(ScriptNames::kEngineGameLogicState)),
      pauseWindow_(variables->GetVarRef(ScriptNames::kEnginePauseWindowState)) {}

// Without the check of made_, a level that something else put into the session would be run here.
GameLogicBase* GameHandlerGameLogic::GetRunning() const { return made_ ? session_.GetRunning() : nullptr; }

bool GameHandlerGameLogic::IsLoaded() const { return made_ && session_.IsLevelLoaded(); }

void GameHandlerGameLogic::Process(const Kestrix::FrameInput& input) {
    // Comes first, so that the steps below do not rely on a made_ that is out of date.
    NoticeEndedElsewhere();
    if (create_ == "1") {
        // Cleared before the call, so a request set again while the level is being made is not
        // lost.
        create_.clear();
        Create();
    }
    // The menu is asked to go only now, when loading has ended, and not at the create request.
    if (made_ && session_.AdvanceLevel()) {
        state_ = ScriptNames::kLevelInGame;
        paused_ = false;
        variables_->SetVar(ScriptNames::kEngineIsGameLogicLoaded, "1");
        variables_->SetVar(ScriptNames::kEngineDestroyMainMenu, "1");
    }
    // Stands after the create step: with both requests set in one frame, the level just made is
    // ended again.
    if (destroy_ == "1") {
        destroy_.clear();
        // Whatever the session holds goes, even a level that never finished
        // loading; the level's resources go with it, after it. What the menu
        // or the next place shares, they hold themselves. The pixel arrays
        // its pictures lent on are given back too.
        session_.End();
        Kestrix::ReleaseSpareImageArrays();
        made_ = false;
        state_ = ScriptNames::kLevelGone;
        // The menu comes back only if the scripts or a completed game marked it as the next place.
        if (variables_->GetVarRef(ScriptNames::kEngineIsMainMenu) == "1")
            variables_->SetVar(ScriptNames::kEngineCreateMainMenu, "1");
    }
    // Fetched after the steps above, so an ended controller is not updated. The state is read
    // after the update and thus answered in the same frame.
    if (GameLogicBase* running = GetRunning()) {
        running->Update(input);
        ReactToState(*running, input);
    }
}

void GameHandlerGameLogic::Create() {
    // The old level saves itself as it goes, before the new one reads the profile.
    session_.EndLevel();
    made_ = false;
    if (!factory_) Kestrix::LogAbort(L"(GameHandlerGameLogic::Process): The game has no maker of level controllers");
    auto* profile = CurrentGameProfile(profiles_);
    if (!profile) Kestrix::LogAbort(L"(GameHandlerGameLogic::Process): There is no current profile");
    const GameFramework::LevelLocation location = profile->GetCurrentEdition().location;
    // Filled in on a copy, so parts_ keeps only what all levels share.
    LevelLogicParts parts = parts_;
    parts.level = parts.levels->GetLevel(location);
    // A negative index becomes a huge number in this cast and fails the bounds check like one past
    // the end.
    const size_t stage = static_cast<size_t>(location.stageIndex);
    parts.stage = stage < parts.levels->stages.size() ? parts.levels->stages[stage].get() : nullptr;
    // Indexes count from 0 but are reported from 1: stage 0, level 4 appears as 1-5.
    if (!parts.level || !parts.stage)
        Kestrix::LogAbort(L"(GameHandlerGameLogic::Process): The level file has no level " +
                          std::to_wstring(location.stageIndex + 1) + L"-" + std::to_wstring(location.levelIndex + 1));
    parts.profile = profile;
    parts.levelKeeper = session_.GetKeeper();
    if (parts.gui) {
        parts.bottomWindow = parts.gui->GetMountWindow(MountGameLogicBottom);
        parts.upperWindow = parts.gui->GetMountWindow(MountGameLogicUpper);
    }
    session_.StartLevel(factory_->CreateLevelLogic(parts));
    // Taken from the session and not assumed, so it is true only if a level is really held there.
    made_ = session_.HasLevel();
}

void GameHandlerGameLogic::NoticeEndedElsewhere() {
    if (!made_ || session_.HasLevel()) return;
    made_ = false;
    state_ = ScriptNames::kLevelGone;
}

void GameHandlerGameLogic::ReactToState(GameLogicBase& running, const Kestrix::FrameInput& input) {
    switch (running.GetState()) {
        case GameLogicBase::StateFinished:
            variables_->SetVar(ScriptNames::kEngineGameLogicDestroyingState, ScriptNames::kDestroyingStart);
            // After the last level the menu opens on its credits, and the main menu mark set here
            // makes the later destroy request bring the menu back. Otherwise the scripts are asked
            // to make the controller anew.
            if (running.IsGameCompleted()) {
                variables_->SetVar("main_menu_window_state", "hide");
                variables_->SetVar("main_menu_credits_window_state", "show");
                variables_->SetVar(ScriptNames::kShowCongratsWindow, running.GetCongratsWindowName());
                variables_->SetVar(ScriptNames::kEngineIsMainMenu, "1");
            } else {
                variables_->SetVar(ScriptNames::kEngineRecreateGameLogic, "1");
            }
            // It stays in the session until the scripts destroy or replace it.
            session_.MarkEnded();
            break;
        case GameLogicBase::StatePauseRequested:
            // Once paused, nothing happens until the scripts set the state back to in-game, which
            // lets the controller run again. The other branch is the first frame of a pause the
            // controller asked for: it informs the scripts and shows the pause window.
            if (state_ == ScriptNames::kLevelInGame && paused_) {
                running.SetState(GameLogicBase::StateRunning);
                paused_ = false;
            } else if (!paused_) {
                state_ = ScriptNames::kLevelInPause;
                pauseWindow_ = ScriptNames::kPauseWindowInstantShow;
                paused_ = true;
            }
            break;
        default:
            // The scripts can pause too, by setting the state. With paused_ set here, the next
            // frame waits for their resume and does not open the pause window.
            if (state_ == ScriptNames::kLevelInPause) {
                running.SetState(GameLogicBase::StatePauseRequested);
                paused_ = true;
            } else if (input.KeyPressed("ESCAPE") && !input.KeyDown("LALT") && !input.KeyDown("RALT") && parts_.gui &&
                       parts_.gui->IsMenuButtonIn()) {
                // Escape with an Alt key held is left alone, since Windows uses Alt+Escape to
                // switch windows.
                variables_->SetVar(ScriptNames::kGlIsEscapePressed, "1");
            }
            break;
    }
}

}  // namespace TheGame
