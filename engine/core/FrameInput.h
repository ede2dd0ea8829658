#pragma once
// What a frame of play reads of the player and the clock: the time step,
// the cursor in game pixels, the mouse buttons and the keys. The game builds
// it once at the start of its frame from the managers it was made with and
// hands it down to whatever in the frame reads them, so no piece reaches
// for the managers or guesses what their absence means.

#include "engine/core/math/Vector2.h"

#include <string>

namespace Kestrix {

class Controls;
class TimerManager;

struct FrameInput {
    // Seconds since the last frame, as the timers measured it.
    float timeStep = 0.0f;
    Vector2 cursor;
    // The left button held, and pressed in this frame.
    bool leftDown = false;
    bool leftPressed = false;
    bool rightPressed = false;

    // The keys as the controls hold them this frame (by the controls' key
    // names); asking a record no frame was built into stops the game.
    bool KeyDown(const std::string& name) const;
    bool KeyPressed(const std::string& name) const;
    bool AnyKeyDown() const;
    bool AnyKeyPressed() const;
    // A click (pressed and released in place) ended in this frame.
    bool Clicked() const;

    // This frame's input from the given timers and controls, with the
    // cursor where the GUI has it.
    static FrameInput From(TimerManager& timers, Controls& controls, Vector2 cursor);

private:
    Controls& Keys() const;

    Controls* keys = nullptr;
};

}  // namespace Kestrix
