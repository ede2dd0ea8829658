#pragma once

// The game is laid out on one screen of 1024 x 768 game pixels; the window
// shows that screen scaled, and the cursor is read back in the same pixels.

#include "engine/core/math/Vector2.h"

namespace GameFramework {

constexpr float kScreenWidth = 1024.0f;
constexpr float kScreenHeight = 768.0f;

inline Kestrix::Vector2 ScreenSize() { return Kestrix::Vector2(kScreenWidth, kScreenHeight); }

inline bool IsOnScreen(const Kestrix::Vector2& at) {
    return at.x >= 0.0f && at.x <= kScreenWidth && at.y >= 0.0f && at.y <= kScreenHeight;
}

}  // namespace GameFramework
