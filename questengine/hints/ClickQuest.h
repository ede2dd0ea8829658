#pragma once
// Done when its layer is clicked on the quest's scene (the level controller marks it).

#include "questengine/hints/QuestItem.h"

#include <string>

namespace QuestEngine {

class ClickQuest : public QuestItem {
public:
    ClickQuest(GameTools::XMLNode<char>* element, const std::string& scene);
    ~ClickQuest() override;

    const std::string& GetClickLayer() const { return clickLayer; }

private:
    std::string clickLayer;
};

}  // namespace QuestEngine
