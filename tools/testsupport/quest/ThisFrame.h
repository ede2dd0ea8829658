#pragma once
// The quest engine's tests read their frame as every layer's tests do.

#include "tools/testsupport/engine/ThisFrame.h"

namespace QuestTests {

using TestSupport::ThisFrame;

}  // namespace QuestTests
