/*
 * Turns requests that scripts leave in named variables into points, pop-ups and queued plates.
 * Requests are read through string pointers bound once to the variable manager, and clearing a
 * string marks its request as taken. A bonus counts as soon as it is taken, while a plate counts
 * when it leaves the queue for the HUD scene. At a level's end the unserved requests are taken
 * first, then the queue is saved, and then the waiting plates are settled, because settling works
 * on the saved state.
 */
#include "game/hud/ScoreSteps.h"

#include "engine/core/MessageManager.h"
#include "engine/core/Require.h"
#include "engine/core/StringUtils.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUIWindow.h"
#include "game/hud/PopupItemsManager.h"
#include "game/hud/ScoreManager.h"
#include "game/hud/ScorePopupQueue.h"
#include "game/shell/ProfileScoreState.h"
#include "questengine/ScriptProtocol.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/layers/SceneLayerContainer.h"
#include "scenetools/managers/SceneVariableManager.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace TheGame {

using Kestrix::Vector2;

namespace {

std::string Numbered(const char* prefix, int32_t n, const char* suffix = "") {
    return prefix + std::to_string(n) + suffix;
}

// The request variables of each pop-up slot, named once: the steps read
// every slot every frame.
struct SlotNames {
    std::string layer, position, bonus, bonusId, plate, plateId;
};

// Built on the first call and kept, so the steps do not put the names together again each frame.
// The position in the array is the number in the variable's name: slot 2 gets each prefix followed
// by 2, and its id names end in "2_id".
const std::array<SlotNames, PopupItemsManager::kLayerCount>& Slots() {
    static const std::array<SlotNames, PopupItemsManager::kLayerCount> slots = [] {
        std::array<SlotNames, PopupItemsManager::kLayerCount> named;
        for (int32_t n = 0; n < PopupItemsManager::kLayerCount; ++n) {
            SlotNames& slot = named[size_t(n)];
            slot.layer = Numbered(ScriptNames::kAddBonusLayer, n);
            slot.position = Numbered(ScriptNames::kAddBonusPos, n);
            slot.bonus = Numbered(ScriptNames::kAddBonus, n);
            slot.bonusId = Numbered(ScriptNames::kAddBonus, n, "_id");
            slot.plate = Numbered(ScriptNames::kAddPlateBonus, n);
            slot.plateId = Numbered(ScriptNames::kAddPlateBonus, n, "_id");
        }
        return named;
    }();
    return slots;
}

// Signed, so that a total below zero reads as such.
void WriteTotal(const ScoreRequests& requests, int32_t totalScore) { *requests.total = std::to_string(totalScore); }

// A slot's bonus request, counted once per id and then taken: the points to
// show, or nothing when the slot asks for none or its id counted before.
std::optional<int32_t> TakeBonus(const ScoreRequests::Slot& slot, ScoreManager& scores, int32_t& totalScore) {
    std::string& name = *slot.bonus;
    if (name.empty()) return std::nullopt;
    std::optional<int32_t> shown;
    const std::string& id = *slot.bonusId;
    // An empty id is never inserted below, so a request without an id counts each time it is
    // raised. With an id, a second request gives no points and no pop-up.
    if (scores.awardedBonusIds.count(id) == 0) {
        // Plain bonuses are looked up with GetPlate too, which ends the game for an unknown name;
        // a request whose id already counted never gets that far.
        const ScoreRecord& record = scores.GetPlate(name);
        if (record.countsTowardTotal) totalScore += record.points;
        shown = record.points;
        if (!id.empty()) scores.awardedBonusIds.insert(id);
    }
    // Cleared even when the id was a repeat, or the same request would be read again on the next
    // frame.
    name.clear();
    return shown;
}

// A slot's plate request, queued once per id and then taken.
void TakePlate(const ScoreRequests::Slot& slot, const ScoreManager& scores, ScorePopupQueue& queue) {
    std::string& name = *slot.plate;
    if (name.empty()) return;
    const std::string& id = *slot.plateId;
    // The points are not added here. They reach the total when the plate is handed to the HUD
    // scene or settled at the level's end, so adding them now would count them twice.
    if (queue.awardedPlateIds.count(id) == 0) {
        const ScoreRecord& record = scores.GetPlate(name);
        queue.Push(name, record.icon, record.points, record.countsTowardTotal, id);
    }
    name.clear();
}

// Uses the first layer found with the name. A window at (100, 50) of size 40 by 20 gives (120,
// 70). Without a current scene nothing is found, and the request ends the game just as an unknown
// layer name does.
Vector2 TopCentreOfLayer(const ScoreStepContext& context, const std::string& name) {
    std::vector<SceneTools::SceneLayer*> found;
    if (context.currentScene) context.currentScene->GetLayerContainer()->FindLayersByName(name, found);
    const Kestrix::GUIWindow* window = found.empty() ? nullptr : found.front()->GetWindow();
    if (!window) Kestrix::LogAbort(L"Score popup layer not found:" + Kestrix::ToWide(name));
    const Vector2 at = window->GetAbsolutePosition();
    return Vector2(at.x + window->GetSize().x / 2.0f, at.y + window->GetSize().y);
}

// The context's requests, bound to its variables, or `own` bound to them.
const ScoreRequests& Requests(const ScoreStepContext& context, ScoreRequests& own) {
    ScoreRequests& requests = context.requests ? *context.requests : own;
    // A fresh `own` has a null boundTo and is therefore bound on each call; the context's set is
    // bound again only when the manager differs. The result may refer to `own`, so the caller must
    // keep that alive while using it.
    if (requests.boundTo != context.variables) requests.Bind(*context.variables);
    return requests;
}

}  // namespace

