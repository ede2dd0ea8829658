#pragma once
// The hint's pointing arrows: one sprite per direction, one arrow on screen
// at a time, fading in, held until three seconds after it was shown and
// fading out.

#include "engine/core/math/Vector2.h"

#include <array>
#include <memory>
#include <string>

namespace Kestrix {
class GUIWindow;
}

namespace GameTools {
class DataKeeper;
class Sprite2D;
}  // namespace GameTools

namespace TheGame {

class HintArrowsManager {
public:
    static constexpr size_t kArrowCount = 9;

    HintArrowsManager(GameTools::DataKeeper* keeper, Kestrix::GUIWindow* parent);
    virtual ~HintArrowsManager();
    HintArrowsManager(const HintArrowsManager&) = delete;
    HintArrowsManager& operator=(const HintArrowsManager&) = delete;

    // The arrow of that kind centred on the point; null while another arrow
    // is still on screen, or for a kind without an arrow.
    GameTools::Sprite2D* ShowArrow(const std::string& kind, const Kestrix::Vector2& point);
    void Update(float frameTime);

    // The sprite a kind selects, or null.
    GameTools::Sprite2D* FindArrow(const std::string& kind) const;
    GameTools::Sprite2D* GetCurrent() const { return current; }
    bool IsShowing() const { return showing; }
    float GetTimer() const { return timer; }

private:
    Kestrix::GUIWindow* parent = nullptr;
    std::array<std::unique_ptr<GameTools::Sprite2D>, kArrowCount> arrows;
    GameTools::Sprite2D* current = nullptr;
    float timer = 0.0f;
    bool showing = false;
};

}  // namespace TheGame
