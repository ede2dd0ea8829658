/*
 * Reads the location's own attributes once the base has set the scene folder, which ScenePath
 * needs; without a "subscreens" child the list stays empty.
 */
#include "questengine/locations/LocationInfo.h"

namespace QuestEngine {

LocationInfo::LocationInfo(GameTools::XMLNode<char>* element) : SceneInfoBase(element) {
    place = Required(element, "place");
    itemsFilePath = ScenePath(element, "items_file");
    GameTools::XMLNode<char>* list = element->GetChild("subscreens");
    if (!list) return;
    for (size_t i = 0; i < list->children.size(); ++i)
        subscreens.push_back(std::make_unique<SubscreenInfo>(list->GetChildAt(i)));
}

}  // namespace QuestEngine