void ScoreRequests::Bind(SceneTools::SceneVariableManager& variables) {
    // The loop below indexes the name table with the request slots' numbers, so the two sizes have
    // to agree.
    static_assert(kSlotCount == PopupItemsManager::kLayerCount, "a request slot for each pop-up layer");
    for (size_t n = 0; n < slots.size(); ++n) {
        const SlotNames& names = Slots()[n];
        Slot& slot = slots[n];
        slot.layer = &variables.GetVarRef(names.layer);
        slot.position = &variables.GetVarRef(names.position);
        slot.bonus = &variables.GetVarRef(names.bonus);
        slot.bonusId = &variables.GetVarRef(names.bonusId);
        slot.plate = &variables.GetVarRef(names.plate);
        slot.plateId = &variables.GetVarRef(names.plateId);
    }
    changeName = &variables.GetVarRef(ScriptNames::kChangeScoreName);
    changePoints = &variables.GetVarRef(ScriptNames::kChangeScorePoints);
    changeType = &variables.GetVarRef(ScriptNames::kChangeScoreType);
    changeIcon = &variables.GetVarRef(ScriptNames::kChangeScoreIcon);
    changeFlag = &variables.GetVarRef(ScriptNames::kChangeScoreFlag);
    plateName = &variables.GetVarRef(ScriptNames::kBonusPlateName);
    total = &variables.GetVarRef("TOTAL_SCORE");
    boundTo = &variables;
}

