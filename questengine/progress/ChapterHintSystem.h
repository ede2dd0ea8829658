#pragma once
// What a chapter keeps of its hint system: the quest graph whose done flags
// the chapter saves in "_hint_system_state.ffs", and the listener the
// mini-games tell of a completion. The chapter makes it through a factory,
// so the profile does not depend on how hints are found.

#include <functional>
#include <memory>
#include <string>

namespace SceneTools {
class SceneVariableManager;
}

namespace QuestEngine {

class HintSystem;
class MiniGameCompletionListener;
class QuestGraph;

class ChapterHintSystem {
public:
    virtual ~ChapterHintSystem() = default;
    virtual QuestGraph& GetQuestGraph() = 0;
    // Null when nothing listens.
    virtual MiniGameCompletionListener* GetCompletionListener() = 0;
    // Null when the chapter keeps its progress only and finds no hints.
    virtual HintSystem* GetHintSystem() = 0;
};

// Builds a chapter's hint system over its variables from its quest and
// navigation files (narrow data paths).
using HintSystemFactory = std::function<std::unique_ptr<ChapterHintSystem>(
    SceneTools::SceneVariableManager& variables, const std::string& questFile, const std::string& navigationFile)>;

// The whole hint system: quest and navigation graphs, the search for the
// next hint, and the listener that marks a completed mini-game's quest done.
std::unique_ptr<ChapterHintSystem> MakeHintSystem(SceneTools::SceneVariableManager& variables,
                                                  const std::string& questFile, const std::string& navigationFile);

// The quest graph alone: the chapter's progress is kept and saved, and no
// one listens to completions.
std::unique_ptr<ChapterHintSystem> MakeQuestGraphHintSystem(SceneTools::SceneVariableManager& variables,
                                                            const std::string& questFile,
                                                            const std::string& navigationFile);

}  // namespace QuestEngine
