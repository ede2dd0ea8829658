/*
 * Owns events in creation order and finds them through a map of plain pointers to the same
 * objects. New events go through AddEvent, which keeps list and map in step.
 */
#include "scenetools/layers/SceneEventManager.h"

#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "scenetools/layers/SceneEvent.h"

namespace SceneTools {

SceneEventManager::SceneEventManager() = default;
// Defined here because destroying the owned events needs the full SceneEvent type.
SceneEventManager::~SceneEventManager() = default;

SceneEvent* SceneEventManager::CreateEvent(const std::string& name) {
    auto event = std::make_unique<SceneEvent>(name);
    SceneEvent* created = event.get();
    AddEvent(std::move(event));
    return created;
}

void SceneEventManager::AddEvent(std::unique_ptr<SceneEvent> event) {
    if (byName.count(event->GetName()))
        Kestrix::LogAbort(L"Duplicate event name error! Event with name '" + Kestrix::ToWide(event->GetName()) +
                          L"is already exist in scene!");
    // Entered before the move below, which leaves the parameter null. The pointer stays valid when
    // the vector grows, as the event itself does not move.
    byName[event->GetName()] = event.get();
    events.push_back(std::move(event));
}

SceneEvent* SceneEventManager::FindEvent(const std::string& name) const {
    // Events store their names lower-cased, so "Start" must be looked up as "start".
    const auto found = byName.find(Kestrix::ToLowerCopy(name));
    return found == byName.end() ? nullptr : found->second;
}

SceneEvent* SceneEventManager::GetOrCreateEvent(const std::string& name) {
    if (SceneEvent* event = FindEvent(name)) return event;
    return CreateEvent(name);
}

void SceneEventManager::Unsubscribe(const std::set<const SceneLayer*>& layers) {
    for (const auto& event : events) event->Unsubscribe(layers);
}

}  // namespace SceneTools
