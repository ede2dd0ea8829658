#pragma once
// Input by key name: held and pressed flags of the 111 key and button names,
// clicks of the primary button, the cursor in window pixels through the bars
// of a full-screen picture of another aspect, the system cursor's
// visibility, Alt+Enter and the latch that shuts all input off for a while.
// Controls_DI8 feeds it from the devices.

#include "engine/core/GlobalPointerHolder.h"
#include "engine/core/math/Vector2.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Kestrix {

class Controls : public GlobalPointerHolder<Controls> {
public:
    Controls();
    virtual ~Controls();
    Controls(const Controls&) = delete;
    Controls& operator=(const Controls&) = delete;

    // Once per frame, after the platform applied the frame's changes.
    virtual void Update();
    // Once per frame, after presenting.
    virtual void EndFrame();
    // The press under way no longer ends in a click.
    virtual void ResetClick();
    virtual bool WasClicked();
    virtual Vector2 GetClickStart();

    // Names are matched in any letter case; unknown names give false.
    bool IsDown(const std::string& name);
    bool IsPressed(const std::string& name);
    bool IsAnyDown();
    bool IsAnyPressed();
    // The cursor in window pixels, y downwards.
    Vector2 GetCursorPos();
    void SetCursorPos(const Vector2& position);
    // Every key and button released (the window lost the focus).
    void ReleaseAll();

    // The 111 names, in table order.
    static const std::vector<std::string>& KeyNames();

    // Drives the system cursor's display counter towards cursorVisible.
    void ApplyCursorVisibility();

    bool cursorVisible = true;
    std::map<std::string, bool> held;
    std::map<std::string, bool> pressed;
    // The key name of each mouse-button index.
    std::vector<std::string> buttonNames;
    bool latched = false;
    float latchTimer = 0.0f;
    // Alt+Enter chords among this frame's key changes, in the order they
    // came: Enter went down while an Alt key was held, or an Alt key while
    // Enter was. Counted as the changes are applied, so a chord whose Alt is
    // let go in the frame its Enter goes down, or an Enter pressed again
    // while Alt stays held under the latch, still switches the mode.
    uint32_t altEnterChords = 0;
    bool clicked = false;
    bool tracking = false;
    Vector2 clickStart;
};

}  // namespace Kestrix
