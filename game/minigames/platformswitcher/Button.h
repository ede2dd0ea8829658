#pragma once
// A button of the platform switcher's board: a normal, a hover and a
// pressed picture; on the route it shows its pressed picture as its base,
// with the normal one fading in above it while the button is held.

#include "engine/core/math/Vector2.h"
#include "gametools/Sprite2D.h"

#include <memory>
#include <string>

namespace Kestrix {
class GUIWindow;
}

namespace GameTools {
class DataKeeper;
}

namespace TheGame {
namespace PlatformSwitcher {

class Button {
public:
    Button() = default;
    virtual ~Button();
    Button(const Button&) = delete;
    Button& operator=(const Button&) = delete;

    // The three pictures of `base` + "_n", "_s" and "_p" under `parent`.
    void Create(const std::string& base, Kestrix::GUIWindow* parent, const Kestrix::Vector2& position,
                const Kestrix::Vector2& size, const GameTools::DataKeeper& keeper);
    // Normal and pressed pictures exchange roles and depths.
    void Toggle();
    // Hover and pressed fades, 5 a second, toward the pointer's hover and
    // the held button.
    void UpdateHover(float dt, bool mouseDown);
    // The texture of the picture now in the normal role.
    std::string GetTextureName() const;
    bool IsUnderPointer() const;

    bool IsValid() const { return valid; }
    bool IsOnRoute() const { return onRoute; }
    GameTools::Sprite2D* GetNormal() const { return normal.get(); }
    GameTools::Sprite2D* GetHover() const { return hover.get(); }
    GameTools::Sprite2D* GetPressed() const { return pressed.get(); }
    // Normal picture shown, hover and pressed hidden.
    void ShowPlain();

protected:
    std::unique_ptr<GameTools::Sprite2D> normal;
    std::unique_ptr<GameTools::Sprite2D> hover;
    std::unique_ptr<GameTools::Sprite2D> pressed;
    bool valid = false;
    bool onRoute = false;
};

}  // namespace PlatformSwitcher
}  // namespace TheGame
