#include "game/shell/handlers/GameHandlerGameLogic.h"

#include "questengine/minigames/FrameInput.h"
#include "engine/core/MessageManager.h"
#include "game/shell/GUIGameUI.h"
#include "game/shell/LevelManager.h"
#include "game/shell/Profile.h"
#include "gameframework/ProfileManagerBase.h"
#include "questengine/ScriptProtocol.h"
#include "gametools/DataKeeper.h"
#include "scenetools/managers/SceneVariableManager.h"

namespace TheGame {

using GameFramework::GameLogicBase;

GameHandlerGameLogic::GameHandlerGameLogic(LevelLogicFactory* factory, LevelLogicParts parts,
                                           GameFramework::ProfileManagerBase* profiles,
                                           SceneTools::SceneVariableManager* variables,
                                           std::unique_ptr<GameLogicBase>* gameLogicSlot,
                                           std::unique_ptr<GameTools::DataKeeper>* keeperSlot)
    : factory_(factory),
      parts_(parts),
      profiles_(profiles),
      variables_(variables),
      gameLogicSlot_(gameLogicSlot),
      keeperSlot_(keeperSlot),
      create_(variables->GetVarRef(ScriptNames::kEngineCreateGameLogic)),
      destroy_(variables->GetVarRef(ScriptNames::kEngineDestroyGameLogic)),
      state_(variables->GetVarRef(ScriptNames::kEngineGameLogicState)),
      pauseWindow_(variables->GetVarRef(ScriptNames::kEnginePauseWindowState)) {}

void GameHandlerGameLogic::Process(const QuestEngine::FrameInput& input) {
    ForgetVanishedController();
    if (create_ == "1") {
        create_.clear();
        Create();
    }
    if (created_ && !loaded_ && created_->LoadStep()) {
        running_ = created_;
        state_ = "game";
        paused_ = false;
        loaded_ = true;
        variables_->SetVar(ScriptNames::kEngineIsGameLogicLoaded, "1");
        variables_->SetVar(ScriptNames::kEngineDestroyMainMenu, "1");
    }
    if (destroy_ == "1") {
        destroy_.clear();
        DeleteController();
        // The level's resources go with it, after it; what the menu or the
        // next place shares, they hold themselves.
        keeperSlot_->reset();
        state_ = "loading";
        loaded_ = false;
        if (variables_->GetVarRef(ScriptNames::kEngineIsMainMenu) == "1")
            variables_->SetVar(ScriptNames::kEngineCreateMainMenu, "1");
    }
    if (running_) {
        running_->Update(input);
        ReactToState(input);
    }
}

void GameHandlerGameLogic::Create() {
    // The old level saves itself as it goes, before the new one reads the profile.
    DeleteController();
    if (!factory_) Kestrix::LogAbort(L"(GameHandlerGameLogic::Process): The game has no maker of level controllers");
    auto* profile = CurrentGameProfile(profiles_);
    if (!profile) Kestrix::LogAbort(L"(GameHandlerGameLogic::Process): There is no current profile");
    const GameFramework::LevelLocation location = profile->GetCurrentEdition().location;
    LevelLogicParts parts = parts_;
    parts.level = parts.levels->GetLevel(location);
    const size_t stage = static_cast<size_t>(location.stageIndex);
    parts.stage = stage < parts.levels->stages.size() ? parts.levels->stages[stage].get() : nullptr;
    if (!parts.level || !parts.stage)
        Kestrix::LogAbort(L"(GameHandlerGameLogic::Process): The level file has no level " +
                          std::to_wstring(location.stageIndex + 1) + L"-" + std::to_wstring(location.levelIndex + 1));
    parts.profile = profile;
    parts.levelKeeper = keeperSlot_->get();
    if (parts.gui) {
        parts.bottomWindow = parts.gui->GetMountWindow(MountGameLogicBottom);
        parts.upperWindow = parts.gui->GetMountWindow(MountGameLogicUpper);
    }
    std::unique_ptr<LevelLogicBase> logic = factory_->CreateLevelLogic(parts);
    created_ = logic.get();
    *gameLogicSlot_ = std::move(logic);
    loaded_ = false;
}

bool GameHandlerGameLogic::IsInSlot(const LevelLogicBase* logic) const {
    return logic && gameLogicSlot_->get() == logic;
}

void GameHandlerGameLogic::ForgetVanishedController() {
    if (!created_ || IsInSlot(created_)) return;
    running_ = nullptr;
    created_ = nullptr;
    loaded_ = false;
    state_ = "loading";
}

void GameHandlerGameLogic::DeleteController() {
    // Whatever the slot holds goes, even a level that never finished loading.
    running_ = nullptr;
    created_ = nullptr;
    gameLogicSlot_->reset();
}

void GameHandlerGameLogic::ReactToState(const QuestEngine::FrameInput& input) {
    switch (running_->GetState()) {
        case GameLogicBase::StateFinished:
            variables_->SetVar(ScriptNames::kEngineGameLogicDestroyingState, "start");
            if (running_->IsGameCompleted()) {
                variables_->SetVar("main_menu_window_state", "hide");
                variables_->SetVar("main_menu_credits_window_state", "show");
                variables_->SetVar(ScriptNames::kShowCongratsWindow, running_->GetCongratsWindowName());
                variables_->SetVar(ScriptNames::kEngineIsMainMenu, "1");
            } else {
                variables_->SetVar(ScriptNames::kEngineRecreateGameLogic, "1");
            }
            // It stays in the slot until the scripts destroy or replace it.
            running_ = nullptr;
            break;
        case GameLogicBase::StatePauseRequested:
            if (state_ == "game" && paused_) {
                running_->SetState(GameLogicBase::StateRunning);
                paused_ = false;
            } else if (!paused_) {
                state_ = "pause";
                pauseWindow_ = "instant_show";
                paused_ = true;
            }
            break;
        default:
            if (state_ == "pause") {
                running_->SetState(GameLogicBase::StatePauseRequested);
                paused_ = true;
            } else if (input.KeyPressed("ESCAPE") && !input.KeyDown("LALT") && !input.KeyDown("RALT") && parts_.gui &&
                       parts_.gui->IsMenuButtonIn()) {
                variables_->SetVar(ScriptNames::kGlIsEscapePressed, "1");
            }
            break;
    }
}

}  // namespace TheGame
