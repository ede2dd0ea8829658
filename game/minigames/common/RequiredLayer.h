#pragma once
// The puzzles draw with their host scene's layers and cannot be played
// without one, so a missing layer ends the game naming it.

#include <string>

namespace GameTools {
class Sprite2D;
}
namespace SceneTools {
class ScenePlayer;
class SceneLayer;
}  // namespace SceneTools

namespace TheGame {
namespace MiniGameCommon {

// The sprite of the layer at `path` from the scene's root; aborts naming
// `game` and the path when the scene lacks it or it shows nothing.
GameTools::Sprite2D* RequireLayerSprite(const SceneTools::ScenePlayer* scene, const std::string& game,
                                        const std::string& path);
// The same through the scene's layer container with an empty base path.
GameTools::Sprite2D* RequireContainerSprite(const SceneTools::ScenePlayer* scene, const std::string& game,
                                            const std::string& path);

}  // namespace MiniGameCommon
}  // namespace TheGame
