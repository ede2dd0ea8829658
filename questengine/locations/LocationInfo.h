#pragma once
// A level's location as the level file describes it: the scene, its place,
// its items file and its close-ups in document order.

#include "questengine/locations/SubscreenInfo.h"

#include <memory>
#include <string>
#include <vector>

namespace QuestEngine {

class LocationInfo : public SceneInfoBase {
public:
    // Aborts, naming the attribute and the element, when "place" is missing.
    explicit LocationInfo(GameTools::XMLNode<char>* element);

    const std::string& GetPlace() const { return place; }
    const std::string& GetItemsFilePath() const { return itemsFilePath; }

    std::vector<std::unique_ptr<SubscreenInfo>> subscreens;

private:
    std::string place;
    std::string itemsFilePath;
};

}  // namespace QuestEngine
