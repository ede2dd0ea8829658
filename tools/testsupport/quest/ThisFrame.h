#pragma once
// A test's frame input, read from the timers, the GUI and the controls its
// world put in place, as the game reads it once at the start of a frame.

#include "questengine/minigames/FrameInput.h"

namespace QuestTests {

inline QuestEngine::FrameInput ThisFrame() { return QuestEngine::FrameInput::Read(L"QuestTests::ThisFrame"); }

}  // namespace QuestTests
