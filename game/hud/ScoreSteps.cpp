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
#include "scenetools/ScenePlayer.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/layers/SceneLayerContainer.h"
#include "scenetools/managers/SceneVariableManager.h"

#include <string>
#include <vector>

namespace TheGame {

using Kestrix::Vector2;

namespace {

std::string Numbered(const char* prefix, int32_t n, const char* suffix = "") {
    return prefix + std::to_string(n) + suffix;
}

// Signed, so that a total below zero reads as such.
void WriteTotal(const ScoreStepContext& context) {
    context.variables->SetVar("TOTAL_SCORE", std::to_string(*context.totalScore));
}

Vector2 TopCentreOfLayer(const ScoreStepContext& context, const std::string& name) {
    std::vector<SceneTools::SceneLayer*> found;
    if (context.currentScene) context.currentScene->GetLayerContainer()->FindLayersByName(name, found);
    const Kestrix::GUIWindow* window = found.empty() ? nullptr : found.front()->GetWindow();
    if (!window) Kestrix::LogAbort(L"Score popup layer not found:" + Kestrix::ToWide(name));
    const Vector2 at = window->GetAbsolutePosition();
    return Vector2(at.x + window->GetSize().x / 2.0f, at.y + window->GetSize().y);
}

}  // namespace

void UpdateScorePopups(const ScoreStepContext& context) {
    SceneTools::SceneVariableManager& variables = *context.variables;
    for (int32_t n = 0; n < PopupItemsManager::kLayerCount; ++n) {
        Vector2 position = Kestrix::Require<Kestrix::GUIManager>(L"UpdateScorePopups").GetCursorPosition() +
                           context.scores->GetDisplacement();
        std::string& layerName = variables.GetVarRef(Numbered("_add_bonus_layer_", n));
        if (!layerName.empty()) {
            position = TopCentreOfLayer(context, layerName);
            layerName.clear();
        }
        std::string& positionText = variables.GetVarRef(Numbered("_add_bonus_pos_", n));
        if (!positionText.empty()) {
            float numbers[2] = {0.0f, 0.0f};
            Kestrix::ParseFloats(positionText, numbers, 2);
            position = Vector2(numbers[0], numbers[1]);
            positionText.clear();
        }
        std::string& name = variables.GetVarRef(Numbered("_add_bonus_", n));
        if (name.empty()) continue;
        const std::string& id = variables.GetVarRef(Numbered("_add_bonus_", n, "_id"));
        if (context.scores->awardedBonusIds.count(id) == 0) {
            const ScoreRecord& record = context.scores->GetPlate(name);
            if (record.countsTowardTotal) *context.totalScore += record.points;
            context.popups->ShowPopupLayer(*context.hudScene, position, record.points);
            if (!id.empty()) context.scores->awardedBonusIds.insert(id);
        }
        name.clear();
    }
    WriteTotal(context);
}

void ProcessScore(const ScoreStepContext& context) {
    SceneTools::SceneVariableManager& variables = *context.variables;
    std::string& changeName = variables.GetVarRef("_change_score_name");
    if (!changeName.empty()) {
        std::string& points = variables.GetVarRef("_change_score_points");
        std::string& type = variables.GetVarRef("_change_score_type");
        std::string& icon = variables.GetVarRef("_change_score_icon");
        std::string& flag = variables.GetVarRef("_change_score_flag");
        context.scores->AddPlate(ScoreChangeRequest{changeName, points, type, icon, flag});
        for (std::string* field : {&changeName, &points, &type, &icon, &flag}) field->clear();
    }
    for (int32_t n = 0; n < PopupItemsManager::kLayerCount; ++n) {
        std::string& name = variables.GetVarRef(Numbered("_add_plate_bonus_", n));
        if (name.empty()) continue;
        const std::string& id = variables.GetVarRef(Numbered("_add_plate_bonus_", n, "_id"));
        if (context.queue->awardedPlateIds.count(id) == 0) {
            const ScoreRecord& record = context.scores->GetPlate(name);
            context.queue->Push(name, record.icon, record.points, record.countsTowardTotal, id);
        }
        name.clear();
    }
    if (variables.GetVarRef("_bonus_plate_name").empty()) {
        if (std::optional<ScorePopup> next = context.queue->TakeNext()) {
            if (next->countsTowardTotal) *context.totalScore += next->points;
            variables.SetVar("_bonus_plate_name", next->name);
            variables.SetVar("_bonus_plate_icon", next->icon);
            variables.SetVar("_bonus_plate_score", std::to_string(next->points));
        }
    }
    WriteTotal(context);
}

void SaveScoreState(const ScoreManager& scores, const ScorePopupQueue& queue, ProfileScoreState& state) {
    queue.SaveTo(state);
    state.bookkeepingNames = scores.awardedBonusIds;
}

void RestoreScoreState(ScoreManager& scores, ScorePopupQueue& queue, const ProfileScoreState& state) {
    queue.RestoreFrom(state);
    scores.awardedBonusIds = state.bookkeepingNames;
}

}  // namespace TheGame
