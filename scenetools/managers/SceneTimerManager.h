#pragma once
// The named timers of one scene. Scripts create and poll them; the scene
// player advances them while the scene plays and purges the elapsed ones at
// the end of its frame, so a timer reads as elapsed in exactly one frame.

#include "scenetools/managers/SceneTimer.h"

#include <map>
#include <memory>
#include <string>

namespace SceneTools {

class SceneTimerManagerState;

class SceneTimerManager {
public:
    SceneTimerManager() = default;
    virtual ~SceneTimerManager() = default;
    SceneTimerManager(const SceneTimerManager&) = delete;
    SceneTimerManager& operator=(const SceneTimerManager&) = delete;

    // Replaces a timer of the same name, so a running one starts over.
    void CreateTimer(const std::string& name, float minimum, float maximum);
    // Adds the engine timer's frame time to every timer.
    void Advance();
    void PurgeElapsed();
    // False for a name without a timer.
    bool IsTimerElapsed(const std::string& name) const;
    // Null for a name without a timer.
    const SceneTimer* FindTimer(const std::string& name) const;

    // One record {name, elapsed, duration} per timer, in name order.
    void SaveState(SceneTimerManagerState& state) const;
    // Replaces every timer by the saved ones.
    void LoadState(const SceneTimerManagerState& state);

    const std::map<std::string, std::unique_ptr<SceneTimer>>& GetTimers() const { return timers; }

private:
    std::map<std::string, std::unique_ptr<SceneTimer>> timers;
};

}  // namespace SceneTools
