#pragma once
// The place's hidden-object search: its groups of objects, the hints that
// point at them and the rapid clicks it punishes. A place without a search
// has none of the three.

#include <memory>
#include <string>

namespace QuestEngine {
class GroupManager;
class HiddenObjectsHintManager;
class RapidClickManager;
}  // namespace QuestEngine

namespace TheGame {

struct LevelSearch {
    LevelSearch();
    ~LevelSearch();

    // The place has a list of objects to find.
    bool hiddenObjectPlace = false;
    // The place's hidden object that is also an inventory item.
    std::string rewardItemName;
    std::unique_ptr<QuestEngine::GroupManager> groups;
    std::unique_ptr<QuestEngine::HiddenObjectsHintManager> hiddenObjectsHints;
    std::unique_ptr<QuestEngine::RapidClickManager> rapidClicks;
};

}  // namespace TheGame
