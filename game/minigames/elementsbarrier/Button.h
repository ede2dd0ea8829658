#pragma once
// One of the barrier's five buttons (the four amulets and the whirligig):
// three scene layers, the button itself with its hover area, its hover
// highlight and its pressed look, borrowed from the game's scene.

#include <string>

namespace GameTools {
class Sprite2D;
}
namespace SceneTools {
class ScenePlayer;
}

namespace TheGame {
namespace ElementsBarrier {

class Button {
public:
    // Takes name + "_n", "_s" and "_u"; aborts naming the first layer the
    // scene lacks, in the words of `game`.
    void Attach(SceneTools::ScenePlayer& scene, const std::string& name, const std::string& game, int blockSlot);
    // The highlight follows the hover, the pressed look a held button over it.
    void Update(float dt, bool mouseHeld);
    // The scene has faded the button in far enough to be played.
    bool IsShown() const;
    bool IsHovered() const;

    int GetBlock() const { return block; }
    GameTools::Sprite2D* GetNormal() const { return normal; }
    GameTools::Sprite2D* GetSelected() const { return selected; }
    GameTools::Sprite2D* GetPressed() const { return pressed; }

private:
    GameTools::Sprite2D* normal = nullptr;
    GameTools::Sprite2D* selected = nullptr;
    GameTools::Sprite2D* pressed = nullptr;
    int block = 0;
};


}  // namespace ElementsBarrier
}  // namespace TheGame
