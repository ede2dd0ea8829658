/*
 * Declares a quest identified by a mini-game name, by which HintSystem::OnMiniGameCompleted has it
 * looked up and marked done.
 */
#pragma once
// Done when its mini-game completes.

#include "questengine/hints/QuestItem.h"

#include <string>

namespace QuestEngine {

class CompleteMiniGameQuest : public QuestItem {
public:
    CompleteMiniGameQuest(GameTools::XMLNode<char>* element, const std::string& scene);
    ~CompleteMiniGameQuest() override;

    const std::string& GetMiniGameName() const { return miniGameName; }

private:
    std::string miniGameName;
};

}  // namespace QuestEngine
