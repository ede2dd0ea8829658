#pragma once
// The red crosses that mark wrong clicks in a hidden-object scene; each
// fades from opaque to gone in one second of game time.

#include "engine/core/FrameInput.h"
#include "engine/core/math/Vector2.h"

#include <memory>
#include <vector>

namespace Kestrix {
class GUIWindow;
}

namespace GameTools {
class DataKeeper;
class Sprite2D;
}  // namespace GameTools

namespace QuestEngine {

struct WrongClickCrosses {
    static constexpr const char* kShader = "gameplay/main/ui/ho/wrong_click_cross";

    WrongClickCrosses(Kestrix::GUIWindow* parentWindow, GameTools::DataKeeper* keeper);
    ~WrongClickCrosses();
    WrongClickCrosses(const WrongClickCrosses&) = delete;
    WrongClickCrosses& operator=(const WrongClickCrosses&) = delete;

    // A cross centred on the click, drawn under the parent window.
    void Add(const Kestrix::Vector2& point);
    // Once per frame: fades every cross by the frame time and removes the
    // ones that are gone.
    void Update(const Kestrix::FrameInput& input);

    Kestrix::GUIWindow* parentWindow = nullptr;
    GameTools::DataKeeper* keeper = nullptr;
    std::vector<std::unique_ptr<GameTools::Sprite2D>> crosses;
};

}  // namespace QuestEngine
