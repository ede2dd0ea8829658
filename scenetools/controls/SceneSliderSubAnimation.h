#pragma once
// A slider layer's settings: its thumb and navigation buttons (other layers
// by path), the thumb's end positions, and the ticks.

#include "scenetools/controls/SceneControlSubAnimation.h"

namespace SceneTools {

class SceneSliderSubAnimation : public SceneControlSubAnimation {
public:
    explicit SceneSliderSubAnimation(const SceneSubAnimationContext& context);

    void Change(GameTools::XMLNode<char>* node, float layerTime, float offset, float delay) override;
};

}  // namespace SceneTools