void UpdateScorePopups(const ScoreStepContext& context) {
    ScoreRequests own;
    const ScoreRequests& requests = Requests(context, own);
    for (const ScoreRequests::Slot& slot : requests.slots) {
        // Nearly every frame no slot asks for anything.
        if (slot.layer->empty() && slot.position->empty() && slot.bonus->empty()) continue;
        // The cursor place is the fallback: a named layer replaces it, and an explicit position
        // replaces both. The displacement applies to the cursor alone: cursor (400, 300) with
        // displacement (10, 20) gives (410, 320), while a requested position of 50 and 60 stays
        // (50, 60).
        Vector2 position = Kestrix::Require<Kestrix::GUIManager>(L"UpdateScorePopups").GetCursorPosition() +
                           context.scores->GetDisplacement();
        std::string& layerName = *slot.layer;
        if (!layerName.empty()) {
            position = TopCentreOfLayer(context, layerName);
            // Layer and position are taken even when the slot has no bonus, so a leftover place
            // cannot move a later pop-up.
            layerName.clear();
        }
        std::string& positionText = *slot.position;
        if (!positionText.empty()) {
            float numbers[2] = {0.0f, 0.0f};
            Kestrix::ParseFloats(positionText, numbers, 2);
            position = Vector2(numbers[0], numbers[1]);
            positionText.clear();
        }
        if (std::optional<int32_t> points = TakeBonus(slot, *context.scores, *context.totalScore))
            context.popups->ShowPopupLayer(*context.hudScene, position, *points);
    }
    WriteTotal(requests, *context.totalScore);
}

void ProcessScore(const ScoreStepContext& context) {
    SceneTools::SceneVariableManager& variables = *context.variables;
    ScoreRequests own;
    const ScoreRequests& requests = Requests(context, own);
    std::string& changeName = *requests.changeName;
    // The change comes before the plates, so a plate requested in the same frame is queued with
    // its new points and icon. Plates already in the queue keep the values they were pushed with.
    if (!changeName.empty()) {
        std::string& points = *requests.changePoints;
        std::string& type = *requests.changeType;
        std::string& icon = *requests.changeIcon;
        std::string& flag = *requests.changeFlag;
        context.scores->AddPlate(ScoreChangeRequest{changeName, points, type, icon, flag});
        for (std::string* field : {&changeName, &points, &type, &icon, &flag}) field->clear();
    }
    for (const ScoreRequests::Slot& slot : requests.slots) TakePlate(slot, *context.scores, *context.queue);
    // A non-empty name means the HUD scene still has a plate to show. When it is empty, the oldest
    // plate is handed over and counted, which can be one queued a moment ago in this same call.
    if (requests.plateName->empty()) {
        if (std::optional<ScorePopup> next = context.queue->TakeNext()) {
            if (next->countsTowardTotal) *context.totalScore += next->points;
            variables.SetVar(ScriptNames::kBonusPlateName, next->name);
            variables.SetVar(ScriptNames::kBonusPlateIcon, next->icon);
            variables.SetVar(ScriptNames::kBonusPlateScore, std::to_string(next->points));
        }
    }
    WriteTotal(requests, *context.totalScore);
}

void SaveScoreState(const ScoreManager& scores, const ScorePopupQueue& queue, ProfileScoreState& state) {
    queue.SaveTo(state);
    state.bookkeepingNames = scores.awardedBonusIds;
}

void RestoreScoreState(ScoreManager& scores, ScorePopupQueue& queue, const ProfileScoreState& state) {
    queue.RestoreFrom(state);
    scores.awardedBonusIds = state.bookkeepingNames;
}

void TakeUnservedRequests(SceneTools::SceneVariableManager& variables, ScoreManager& scores, ScorePopupQueue& queue,
                          int32_t& totalScore) {
    ScoreRequests requests;
    requests.Bind(variables);
    for (const ScoreRequests::Slot& slot : requests.slots) {
        slot.layer->clear();
        slot.position->clear();
        // The returned points are dropped on purpose: the total has already been raised, and no
        // pop-up is shown.
        TakeBonus(slot, scores, totalScore);
        TakePlate(slot, scores, queue);
    }
}

void SettleWaitingPlates(ProfileScoreState& state, int32_t& totalScore) {
    // Waiting plates of 100 and 25 that count and one of 50 that does not add 125. The list is
    // then emptied, so a second call adds nothing; the awarded ids stay, so the plates cannot be
    // earned again.
    for (const ScorePopUp& plate : state.pendingPopUps)
        if (plate.countsTowardTotal) totalScore += plate.points;
    state.pendingPopUps.clear();
}

}  // namespace TheGame
