#pragma once
// A scene's events (or a level group's shared ones) in creation order, found
// by name without regard to case.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace SceneTools {

class SceneEvent;
class SceneLayer;

class SceneEventManager {
public:
    SceneEventManager();
    virtual ~SceneEventManager();
    SceneEventManager(const SceneEventManager&) = delete;
    SceneEventManager& operator=(const SceneEventManager&) = delete;

    // A new event under the lower-cased name; a name already present aborts.
    SceneEvent* CreateEvent(const std::string& name);
    void AddEvent(std::unique_ptr<SceneEvent> event);
    // Null when there is none.
    SceneEvent* FindEvent(const std::string& name) const;
    // The event, created when missing.
    SceneEvent* GetOrCreateEvent(const std::string& name);

    // Drops every subscription of these layers from every event.
    void Unsubscribe(const std::set<const SceneLayer*>& layers);

    const std::vector<std::unique_ptr<SceneEvent>>& GetEvents() const { return events; }

private:
    std::vector<std::unique_ptr<SceneEvent>> events;
    std::map<std::string, SceneEvent*> byName;
};

}  // namespace SceneTools
