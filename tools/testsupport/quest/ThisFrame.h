#pragma once
// A test's frame input, read from the timers, the GUI and the controls its
// world put in place, as the game reads it once at the start of a frame.

#include "engine/core/Controls.h"
#include "engine/core/Require.h"
#include "engine/core/TimerManager.h"
#include "engine/gui/GUIManager.h"
#include "questengine/minigames/FrameInput.h"

namespace QuestTests {

inline QuestEngine::FrameInput ThisFrame() {
    const wchar_t* caller = L"QuestTests::ThisFrame";
    Kestrix::Controls& controls = Kestrix::Require<Kestrix::Controls>(caller);
    return QuestEngine::FrameInput::From(Kestrix::Require<Kestrix::TimerManager>(caller), controls,
                                         Kestrix::Require<Kestrix::GUIManager>(caller).GetCursorPosition());
}

}  // namespace QuestTests
