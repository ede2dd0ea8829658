/*
 * Takes the name from the element's tag; the nested list starts empty.
 */
#include "questengine/locations/SubscreenInfo.h"

namespace QuestEngine {

SubscreenInfo::SubscreenInfo(GameTools::XMLNode<char>* element) : SceneInfoBase(element), name(element->name) {}

}  // namespace QuestEngine
