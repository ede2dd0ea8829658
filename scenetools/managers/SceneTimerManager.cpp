#include "scenetools/managers/SceneTimerManager.h"

#include "engine/core/Require.h"
#include "engine/core/TimerManager.h"
#include "scenetools/managers/SceneTimerManagerState.h"

namespace SceneTools {

void SceneTimerManager::CreateTimer(const std::string& name, float minimum, float maximum) {
    auto timer = std::make_unique<SceneTimer>();
    timer->SetDuration(minimum, maximum);
    timers[name] = std::move(timer);
}

void SceneTimerManager::Advance() {
    const float frameTime = Kestrix::Require<Kestrix::TimerManager>(L"SceneTimerManager::Advance").GetFrameTime();
    for (auto& timer : timers) timer.second->Advance(frameTime);
}

void SceneTimerManager::PurgeElapsed() {
    for (auto it = timers.begin(); it != timers.end();) {
        if (it->second->IsElapsed()) {
            it = timers.erase(it);
        } else {
            ++it;
        }
    }
}

bool SceneTimerManager::IsTimerElapsed(const std::string& name) const {
    const SceneTimer* timer = FindTimer(name);
    return timer && timer->IsElapsed();
}

const SceneTimer* SceneTimerManager::FindTimer(const std::string& name) const {
    const auto found = timers.find(name);
    return found == timers.end() ? nullptr : found->second.get();
}

void SceneTimerManager::SaveState(SceneTimerManagerState& state) const {
    state.timers.clear();
    state.timers.reserve(timers.size());
    for (const auto& timer : timers) {
        auto saved = std::make_unique<SceneTimerState>();
        saved->name = timer.first;
        saved->elapsed = timer.second->elapsed;
        saved->duration = timer.second->duration;
        state.timers.push_back(std::move(saved));
    }
}

void SceneTimerManager::LoadState(const SceneTimerManagerState& state) {
    timers.clear();
    for (const auto& saved : state.timers) {
        if (!saved) continue;
        auto timer = std::make_unique<SceneTimer>();
        timer->elapsed = saved->elapsed;
        timer->duration = saved->duration;
        timers[saved->name] = std::move(timer);
    }
}

}  // namespace SceneTools
