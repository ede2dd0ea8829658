#pragma once
// Plays frames of the layer's material, or steps it to a frame, optionally
// giving the layer a registry material first.

#include "scenetools/kinds/SceneFrameSubAnimation.h"

namespace SceneTools {

class SceneShaderSubAnimation : public SceneFrameSubAnimation {
public:
    explicit SceneShaderSubAnimation(const SceneSubAnimationContext& context);

    void Update(float layerTime) override;
    void Change(GameTools::XMLNode<char>* node, float layerTime, float offset, float delay) override;
    SceneSubAnimationState* CreateState(int32_t typeId) override;

    Kestrix::AnimationControl* GetControl() const override;

protected:
    void RestoreResource() override;
};

}  // namespace SceneTools
