#pragma once
// A test's frame input, read from the timers, the GUI and the controls its
// world put in place, as the game reads it once at the start of a frame.

#include "engine/core/Controls.h"
#include "engine/core/FrameInput.h"
#include "engine/core/Require.h"
#include "engine/core/TimerManager.h"
#include "engine/gui/GUIManager.h"

namespace TestSupport {

inline Kestrix::FrameInput ThisFrame() {
    const wchar_t* caller = L"TestSupport::ThisFrame";
    Kestrix::Controls& controls = Kestrix::Require<Kestrix::Controls>(caller);
    return Kestrix::FrameInput::From(Kestrix::Require<Kestrix::TimerManager>(caller), controls,
                                     Kestrix::Require<Kestrix::GUIManager>(caller).GetCursorPosition());
}

}  // namespace TestSupport
