#pragma once
// Notices frantic clicking: the given number of wrong clicks within the
// given time, measured on a timer of its own that pauses with the game.

#include <cstdint>
#include <deque>

namespace Kestrix {
struct Timer;
}

namespace QuestEngine {

class DifficultyParametersBase;

class RapidClickManager {
public:
    // Copies the time window and click count; makes its timer at 0 s.
    explicit RapidClickManager(const DifficultyParametersBase& settings);
    virtual ~RapidClickManager();
    RapidClickManager(const RapidClickManager&) = delete;
    RapidClickManager& operator=(const RapidClickManager&) = delete;

    // Notes the time of a wrong click.
    void RegisterClick();
    // Once per frame; sets `detected` for this frame when the newest clicks
    // fall within the time window.
    void Update(bool paused);

    float GetTimeWindow() const { return timeWindow; }
    int32_t GetClickCount() const { return clickCount; }

    // Read and reset by the level controller once it has reacted, and
    // whenever a hidden object is found.
    std::deque<float> clickTimes;
    bool detected = false;

private:
    Kestrix::Timer* timer = nullptr;
    float timeWindow = 0.0f;
    int32_t clickCount = 0;
};

}  // namespace QuestEngine
