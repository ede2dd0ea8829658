#include "engine/core/TimerManager.h"

#include <utility>

namespace Kestrix {

TimerManager::TimerManager(MillisecondClock clock) {
    if (clock) {
        previousClock_ = SetMillisecondClock(std::move(clock));
        ownsClock_ = true;
    }
    mainTimer_ = CreateTimer(0.0f, true);
    lastFrameStamp_ = mainTimer_->lastStamp;
}

TimerManager::~TimerManager() {
    for (Timer* timer : timers_) {
        delete timer;
    }
    timers_.clear();
    mainTimer_ = nullptr;
    if (ownsClock_) {
        SetMillisecondClock(std::move(previousClock_));
    }
}

Timer* TimerManager::CreateTimer(float startSeconds, bool highResolution) {
    Timer* timer = new Timer(startSeconds, highResolution);
    timer->speed = speed_;
    timers_.insert(timer);
    return timer;
}

void TimerManager::DeleteTimer(Timer* timer) {
    auto found = timers_.find(timer);
    if (found == timers_.end()) {
        return;
    }
    timers_.erase(found);
    delete timer;
}

void TimerManager::SetSpeed(float speed) {
    speed_ = speed;
    // Time already elapsed keeps the old speed.
    for (Timer* timer : timers_) {
        timer->Update();
        timer->speed = speed;
    }
}

float TimerManager::GetTime() { return mainTimer_->GetTime(); }

void TimerManager::Update() {
    // Busy-wait: the frame loop has no sleep. The minimum is taken on the
    // clock itself rather than on the scaled main timer, which stands still
    // at speed 0.
    do {
        mainTimer_->Update();
    } while (mainTimer_->lastStamp - lastFrameStamp_ < 1u);
    lastFrameStamp_ = mainTimer_->lastStamp;

    frameTime_ = mainTimer_->seconds - lastFrameTime_;
    ++frameCount_;
    lastFrameTime_ = mainTimer_->seconds;

    fpsAccumulator_ += frameTime_;
    if (fpsAccumulator_ > 1.0f) {
        framesPerSecond = frameCount_;
        frameCount_ = 0;
        fpsAccumulator_ -= 1.0f;
    }
}

}  // namespace Kestrix
