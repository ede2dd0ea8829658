#pragma once
// What a mini-game tells the chapter's hint system: that it was completed, so
// the quest that asks for it is done. The hint system implements it.

#include <string>

namespace QuestEngine {

class MiniGameCompletionListener {
public:
    virtual ~MiniGameCompletionListener() = default;
    virtual void OnMiniGameCompleted(const std::string& name) = 0;
};

}  // namespace QuestEngine
