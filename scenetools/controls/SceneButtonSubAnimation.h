#pragma once
// A button layer's settings: the other layer whose hover counts as its own.

#include "scenetools/controls/SceneControlSubAnimation.h"

namespace SceneTools {

class SceneButtonSubAnimation : public SceneControlSubAnimation {
public:
    explicit SceneButtonSubAnimation(const SceneSubAnimationContext& context);

    void Change(GameTools::XMLNode<char>* node, float layerTime, float offset, float delay) override;
};

}  // namespace SceneTools
