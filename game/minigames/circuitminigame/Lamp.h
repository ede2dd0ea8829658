#pragma once
// A lamp between two neighbouring junctions: the picture, always shown and
// also the click area, and its light, whose alpha fades with the lit flag.

#include "engine/core/math/Vector2.h"

#include <cstdint>
#include <memory>

namespace GameTools {
class Sprite2D;
}
namespace Kestrix {
class Shader;
}

namespace TheGame {
namespace CircuitMinigame {

class Cell;
struct Junction;

class Lamp {
public:
    static constexpr float kFadeSpeed = 5.0f;

    Lamp();
    ~Lamp();
    Lamp(const Lamp&) = delete;
    Lamp& operator=(const Lamp&) = delete;

    // The lamp under `parent` (the top level when null) and its unlit light over it.
    void CreateSprites(Kestrix::Shader* lampShader, Kestrix::Shader* lightShader, const Kestrix::Vector2& position,
                       const Kestrix::Vector2& size, GameTools::Sprite2D* parent);
    // The cells beside the lamp count it in or out.
    void SetLit(bool on);
    void UpdateFade(float dt);
    // Inside the lamp's narrow hit area, bounds excluded.
    bool IsUnderCursor(const Kestrix::Vector2& cursor) const;
    // The end that is not `end`.
    Junction* OtherEnd(const Junction* end) const { return end == a ? b : a; }

    bool lit = false;
    Junction* a = nullptr;
    Junction* b = nullptr;
    Cell* cellA = nullptr;
    Cell* cellB = nullptr;
    // The lamp's place in the level's stored solution, 0 when none.
    int32_t order = 0;
    std::unique_ptr<GameTools::Sprite2D> sprite;
    std::unique_ptr<GameTools::Sprite2D> light;
};

}  // namespace CircuitMinigame
}  // namespace TheGame
