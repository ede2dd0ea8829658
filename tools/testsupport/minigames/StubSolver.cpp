#include "engine/gui/GUIWindow.h"
#include "questengine/minigames/MiniGameBase.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/layers/SceneLayer.h"
#include "tools/testsupport/minigames/PuzzleSolver.h"

namespace MiniGameTests {

namespace {

// The stub's scenes play the puzzle: a button the close-up's script turns
// into the completion variable, pushed once; a latch takes three pushes.
constexpr int kLatchClicks = 3;
constexpr int kCompletionFrames = 30;
constexpr int kShowFrames = 120;

bool SolveStub(PuzzleInput& input, QuestEngine::MiniGameBase& game) {
    SceneTools::ScenePlayer* scene = game.GetHostScene();
    if (!scene) return false;
    SceneTools::SceneLayer* button = scene->GetLayer("solve");
    int clicks = 1;
    if (!button) {
        button = scene->GetLayer("latch");
        clicks = kLatchClicks;
    }
    Kestrix::GUIWindow* window = button ? button->GetWindow() : nullptr;
    if (!window) return false;
    // A close-up fades in before its buttons take clicks.
    if (!input.FramesUntil(
            [&] { return window->effectiveVisible && window->effectiveEnabled && window->GetEffectiveAlpha() > 0.99f; },
            kShowFrames))
        return false;
    if (Kestrix::GUIWindow* hover = button->GetHoverWindow()) window = hover;
    const Kestrix::Vector2 centre = window->GetAbsolutePosition() + window->GetSize() * 0.5f;
    for (int click = 0; click < clicks && !game.IsCompleted(); ++click) input.Click(centre);
    return input.FramesUntil([&] { return game.IsCompleted(); }, kCompletionFrames);
}

}  // namespace

void AddStubSolver(PuzzleSolverTable& table) { table["script_stub"] = SolveStub; }

}  // namespace MiniGameTests
