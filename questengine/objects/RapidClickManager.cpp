/*
 * Wrong clicks are queued as timer times, and once a frame Update measures the span of the latest
 * clickCount of them.
 */
#include "questengine/objects/RapidClickManager.h"

#include "engine/core/MessageManager.h"
#include "engine/core/Require.h"
#include "engine/core/TimerManager.h"
#include "questengine/DifficultyParametersBase.h"

#include <algorithm>

namespace QuestEngine {

// A count of at least 1 keeps Update from calling back() and front() on an empty queue.
RapidClickManager::RapidClickManager(const DifficultyParametersBase& settings)
    : timeWindow(settings.GetRapidClickTime()), clickCount(std::max<int32_t>(1, settings.GetRapidClickCount())) {
    timer = Kestrix::Require<Kestrix::TimerManager>(L"RapidClickManager::RapidClickManager").CreateTimer(0.0f, true);
}

RapidClickManager::~RapidClickManager() {
    Kestrix::Require<Kestrix::TimerManager>(L"RapidClickManager::~RapidClickManager").DeleteTimer(timer);
}

void RapidClickManager::RegisterClick() { clickTimes.push_back(timer->GetTime()); }

void RapidClickManager::Update(bool paused) {
    timer->SetPaused(paused);
    detected = false;
    if (paused) return;
    // Several clicks in one frame must not lift the queue past the count,
    // where an exact comparison would never fire again.
    const size_t count = static_cast<size_t>(clickCount);
    if (clickTimes.size() < count) return;
    while (clickTimes.size() > count) clickTimes.pop_front();
    // With a count of 3 and a window of 2 s, clicks at 1.0, 1.8 and 2.5 span 1.5 s and are
    // detected.
    detected = clickTimes.back() - clickTimes.front() <= timeWindow;
    // Leaves one click too few, so the next detection needs a new click.
    clickTimes.pop_front();
}

}  // namespace QuestEngine
