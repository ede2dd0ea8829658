#pragma once
// Which close-up was open when the level was left: its name and its
// parent's, empty when none. The chapter keeps both in the profile.

#include <string>

namespace QuestEngine {

class SubscreenManagerState {
public:
    SubscreenManagerState() = default;
    virtual ~SubscreenManagerState() = default;

    std::string current;
    std::string parent;
};

}  // namespace QuestEngine
