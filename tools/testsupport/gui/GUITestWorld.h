#pragma once
// The managers the GUI stands on, published for one test: the graphics
// managers on either device (engine/graphics' test world), a window without a
// native one, the input state, a stepped clock and the GUI manager over a
// 64 x 48 design area. The cursor and the left button are set by the test.

#include "engine/core/Controls.h"
#include "engine/core/TimerManager.h"
#include "engine/core/Window.h"
#include "engine/graphics/ShaderManager.h"
#include "tools/testsupport/engine/ModelTestWorld.h"
#include "engine/gui/GUIManager.h"
#include "tools/testsupport/ScopedGlobal.h"

#include <memory>
#include <optional>

namespace GUITests {

using namespace Kestrix;

// A window of a chosen mode and desktop, without a native window.
class FakeWindow : public Window {
public:
    FakeWindow(int32_t w, int32_t h) : Window(L"test", 4.0f / 3.0f, true, 0, 0, w, h, false, false) {
        desktop[0] = w;
        desktop[1] = h;
    }
    void SetCursor(uint32_t) override {}
    const int32_t* GetDesktopSize() override { return desktop; }
    bool HasFocus() override { return focus; }

    int32_t desktop[2];
    bool focus = true;
};

class GUIWorld {
public:
    static constexpr uint32_t Width = 64;
    static constexpr uint32_t Height = 48;

    explicit GUIWorld(ModelTests::Device device = ModelTests::Device::Recording)
        : graphics(device, Width, Height, true),
          window(int32_t(Width), int32_t(Height)),
          timers([this](bool) { return nowMs; }),
          windowGlobal(&window),
          timerGlobal(&timers),
          controlsGlobal(&controls) {
        gui = std::make_unique<GUIManager>();
        guiGlobal.emplace(gui.get());
        // One design unit per pixel of the mode.
        gui->SetDesignSize(float(Width), float(Height));
    }

    ~GUIWorld() {
        guiGlobal.reset();
        gui.reset();
    }

    // The cursor at a point of GUI space (whole units), and the left button.
    void Cursor(float x, float y, bool down = false, bool pressed = false) {
        controls.SetCursorPos(Vector2(x, float(Height) - 1.0f - y));
        controls.held["MOUSE1"] = down;
        controls.pressed["MOUSE1"] = pressed;
    }

    // One GUI frame of the given length.
    void Frame(float seconds = 0.016f) {
        timers.SetFrameTime(seconds);
        gui->Update();
    }

    // Frames in the game's order: materials, the GUI's preparation, the
    // draw. Twice, since a material frame chosen in one preparation shows
    // from the next material update (and the first frame only clears).
    void Draw() {
        for (int i = 0; i < 2; ++i) {
            if (graphics.shaders) graphics.shaders->Update();
            gui->PrepareRender();
            graphics.Frame();
        }
    }

    ModelTests::World graphics;
    FakeWindow window;
    uint32_t nowMs = 1000;
    TimerManager timers;
    Controls controls;
    TestSupport::ScopedGlobal<Window> windowGlobal;
    TestSupport::ScopedGlobal<TimerManager> timerGlobal;
    TestSupport::ScopedGlobal<Controls> controlsGlobal;
    std::unique_ptr<GUIManager> gui;
    std::optional<TestSupport::ScopedGlobal<GUIManager>> guiGlobal;
};

}  // namespace GUITests
