#pragma once
// One instruction of an animation: its kind (from the element's tag) and its
// element, which belongs to the scene's tree.

#include "gametools/xml/XMLNode.h"

#include <cstdint>

namespace SceneTools {

class SceneSubAnimationDescription {
public:
    // Aborts through the log on a tag that names no kind.
    explicit SceneSubAnimationDescription(GameTools::XMLNode<char>* node);
    virtual ~SceneSubAnimationDescription() = default;

    int32_t GetType() const { return type; }
    GameTools::XMLNode<char>* GetNode() const { return node; }

private:
    int32_t type;
    GameTools::XMLNode<char>* node;
};

}  // namespace SceneTools
