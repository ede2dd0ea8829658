#pragma once
// What a frame of play reads of the player and the clock: the time step,
// the cursor in game pixels and the mouse buttons. Read once at the start
// of a game's frame and handed to whatever in it reads them, so no piece
// reaches for the managers or guesses what their absence means.

#include "engine/core/math/Vector2.h"

namespace QuestEngine {

struct FrameInput {
    // Seconds since the last frame, as the timers measured it.
    float timeStep = 0.0f;
    Kestrix::Vector2 cursor;
    // The left button held, and pressed in this frame.
    bool leftDown = false;
    bool leftPressed = false;
    bool rightPressed = false;

    // This frame's input from the timers, the GUI and the controls; a
    // missing one is an abort naming the caller.
    static FrameInput Read(const wchar_t* caller);
};

}  // namespace QuestEngine
