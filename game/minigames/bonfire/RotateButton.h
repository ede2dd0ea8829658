#pragma once
// The on-screen rotate button: three looks from the scene (normal, hover,
// pressed), one shown at a time. It does nothing itself; the game reads
// its hover when the player clicks with a piece held.

#include <array>
#include <cstdint>
#include <string>

namespace GameTools {
class Sprite2D;
}
namespace SceneTools {
class ScenePlayer;
}

namespace TheGame {
namespace Bonfire {

class RotateButton {
public:
    // Aborts naming a look the scene lacks.
    RotateButton(const SceneTools::ScenePlayer* scene, const std::string& game);

    // `mouseDown`: MOUSE1 is held.
    void Update(bool mouseDown);
    // The look shown is under the cursor.
    bool IsHovered() const;
    int32_t GetState() const { return state; }
    GameTools::Sprite2D* GetLook(int32_t n) const { return looks[size_t(n)]; }

private:
    std::array<GameTools::Sprite2D*, 3> looks{};
    int32_t state = 0;
};

}  // namespace Bonfire
}  // namespace TheGame
