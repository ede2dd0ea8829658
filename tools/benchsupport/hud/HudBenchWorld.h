#pragma once
// The level's heads-up display over a place of the sample data in the whole
// engine, headless on the OpenGL device: the HUD's and the place's resource
// lists in one keeper, the place's object list, the HUD under the level's
// upper window, and the place's scene started but hidden, so only the HUD
// and what leaves the place for it are drawn. Found objects fly from the
// place to their titles; a frame runs the HUD's widgets and the flights and
// draws through the GUI, the draw lists and the render system.

#include "engine/core/math/Vector2.h"
#include "scenetools/managers/SceneVariableManager.h"
#include "tools/benchsupport/gui/GuiBenchEngine.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace GameTools {
class DataKeeper;
}
namespace Kestrix {
class GUIManager;
class GUIWindow;
}  // namespace Kestrix
namespace QuestEngine {
class GroupManager;
}
namespace SceneTools {
class ScenePlayer;
}
namespace TheGame {
class HiddenObjectFlight;
class UI;
}  // namespace TheGame

namespace HudBench {

class HudBenchWorld {
public:
    static constexpr uint32_t kWidth = BenchSupport::GuiBenchEngine::kWidth;
    static constexpr uint32_t kHeight = BenchSupport::GuiBenchEngine::kHeight;

    // The place of the sample data by name ("jx_parlour"); the engine's
    // device presents at once, without the game's wait for the display.
    explicit HudBenchWorld(const std::string& place);
    ~HudBenchWorld();
    HudBenchWorld(const HudBenchWorld&) = delete;
    HudBenchWorld& operator=(const HudBenchWorld&) = delete;

    // The engine started on the OpenGL device and the HUD made.
    bool IsReady() const { return ready; }
    // The found object of the place on its way to its title; false when the
    // place has no such object.
    bool Fly(const std::string& object);
    // One frame of `step` seconds: the engine's begin-frame, the sprites,
    // the HUD's widgets and the flights, then drawn, presented and waited
    // for.
    void Frame(float step);
    double DrawCalls() const;

    Kestrix::GUIManager& Gui() const { return base.Gui(); }
    TheGame::UI& Hud() const { return *ui; }
    const std::vector<std::unique_ptr<TheGame::HiddenObjectFlight>>& Flights() const { return flights; }

private:
    BenchSupport::GuiBenchEngine base;
    std::unique_ptr<GameTools::DataKeeper> keeper;
    SceneTools::SceneVariableManager variables;
    Kestrix::GUIWindow* upper = nullptr;
    std::unique_ptr<QuestEngine::GroupManager> groups;
    std::unique_ptr<TheGame::UI> ui;
    std::unique_ptr<SceneTools::ScenePlayer> place;
    std::vector<std::unique_ptr<TheGame::HiddenObjectFlight>> flights;
    bool ready = false;
};

}  // namespace HudBench
