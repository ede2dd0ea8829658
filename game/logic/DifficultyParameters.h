#pragma once
// The numbers the level's hint and skip buttons, rapid-click detection,
// glints and sparkles take from the profile's difficulty, rebuilt every
// frame so that a change in the menus holds from the next frame on.

#include "questengine/DifficultyParametersBase.h"

#include <cstdint>

namespace QuestEngine {
struct DifficultySettings;
}

namespace TheGame {

struct HintTimes {
    bool enabled;
    // After a hint in a hidden-object scene (or its mahjong), after any other.
    float hiddenObjectRechargeTime;
    float otherRechargeTime;
    float value;
};

struct SkipTime {
    bool enabled;
    float rechargeTime;
};

// Modes 0 quick, 1 normal, 2 inactive; any other mode gets normal's values.
HintTimes HintModeTimes(int32_t mode);
SkipTime SkipModeTime(int32_t mode);

class DifficultyParameters : public QuestEngine::DifficultyParametersBase {
public:
    // Every field from the settings. A hint or skip mode outside 0..2 (a
    // damaged profile, or a menu text the menus did not know) is played as
    // normal; the error is logged once for each of the two in the life of
    // this object, which is the level's.
    void Build(const QuestEngine::DifficultySettings& settings);

    float GetRapidClickTime() const override { return rapidClickTime; }
    int32_t GetRapidClickCount() const override { return rapidClickCount; }

    bool hintEnabled = false;
    float hintRechargeTimeHiddenObject = 0.0f;
    float hintRechargeTimeOther = 0.0f;
    float hintValue = 0.0f;
    bool skipEnabled = false;
    float skipRechargeTime = 0.0f;
    bool rapidClickPenalty = false;
    float rapidClickTime = 1.2f;
    int32_t rapidClickCount = 5;
    bool sceneSparkles = false;
    float sparkleValue1 = 6.0f;
    float sparkleValue2 = 9.0f;
    float sparkleValue3 = 5.0f;
    bool hiddenObjectSparkles = false;

private:
    bool hintModeReported_ = false;
    bool skipModeReported_ = false;
};

}  // namespace TheGame
