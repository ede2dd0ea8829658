#pragma once
// One registered mini-game of the level: what to make and where it shows.

#include <string>

namespace GameTools {
template <typename T>
class XMLNode;
}

namespace SceneTools {
class ScenePlayer;
class SceneLayer;
}  // namespace SceneTools

namespace QuestEngine {

struct MiniGameConfig {
    std::string name;
    std::string type;
    // The game opens while this layer is shown and closes when it is hidden.
    SceneTools::SceneLayer* hostLayer = nullptr;
    SceneTools::SceneLayer* clickAreaLayer = nullptr;
    SceneTools::ScenePlayer* hostScene = nullptr;
    GameTools::XMLNode<char>* node = nullptr;
};

}  // namespace QuestEngine
