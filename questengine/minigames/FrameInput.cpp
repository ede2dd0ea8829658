/*
 * Gathers one frame's time step, cursor position and mouse buttons from the engine's managers. The
 * result is returned by value, so it is a snapshot that later changes in the managers do not
 * reach.
 */
#include "questengine/minigames/FrameInput.h"

#include "engine/core/Controls.h"
#include "engine/core/Require.h"
#include "engine/core/TimerManager.h"
#include "engine/gui/GUIManager.h"

namespace QuestEngine {

FrameInput FrameInput::Read(const wchar_t* caller) {
    Kestrix::Controls& controls = Kestrix::Require<Kestrix::Controls>(caller);
    FrameInput input;
    input.timeStep = Kestrix::Require<Kestrix::TimerManager>(caller).GetFrameTime();
    input.cursor = Kestrix::Require<Kestrix::GUIManager>(caller).GetCursorPosition();
    input.leftDown = controls.IsDown("MOUSE1");
    input.leftPressed = controls.IsPressed("MOUSE1");
    input.rightPressed = controls.IsPressed("MOUSE2");
    return input;
}

}  // namespace QuestEngine
