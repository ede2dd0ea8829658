#pragma once
// One drawn segment of the platform switcher's route: a strip 16 units
// thick from start to end in the board window's coordinates, its texture
// repeating every 16 units along it, added onto what lies below.

#include "engine/core/math/Vector2.h"
#include "gametools/Sprite2D.h"

#include <memory>

namespace Kestrix {
class GUIWindow;
class Shader;
}  // namespace Kestrix

namespace TheGame {
namespace PlatformSwitcher {

class RouteLine {
public:
    static constexpr float kThickness = 16.0f;

    RouteLine(Kestrix::GUIWindow* parent, Kestrix::Shader* shader);
    ~RouteLine();
    RouteLine(const RouteLine&) = delete;
    RouteLine& operator=(const RouteLine&) = delete;

    // After every change of start or end: the strip's placement, its
    // material's additive blending and repeat, and its texture run.
    void Update();

    Kestrix::Vector2 start{0.0f, 0.0f};
    Kestrix::Vector2 end{0.0f, 0.0f};
    Kestrix::GUIWindow* parent = nullptr;
    std::unique_ptr<GameTools::Sprite2D> sprite;
};

}  // namespace PlatformSwitcher
}  // namespace TheGame
