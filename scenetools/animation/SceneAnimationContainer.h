#pragma once
// The scene's animations by name, from the "animations" element of the scene
// root.

#include "scenetools/animation/SceneAnimationDescription.h"

#include <map>
#include <memory>
#include <string>

namespace SceneTools {

class SceneAnimationContainer {
public:
    // No "animations" child gives an empty container; a name used twice
    // aborts through the log.
    explicit SceneAnimationContainer(GameTools::XMLNode<char>* sceneRoot);
    virtual ~SceneAnimationContainer() = default;

    // Null for a name it lacks.
    SceneAnimationDescription* FindAnimation(const std::string& name) const;
    size_t GetCount() const { return animations.size(); }

private:
    std::map<std::string, std::unique_ptr<SceneAnimationDescription>> animations;
};

}  // namespace SceneTools
