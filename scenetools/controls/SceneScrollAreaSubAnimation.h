#pragma once
// A scroll-area layer's settings: its rectangle, its scroll bars (the layers
// "up", "down" and "toddler" below a path) and its content layer.

#include "scenetools/controls/SceneControlSubAnimation.h"

namespace SceneTools {

class SceneScrollAreaSubAnimation : public SceneControlSubAnimation {
public:
    explicit SceneScrollAreaSubAnimation(const SceneSubAnimationContext& context);

    void Change(GameTools::XMLNode<char>* node, float layerTime, float offset, float delay) override;
};

}  // namespace SceneTools
