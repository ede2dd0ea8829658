#pragma once
// The moon token with its four push arrows: the scene's layers, borrowed.
// The moon slides a quarter of a second whatever the distance, fades out
// when it leaves the board and comes back at home.

#include "engine/core/math/Vector2.h"
#include "game/minigames/alchemistritual/WallGrid.h"

#include <array>
#include <cstddef>

namespace GameTools {
class Sprite2D;
}
namespace SceneTools {
class ScenePlayer;
}

namespace TheGame {
namespace AlchemistRitual {

struct MoonArrow {
    GameTools::Sprite2D* arrow = nullptr;
    GameTools::Sprite2D* selection = nullptr;
    GameTools::Sprite2D* glow = nullptr;
    GameTools::Sprite2D* light = nullptr;
};

class Moon {
public:
    static constexpr float kSlideSpeed = 4.0f;
    static constexpr float kFadeRate = 3.0f;
    // Arrows are offered only this near the moon's centre.
    static constexpr float kReach = 128.0f;
    static const Kestrix::Vector2 kHome;

    // Aborts at the first layer the scene lacks: the game cannot be played without it.
    explicit Moon(SceneTools::ScenePlayer& scene);

    // One unblocked frame: the slide, then the fades and the offered arrows.
    void Update(float dt, const Kestrix::Vector2& cursor);
    // The first direction whose selection area is hovered; none (-1) while sliding.
    int32_t PickArrow();
    void StartSlide(const Kestrix::Vector2& target, bool leavesBoard);
    // Ends any slide and stands the moon at `position`.
    void Place(const Kestrix::Vector2& position);

    Kestrix::Vector2 GetPosition() const;
    bool IsSliding() const { return sliding; }
    bool IsFallingBack() const { return fallingBack; }
    GameTools::Sprite2D* GetSprite() const { return moon; }
    const MoonArrow& GetArrow(int32_t direction) const { return arrows[std::size_t(direction)]; }
    void SetCell(const CellSides* sides) { cell = sides; }

private:
    GameTools::Sprite2D* moon = nullptr;
    GameTools::Sprite2D* glow = nullptr;
    std::array<MoonArrow, 4> arrows;
    bool sliding = false;
    Kestrix::Vector2 slideStart;
    Kestrix::Vector2 slideTarget;
    float progress = 0.0f;
    const CellSides* cell = nullptr;
    bool fallingBack = false;
};

}  // namespace AlchemistRitual
}  // namespace TheGame
