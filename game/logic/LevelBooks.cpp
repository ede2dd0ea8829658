/*
 * The three books are owned here from Load until SaveScenes, and in between they are opened,
 * closed and updated by the frame. The questions about what is open and the button handlers accept
 * missing books, so they can be called at any time. Update does not, and belongs strictly between
 * those two calls.
 */
#include "game/logic/LevelBooks.h"

#include "game/logic/GameLogicVariableManager.h"
#include "game/logic/ProfileSceneStore.h"
#include "game/shell/Profile.h"
#include "questengine/locations/Diary.h"
#include "questengine/locations/TravelMap.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/layers/SceneLayerContainer.h"

namespace TheGame {

LevelBooks::LevelBooks() = default;
LevelBooks::~LevelBooks() = default;

void LevelBooks::Load(std::unique_ptr<QuestEngine::Diary> diary, std::unique_ptr<QuestEngine::Diary> artefactBook,
                      std::unique_ptr<QuestEngine::TravelMap> map) {
    diary_ = std::move(diary);
    artefactBook_ = std::move(artefactBook);
    travelMap_ = std::move(map);
}

bool LevelBooks::IsDiaryOpen() const { return diary_ && diary_->IsOpen(); }

bool LevelBooks::IsArtefactBookOpen() const { return artefactBook_ && artefactBook_->IsOpen(); }

bool LevelBooks::IsMapOpen() const { return travelMap_ && travelMap_->IsOpen(); }

bool LevelBooks::GetOpenCursorName(std::string& name) const {
    if (IsDiaryOpen()) {
        name = diary_->GetScene().GetCursorName();
    } else if (IsArtefactBookOpen()) {
        name = artefactBook_->GetCursorName();
    } else if (IsMapOpen()) {
        name = travelMap_->GetScene().GetCursorName();
    } else {
        // The caller's name is left as it was, so a default put there beforehand survives.
        return false;
    }
    return true;
}

void LevelBooks::AnswerDiaryButton(bool pushed, bool overHud) {
    if (!diary_) return;
    // One call either opens or closes, so the push that opens the diary is not read again as a
    // push to close it.
    if (!diary_->IsOpen()) {
        if (pushed) diary_->Open();
    } else if ((diary_->IsCloseRequested() && !overHud) || pushed || IsMapOpen()) {
        diary_->Close();
    }
}

bool LevelBooks::CloseDiaryAtClickBeside() {
    // The open test comes first because it also covers a missing diary, whose scene could not be
    // asked.
    if (!IsDiaryOpen() || diary_->GetScene().GetLayerContainer()->IsAnyHovered()) return false;
    diary_->Close();
    return true;
}

void LevelBooks::AnswerArtefactButton(bool pushed, GameLogicVariableManager& requests) {
    if (!artefactBook_) return;
    if (!artefactBook_->IsOpen()) {
        if (pushed || requests.IsSet(VarUiOpenArtefact)) {
            requests.ClearSlot(VarUiOpenArtefact);
            artefactBook_->Open();
        }
    } else if (artefactBook_->IsCloseRequested() || pushed) {
        artefactBook_->Close();
    }
    // This runs on every call, whether the book is open or closed, so the lock follows the
    // variable's present value and lifts as soon as the scripts empty it.
    artefactBook_->GetScene().GetLayerContainer()->SetAcceptsInput(!requests.IsSet(VarLockArtefactScene));
}

void LevelBooks::Update(bool paused, const Kestrix::FrameInput& input) {
    diary_->Update(paused, input);
    artefactBook_->Update(paused, input);
    travelMap_->Update(paused, input);
}

void LevelBooks::SaveScenes(Profile& profile) {
    // The loop goes over pointers to the members because a unique_ptr cannot be copied into the
    // list, and the reset below has to empty the member itself.
    for (std::unique_ptr<QuestEngine::Diary>* book : {&diary_, &artefactBook_}) {
        if (!*book) continue;
        ProfileSceneStore store(profile);
        (*book)->SaveState(store);
        book->reset();
    }
    if (travelMap_) {
        profile.SaveSceneState(&travelMap_->GetScene(), "_map");
        travelMap_.reset();
    }
}

}  // namespace TheGame
