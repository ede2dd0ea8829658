#pragma once
// Fades the layer's alpha between two values over a duration, once or over
// and over.

#include "scenetools/animation/SceneSubAnimation.h"
#include "scenetools/kinds/SceneFadeSubAnimationState.h"

namespace SceneTools {

// Its saved data are its own fields (SceneFadeData).
class SceneFadeSubAnimation : public SceneSubAnimation, private SceneFadeData {
public:
    explicit SceneFadeSubAnimation(const SceneSubAnimationContext& context);

    void Update(float layerTime) override;
    // Stopped or paused, its step writes nothing.
    bool AtRest() const override;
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
    bool paused = false;
};

}  // namespace SceneTools
