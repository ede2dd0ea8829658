#include "game/shell/handlers/GameHandlerGameLogicLoading.h"

#include "engine/core/Error.h"
#include "engine/core/FileManager.h"
#include "engine/core/FileTextual.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "game/shell/GameLogicData.h"
#include "game/shell/LevelManager.h"
#include "game/shell/Profile.h"
#include "gameframework/GameLogicBase.h"
#include "gameframework/ProfileManagerBase.h"
#include "scenetools/managers/SceneVariableManager.h"

#include <vector>

namespace TheGame {

GameHandlerGameLogicLoading::GameHandlerGameLogicLoading(LevelManager* levels,
                                                         GameFramework::ProfileManagerBase* profiles,
                                                         std::unique_ptr<GameTools::DataKeeper>* keeperSlot,
                                                         SceneTools::SceneVariableManager* variables,
                                                         std::unique_ptr<GameFramework::GameLogicBase>* gameLogicSlot)
    : levels_(levels),
      profiles_(profiles),
      keeperSlot_(keeperSlot),
      gameLogicSlot_(gameLogicSlot),
      state_(variables->GetVarRef(kStateVariable)) {}

void GameHandlerGameLogicLoading::Process(const QuestEngine::FrameInput&) {
    if (state_ == "can_load") {
        PrepareKeeper();
        state_ = "loading";
    }
    if (state_ == "loading") {
        // The slot, not a kept pointer: the level's end releases the keeper.
        GameTools::DataKeeper* keeper = keeperSlot_->get();
        if (keeper) keeper->LoadStep();
        if (!keeper || keeper->IsLoaded()) state_ = "loaded";
    }
}

void GameHandlerGameLogicLoading::PrepareKeeper() {
    // A level left in the slot draws from the old keeper: it goes (saving
    // itself) before the keeper does. The old keeper goes before the new
    // one is made: its resources must not meet the new ones.
    if (gameLogicSlot_) gameLogicSlot_->reset();
    keeperSlot_->reset();
    *keeperSlot_ = std::make_unique<GameLogicData>();
    GameTools::DataKeeper* keeper = keeperSlot_->get();

    auto* profile = CurrentGameProfile(profiles_);
    if (!profile) Kestrix::LogAbort(L"(GameHandlerGameLogicLoading::Process): There is no current profile");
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
    if (place.rfind("qk_", 0) == 0) {
        profile.currentChapter = QuestEngine::ProfileHOG::BonusChapter;
        profile.bonusUnlocked = true;
    }
    profile.SetCurrentLocation(levels_->FindLevelByPlace(place));
}

}  // namespace TheGame
