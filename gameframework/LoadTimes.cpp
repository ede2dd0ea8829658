/*
 * Records timer readings at checkpoints and formats the gaps between them as one log line; the
 * timer is borrowed from the manager and handed back on destruction.
 */
#include "gameframework/LoadTimes.h"

#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/core/Timer.h"
#include "engine/core/TimerManager.h"

namespace GameFramework {

LoadTimes::LoadTimes(Kestrix::TimerManager& timers) : timers_(timers), timer_(timers.CreateTimer(0.0f, true)) {}

LoadTimes::~LoadTimes() { timers_.DeleteTimer(timer_); }

void LoadTimes::Checkpoint() { checkpoints_.push_back(timer_->GetTime()); }

// Readings are cumulative: 0.5 and 1.25 list as 0.5 and 0.75, with total 1.25. Without checkpoints
// the total is 0.
std::wstring LoadTimes::Text() const {
    std::wstring text = L"Loading resources times: ";
    float previous = 0.0f;
    for (size_t i = 0; i < checkpoints_.size(); ++i) {
        if (i) text += L" ";
        text += Kestrix::FloatToWString(checkpoints_[i] - previous, 4);
        previous = checkpoints_[i];
    }
    return text + L"; total: " + Kestrix::FloatToWString(previous, 6);
}

void LoadTimes::Log() const { Kestrix::LogMessageText(Text(), Kestrix::MessagePlain); }

}  // namespace GameFramework
