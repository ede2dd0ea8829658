/*
 * Builds the whole instruction list in the constructor; afterwards the list cannot change, as the
 * class gives only const access to it.
 */
#include "scenetools/animation/SceneAnimationDescription.h"

namespace SceneTools {

SceneAnimationDescription::SceneAnimationDescription(GameTools::XMLNode<char>* node) : name(node->name) {
    subAnimations.reserve(node->children.size());
    for (size_t i = 0; i < node->children.size(); ++i) {
        subAnimations.push_back(std::make_unique<SceneSubAnimationDescription>(node->GetChildAt(i)));
    }
}

}  // namespace SceneTools
