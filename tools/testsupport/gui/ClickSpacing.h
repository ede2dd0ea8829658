#pragma once
// How a person spaces clicks: the next click on the spot of the last one
// comes after the GUI's double-click time, which would otherwise take it as
// the second press of a double click and swallow it.

#include "engine/core/math/Vector2.h"
#include "engine/gui/GUIManager.h"

#include <cstdint>
#include <optional>
#include <utility>

namespace TestSupport {

class ClickSpacing {
public:
    // `slack` widens "the same spot" for points rounded to window pixels.
    explicit ClickSpacing(float slack = 0.0f) : slack_(slack) {}

    // Whether a click at `at` at the time `nowMs` must wait for more frames.
    bool MustWait(const Kestrix::Vector2& at, uint64_t nowMs) const {
        const uint64_t doubleClickMs = static_cast<uint64_t>(Kestrix::GUIManager::DoubleClickTime * 1000.0f);
        return last_ && Kestrix::Vector2::Length(at - last_->first) <= Kestrix::GUIManager::DoubleClickDistance + slack_ &&
               nowMs - last_->second <= doubleClickMs;
    }
    // The button took a click at `at` at `whenMs`.
    void Clicked(const Kestrix::Vector2& at, uint64_t whenMs) { last_ = std::make_pair(at, whenMs); }

private:
    float slack_;
    std::optional<std::pair<Kestrix::Vector2, uint64_t>> last_;
};

}  // namespace TestSupport
