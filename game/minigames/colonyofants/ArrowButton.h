#pragma once
// One of the four arrows that travel with the ant: three sprites of the
// arrows' texture pack (normal, pressed, hover) in a container window of
// their own, of which the one matching the state is shown.

#include "engine/core/FrameInput.h"
#include "engine/core/math/Vector2.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Kestrix {
class GUIWindow;
}
namespace GameTools {
class Sprite2D;
}

namespace TheGame {
namespace ColonyOfAntsMinigame {

class ArrowButton {
public:
    enum State : int32_t { Normal = 0, Pressed = 1, Hover = 2 };

    // Takes the sprites; the container goes under `parent` at `position`.
    ArrowButton(Kestrix::GUIWindow* parent, std::unique_ptr<GameTools::Sprite2D> normal,
                std::unique_ptr<GameTools::Sprite2D> pressed, std::unique_ptr<GameTools::Sprite2D> hover,
                const Kestrix::Vector2& position, const Kestrix::FrameInput& input);
    ~ArrowButton();
    ArrowButton(const ArrowButton&) = delete;
    ArrowButton& operator=(const ArrowButton&) = delete;

    // The state from the cursor over the normal sprite and MOUSE1; shows its sprite.
    void Update(const Kestrix::FrameInput& input);
    // The cursor on sprite k's rectangle, borders included, moved by the button's position.
    bool IsOver(size_t k, const Kestrix::Vector2& cursor) const;
    void SetPosition(const Kestrix::Vector2& value);
    void Hide();

    int32_t GetState() const { return state; }
    const Kestrix::Vector2& GetPosition() const { return position; }
    Kestrix::GUIWindow* GetContainer() const { return container; }
    GameTools::Sprite2D* GetSprite(size_t k) const { return sprites[k].get(); }

private:
    std::vector<std::unique_ptr<GameTools::Sprite2D>> sprites;
    int32_t state = Normal;
    // Made by the GUI manager, which lists it; deleted through it.
    Kestrix::GUIWindow* container = nullptr;
    Kestrix::Vector2 position;
};

}  // namespace ColonyOfAntsMinigame
}  // namespace TheGame
