#pragma once
// Times the loading of the game-wide resources: checkpoints on a
// high-resolution timer and the one log line that lists them.

#include <string>
#include <vector>

namespace Kestrix {
struct Timer;
class TimerManager;
}  // namespace Kestrix

namespace GameFramework {

class LoadTimes {
public:
    // Starts a timer of the game's timer manager, which must outlive this.
    explicit LoadTimes(Kestrix::TimerManager& timers);
    ~LoadTimes();
    LoadTimes(const LoadTimes&) = delete;
    LoadTimes& operator=(const LoadTimes&) = delete;

    void Checkpoint();
    // "Loading resources times: " + the time of the first checkpoint and the
    // time between each later one and the one before (seconds, four
    // decimals, separated by blanks) + "; total: " + the time of the last
    // (six decimals).
    std::wstring Text() const;
    // The text as a plain message of the log.
    void Log() const;

private:
    Kestrix::TimerManager& timers_;
    Kestrix::Timer* timer_ = nullptr;
    std::vector<float> checkpoints_;
};

}  // namespace GameFramework
