#pragma once
// Timers of the sound layer come from the timer manager; without one (tools
// and tests that run no engine) the sound keeps a timer of its own.

#include "engine/core/Timer.h"
#include "engine/core/TimerManager.h"

namespace Kestrix {

// A timer at 0 seconds, paused.
inline Timer* CreatePausedSoundTimer(bool* owned) {
    TimerManager* timers = TimerManager::Get();
    Timer* timer = timers ? timers->CreateTimer(0.0f, false) : new Timer(0.0f, false);
    *owned = timers == nullptr;
    timer->SetTime(0.0f);
    timer->SetPaused(true);
    return timer;
}

inline void DeleteSoundTimer(Timer* timer, bool owned) {
    if (!timer) return;
    if (owned) {
        delete timer;
    } else if (TimerManager* timers = TimerManager::Get()) {
        timers->DeleteTimer(timer);
    }
}

}  // namespace Kestrix
