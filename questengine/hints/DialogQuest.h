#pragma once
// Done when its dialog has been played (the level controller marks it).

#include "questengine/hints/QuestItem.h"

#include <string>

namespace QuestEngine {

class DialogQuest : public QuestItem {
public:
    DialogQuest(GameTools::XMLNode<char>* element, const std::string& scene);
    ~DialogQuest() override;

    const std::string& GetDialog() const { return dialog; }

private:
    std::string dialog;
};

}  // namespace QuestEngine
