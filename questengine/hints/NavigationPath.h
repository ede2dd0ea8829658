#pragma once
// A walk through locations, from a start to a target.

#include <string>
#include <vector>

namespace QuestEngine {

class LocationNode;
class Transition;

class NavigationPath {
public:
    NavigationPath() = default;
    virtual ~NavigationPath() = default;
    NavigationPath(const NavigationPath&) = delete;
    NavigationPath& operator=(const NavigationPath&) = delete;

    // Between consecutive locations, the first passage that is locked.
    Transition* FindFirstLockedTransition() const;
    // The passage from the first location to the second, or null.
    Transition* GetFirstTransition() const;
    // "A -> B -> D".
    std::wstring ToString() const;
    void CopyFrom(const NavigationPath& other) { locations = other.locations; }

    std::vector<LocationNode*> locations;
};

}  // namespace QuestEngine
