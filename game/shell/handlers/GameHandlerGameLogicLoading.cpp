/*
 * Runs a three-step handshake with the loading scripts through one shared variable:
 * kLoadingCanLoad starts the work, kLoadingBusy stays while the session loads, and kLoadingDone
 * reports the end. Process tests the states in that order, so the frame that prepares the keeper
 * also runs the first loading step. PrepareKeeper replaces the keeper, settles the profile's
 * location and only then asks the level manager which lists that location needs.
 */
#include "game/shell/handlers/GameHandlerGameLogicLoading.h"

#include "engine/core/Error.h"
#include "engine/core/FileManager.h"
#include "engine/core/FileTextual.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "game/shell/GameLogicData.h"
#include "game/shell/LevelManager.h"
#include "game/shell/Profile.h"
#include "gameframework/LevelSession.h"
#include "gameframework/ProfileManagerBase.h"
#include "scenetools/managers/SceneVariableManager.h"

#include <memory>
#include <vector>

namespace TheGame {

GameHandlerGameLogicLoading::GameHandlerGameLogicLoading(LevelManager* levels,
                                                         GameFramework::ProfileManagerBase* profiles,
                                                         GameFramework::LevelSession& session,
                                                         SceneTools::SceneVariableManager* variables)
    : levels_(levels),
      profiles_(profiles),
      session_(session),
      state_(variables->GetVarRef(kStateVariable)) {}

GameTools::DataKeeper* GameHandlerGameLogicLoading::GetKeeper() const { return session_.GetKeeper(); }

void GameHandlerGameLogicLoading::Process(const Kestrix::FrameInput&) {
    if (state_ == ScriptNames::kLoadingCanLoad) {
        PrepareKeeper();
        state_ = ScriptNames::kLoadingBusy;
    }
    // The level's destruction may take the keeper meanwhile: that ends the loading too.
    if (state_ == ScriptNames::kLoadingBusy && session_.AdvanceResources()) state_ = ScriptNames::kLoadingDone;
}

void GameHandlerGameLogicLoading::PrepareKeeper() {
    // A level left in the session draws from the old keeper: both go (the
    // level saving itself) before the new keeper is made.
    GameTools::DataKeeper* keeper = &session_.StartResources([] { return std::make_unique<GameLogicData>(); });

    auto* profile = CurrentGameProfile(profiles_);
    if (!profile) Kestrix::LogAbort(L"(GameHandlerGameLogicLoading::Process): There is no current profile");
    // The start place has to be applied before the edition's location is read below, or the lists
    // of the previous location would be queued. The flag is cleared even when no place was
    // applied, so the next load skips this step.
    if (profile->firstStart) {
        ApplyStartLocation(*profile);
        profile->firstStart = false;
    }

    std::vector<std::string> lists;
    levels_->GetLevelResources(profile->GetCurrentEdition().location, lists);
    for (const std::string& list : lists) keeper->LoadResources(list, false);
}

void GameHandlerGameLogicLoading::ApplyStartLocation(Profile& profile) {
    Kestrix::FileManager* files = Kestrix::FileManager::Get();
    // Outside the main chapter, or without the file, the profile keeps the location it already
    // has.
    if (profile.currentChapter != QuestEngine::ProfileHOG::MainChapter || !files ||
        !files->Exists(kStartLocationFile))
        return;
    std::string place;
    try {
        files->OpenTextRead(kStartLocationFile)->ReadAll(place);
    } catch (const Kestrix::FileError& error) {
        Kestrix::LogAbort(error.GetMessage());
    }
    // Editors leave a final line break; it is no part of the place's name.
    Kestrix::TrimLeft(place);
    Kestrix::TrimRight(place);
    if (place.empty()) return;
    // Searching backwards from position 0 tests the prefix only: "qk_hall" switches to the bonus
    // chapter, "old_qk_hall" does not. The prefix stays in the name that is looked up.
    if (place.rfind("qk_", 0) == 0) {
        profile.currentChapter = QuestEngine::ProfileHOG::BonusChapter;
        profile.bonusUnlocked = true;
    }
    profile.SetCurrentLocation(levels_->FindLevelByPlace(place));
}

}  // namespace TheGame
