#pragma once
// A rune painted on the floor as two pictures over two dots; it is complete
// while a chain of ribs of its colour joins those dots.

#include <cstdint>

namespace GameTools {
class Sprite2D;
}

namespace TheGame {
namespace RunesOnTheFloorMinigame {

struct Rune {
    int32_t pictureA = 0;
    int32_t dotA = 0;
    int32_t pictureB = 0;
    int32_t dotB = 0;
    int32_t colour = 0;
    // The scene's layers: the chalk lying on the floor, the areas over the
    // two pictures, the pictures and their glows.
    GameTools::Sprite2D* chalk = nullptr;
    GameTools::Sprite2D* selectionA = nullptr;
    GameTools::Sprite2D* selectionB = nullptr;
    GameTools::Sprite2D* pictures[2] = {nullptr, nullptr};
    GameTools::Sprite2D* glows[2] = {nullptr, nullptr};
    bool done = false;
};

}  // namespace RunesOnTheFloorMinigame
}  // namespace TheGame
