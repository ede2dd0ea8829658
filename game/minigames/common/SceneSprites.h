#pragma once
// What the puzzles do with the sprites of their scenes' layers: fade them
// through the alpha the scene restores and shows, show or hide them and ask
// whether the pointer is over them.

namespace GameTools {
class Sprite2D;
}

namespace TheGame {
namespace MiniGameCommon {

// The window's own alpha: what the scene restores and shows.
float WindowAlpha(const GameTools::Sprite2D* sprite);
// Clamped to 0..1; returns the new alpha.
float AddWindowAlpha(GameTools::Sprite2D* sprite, float delta);
void Show(GameTools::Sprite2D* sprite, bool visible);
bool IsShown(const GameTools::Sprite2D* sprite);
// The pointer is over the sprite's window (the GUI's hover test this frame).
bool IsHovered(const GameTools::Sprite2D* sprite);

}  // namespace MiniGameCommon
}  // namespace TheGame
