#pragma once
// What every sub-animation is built from: the scene's services and the layer
// it animates. The layer container fills one per layer while the scene loads.

#include "gametools/xml/XMLNode.h"

namespace GameTools {
class DataKeeper;
class Sprite2D;
}  // namespace GameTools

namespace GUITools {
class GUITextTool;
}

namespace SceneTools {

class SceneLayer;
class SceneLayerContainer;
class SceneVariableManager;

struct SceneSubAnimationContext {
    SceneLayerContainer* layerContainer = nullptr;
    GUITools::GUITextTool* textTool = nullptr;
    GameTools::DataKeeper* dataKeeper = nullptr;
    SceneVariableManager* variableManager = nullptr;
    SceneLayer* layer = nullptr;
    // The layer's picture and its element, so that the animation framework
    // needs nothing else of the layer: the sprite's control kind picks the
    // control kind, and the element is the first instruction of the window
    // and control kinds.
    GameTools::Sprite2D* sprite = nullptr;
    GameTools::XMLNode<char>* element = nullptr;
};

}  // namespace SceneTools
