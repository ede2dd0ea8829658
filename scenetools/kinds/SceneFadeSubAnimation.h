#pragma once
// Fades the layer's alpha between two values over a duration, once or over
// and over.

#include "scenetools/animation/SceneSubAnimation.h"

namespace SceneTools {

class SceneFadeSubAnimation : public SceneSubAnimation {
public:
    explicit SceneFadeSubAnimation(const SceneSubAnimationContext& context);

    void Update(float layerTime) override;
    void SetPaused(bool paused) override;
    void Change(GameTools::XMLNode<char>* node, float layerTime, float offset, float delay) override;
    SceneSubAnimationState* CreateState(int32_t typeId) override;
    void SaveState(SceneSubAnimationState& state) override;
    void LoadState(const SceneSubAnimationState& state) override;

    float GetDuration() const { return duration; }
    float GetAlphaFrom() const { return alphaFrom; }
    float GetAlphaTo() const { return alphaTo; }
    bool IsLooping() const { return loop; }
    float GetStartTime() const { return startTime; }

private:
    float duration = 0.0f;
    float alphaFrom = 1.0f;
    float alphaTo = 1.0f;
    bool loop = false;
    bool paused = false;
    float startTime = 0.0f;
};

}  // namespace SceneTools
