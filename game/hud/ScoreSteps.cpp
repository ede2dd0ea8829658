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
        std::string& layerName = variables.GetVarRef(Numbered(ScriptNames::kAddBonusLayer, n));
        if (!layerName.empty()) {
            position = TopCentreOfLayer(context, layerName);
            layerName.clear();
        }
        std::string& positionText = variables.GetVarRef(Numbered(ScriptNames::kAddBonusPos, n));
        if (!positionText.empty()) {
            float numbers[2] = {0.0f, 0.0f};
            Kestrix::ParseFloats(positionText, numbers, 2);
            position = Vector2(numbers[0], numbers[1]);
            positionText.clear();
        }
        std::string& name = variables.GetVarRef(Numbered(ScriptNames::kAddBonus, n));
        if (name.empty()) continue;
        const std::string& id = variables.GetVarRef(Numbered(ScriptNames::kAddBonus, n, "_id"));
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
    std::string& changeName = variables.GetVarRef(ScriptNames::kChangeScoreName);
    if (!changeName.empty()) {
        std::string& points = variables.GetVarRef(ScriptNames::kChangeScorePoints);
        std::string& type = variables.GetVarRef(ScriptNames::kChangeScoreType);
        std::string& icon = variables.GetVarRef(ScriptNames::kChangeScoreIcon);
        std::string& flag = variables.GetVarRef(ScriptNames::kChangeScoreFlag);
        context.scores->AddPlate(ScoreChangeRequest{changeName, points, type, icon, flag});
        for (std::string* field : {&changeName, &points, &type, &icon, &flag}) field->clear();
    }
    for (int32_t n = 0; n < PopupItemsManager::kLayerCount; ++n) {
        std::string& name = variables.GetVarRef(Numbered(ScriptNames::kAddPlateBonus, n));
        if (name.empty()) continue;
        const std::string& id = variables.GetVarRef(Numbered(ScriptNames::kAddPlateBonus, n, "_id"));
        if (context.queue->awardedPlateIds.count(id) == 0) {
            const ScoreRecord& record = context.scores->GetPlate(name);
            context.queue->Push(name, record.icon, record.points, record.countsTowardTotal, id);
        }
        name.clear();
    }
    if (variables.GetVarRef(ScriptNames::kBonusPlateName).empty()) {
        if (std::optional<ScorePopup> next = context.queue->TakeNext()) {
            if (next->countsTowardTotal) *context.totalScore += next->points;
            variables.SetVar(ScriptNames::kBonusPlateName, next->name);
            variables.SetVar(ScriptNames::kBonusPlateIcon, next->icon);
            variables.SetVar(ScriptNames::kBonusPlateScore, std::to_string(next->points));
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
