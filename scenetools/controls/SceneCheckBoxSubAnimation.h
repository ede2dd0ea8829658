#pragma once
// A check-box layer's settings: the button's, then the ticked state.

#include "scenetools/controls/SceneButtonSubAnimation.h"

namespace SceneTools {

class SceneCheckBoxSubAnimation : public SceneButtonSubAnimation {
public:
    explicit SceneCheckBoxSubAnimation(const SceneSubAnimationContext& context);

    void Change(GameTools::XMLNode<char>* node, float layerTime, float offset, float delay) override;
};

}  // namespace SceneTools
