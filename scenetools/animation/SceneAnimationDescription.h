#pragma once
// A named animation: its element's tag and one instruction per child element,
// in document order.

#include "scenetools/animation/SceneSubAnimationDescription.h"

#include <memory>
#include <string>
#include <vector>

namespace SceneTools {

class SceneAnimationDescription {
public:
    explicit SceneAnimationDescription(GameTools::XMLNode<char>* node);
    virtual ~SceneAnimationDescription() = default;

    const std::string& GetName() const { return name; }
    const std::vector<std::unique_ptr<SceneSubAnimationDescription>>& GetSubAnimations() const {
        return subAnimations;
    }

private:
    std::string name;
    std::vector<std::unique_ptr<SceneSubAnimationDescription>> subAnimations;
};

}  // namespace SceneTools
