/*
 * Copies the time step, cursor and mouse state once, while key questions go through a kept pointer
 * to the controls and are answered when asked.
 */
#include "engine/core/FrameInput.h"

#include "engine/core/Controls.h"
#include "engine/core/MessageManager.h"
#include "engine/core/TimerManager.h"

namespace Kestrix {

FrameInput FrameInput::From(TimerManager& timers, Controls& controls, Vector2 cursor) {
    FrameInput input;
    input.timeStep = timers.GetFrameTime();
    input.cursor = cursor;
    input.leftDown = controls.IsDown("MOUSE1");
    input.leftPressed = controls.IsPressed("MOUSE1");
    input.rightPressed = controls.IsPressed("MOUSE2");
    // The record only borrows the controls, so they must outlive it and its copies.
    input.keys = &controls;
    return input;
}

Controls& FrameInput::Keys() const {
    // LogAbort never returns, so a default-built record's null pointer is not dereferenced below.
    if (!keys) LogAbort(L"(FrameInput): The keys were asked of a frame input built from no controls");
    return *keys;
}

bool FrameInput::KeyDown(const std::string& name) const { return Keys().IsDown(name); }
bool FrameInput::KeyPressed(const std::string& name) const { return Keys().IsPressed(name); }
bool FrameInput::AnyKeyDown() const { return Keys().IsAnyDown(); }
bool FrameInput::AnyKeyPressed() const { return Keys().IsAnyPressed(); }
bool FrameInput::Clicked() const { return Keys().WasClicked(); }

}  // namespace Kestrix
