/*
 * Turns the profile's difficulty settings into the numbers that the level reads. Build first
 * passes each stored mode through PlayableMode, then looks its times up in HintModeTimes or
 * SkipModeTime. Penalty and sparkle switches are copied straight from the settings, and the rest
 * are constants.
 */
#include "game/logic/DifficultyParameters.h"

#include "engine/core/MessageManager.h"
#include "questengine/progress/DifficultySettings.h"

#include <string>

namespace TheGame {

namespace {

constexpr int32_t kNormal = 1;

// Modes 0, 1 and 2 pass through unchanged; 3 or -1 comes back as 1. The flag belongs to the
// caller, so a Build on every frame logs a bad mode once only.
int32_t PlayableMode(int32_t mode, const wchar_t* what, bool& reported) {
    if (mode >= 0 && mode <= 2) return mode;
    if (!reported) {
        Kestrix::LogError(std::wstring(L"Unknown ") + what + L" = " + std::to_wstring(mode) + L", playing it as normal");
        reported = true;
    }
    return kNormal;
}

}  // namespace

HintTimes HintModeTimes(int32_t mode) {
    switch (mode) {
        case 0: return {true, 30.0f, 30.0f, 5.0f};
        case 2: return {false, 0.0f, 0.0f, 0.0f};
        // Mode 1 lands here along with unknown modes, so a direct caller needs no check of its
        // own.
        default: return {true, 60.0f, 60.0f, 5.0f};
    }
}

SkipTime SkipModeTime(int32_t mode) {
    switch (mode) {
        case 0: return {true, 30.0f};
        case 2: return {false, 0.0f};
        default: return {true, 60.0f};
    }
}

void DifficultyParameters::Build(const QuestEngine::DifficultySettings& settings) {
    const HintTimes hint = HintModeTimes(PlayableMode(settings.hintMode, L"HintDifficultyMode", hintModeReported_));
    hintEnabled = hint.enabled;
    hintRechargeTimeHiddenObject = hint.hiddenObjectRechargeTime;
    hintRechargeTimeOther = hint.otherRechargeTime;
    hintValue = hint.value;
    const SkipTime skip = SkipModeTime(PlayableMode(settings.skipMode, L"SkipDifficultyMode", skipModeReported_));
    skipEnabled = skip.enabled;
    skipRechargeTime = skip.rechargeTime;
    rapidClickPenalty = settings.hiddenObjectPenalty;
    rapidClickTime = 1.2f;
    rapidClickCount = 5;
    sceneSparkles = settings.sparklesInScenes;
    sparkleValue1 = 6.0f;
    sparkleValue2 = 9.0f;
    sparkleValue3 = 5.0f;
    hiddenObjectSparkles = settings.sparklesOnHiddenObjects;
}

}  // namespace TheGame
