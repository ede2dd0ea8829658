#pragma once
// The plain window settings every layer has: enabled, position and cursor.

#include "scenetools/controls/SceneControlSubAnimation.h"

namespace SceneTools {

class SceneWindowSubAnimation : public SceneControlSubAnimation {
public:
    explicit SceneWindowSubAnimation(const SceneSubAnimationContext& context);

    void Change(GameTools::XMLNode<char>* node, float layerTime, float offset, float delay) override;
};

}  // namespace SceneTools
