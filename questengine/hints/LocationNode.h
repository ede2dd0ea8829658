#pragma once
// A location of a chapter's navigation graph: its name (the scene under
// which the quest file places its quests), the travel-map place it belongs
// to, and its passages to other locations.

#include <memory>
#include <string>
#include <vector>

namespace QuestEngine {

class Transition;

class LocationNode {
public:
    LocationNode(const std::string& name, const std::string& mapLocation);
    virtual ~LocationNode();
    LocationNode(const LocationNode&) = delete;
    LocationNode& operator=(const LocationNode&) = delete;

    // The passage to the location of that name, or null.
    Transition* FindTransition(const std::string& targetName) const;
    void AddTransition(std::unique_ptr<Transition> transition);

    const std::string& GetName() const { return name; }
    const std::string& GetMapLocation() const { return mapLocation; }
    const std::vector<std::unique_ptr<Transition>>& GetTransitions() const { return transitions; }
    bool IsVisited() const { return visited; }
    void SetVisited(bool value) { visited = value; }
    float GetDistance() const { return distance; }
    void SetDistance(float value) { distance = value; }

private:
    std::string name;
    std::string mapLocation;
    std::vector<std::unique_ptr<Transition>> transitions;
    bool visited = false;
    float distance = 0.0f;
};

}  // namespace QuestEngine
