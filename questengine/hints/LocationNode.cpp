/*
 * Owns a location's outgoing passages and finds one by its target's name, scanning in insertion
 * order. AddTransition does not look for duplicates; the loader in NavigationGraph asks
 * FindTransition before it adds a passage.
 */
#include "questengine/hints/LocationNode.h"

#include "questengine/hints/Transition.h"

namespace QuestEngine {

LocationNode::LocationNode(const std::string& locationName, const std::string& mapPlace)
    : name(locationName), mapLocation(mapPlace) {}

LocationNode::~LocationNode() = default;

Transition* LocationNode::FindTransition(const std::string& targetName) const {
    for (const auto& transition : transitions)
        if (transition->GetTarget()->GetName() == targetName) return transition.get();
    return nullptr;
}

void LocationNode::AddTransition(std::unique_ptr<Transition> transition) {
    transitions.push_back(std::move(transition));
}

}  // namespace QuestEngine
