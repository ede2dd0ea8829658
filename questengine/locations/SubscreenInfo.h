#pragma once
// A close-up of a level as the level file describes it: a child of the
// level's "subscreens", named by its element. Its nested close-ups are left
// for the level controller to fill.

#include "questengine/locations/SceneInfoBase.h"

#include <memory>
#include <string>
#include <vector>

namespace QuestEngine {

class SubscreenInfo : public SceneInfoBase {
public:
    explicit SubscreenInfo(GameTools::XMLNode<char>* element);

    const std::string& GetName() const { return name; }

    std::vector<std::unique_ptr<SubscreenInfo>> subscreens;

private:
    std::string name;
};

}  // namespace QuestEngine
