/*
 * Two variants stand behind one interface: a quest graph alone, or a full hint system that owns
 * its graph. The two factory functions share a signature, so a chapter can be given either one,
 * and callers must check the listener and hint system for null.
 */
#include "questengine/progress/ChapterHintSystem.h"

#include "questengine/hints/HintSystem.h"
#include "questengine/hints/QuestGraph.h"

namespace QuestEngine {

namespace {

class QuestGraphHintSystem : public ChapterHintSystem {
public:
    QuestGraphHintSystem(SceneTools::SceneVariableManager& variables, const std::string& questFile)
        : graph(&variables, questFile) {}
    QuestGraph& GetQuestGraph() override { return graph; }
    MiniGameCompletionListener* GetCompletionListener() override { return nullptr; }
    HintSystem* GetHintSystem() override { return nullptr; }

private:
    QuestGraph graph;
};

// One HintSystem object answers all three getters, so the graph the chapter saves is the one that
// a completed mini-game changes.
class WholeHintSystem : public ChapterHintSystem {
public:
    // The variables are passed on by address; EditionState therefore builds a new hint system
    // whenever it replaces its variables.
    WholeHintSystem(SceneTools::SceneVariableManager& variables, const std::string& questFile,
                    const std::string& navigationFile)
        : hints(&variables, questFile, navigationFile) {}
    QuestGraph& GetQuestGraph() override { return *hints.GetQuestGraph(); }
    MiniGameCompletionListener* GetCompletionListener() override { return &hints; }
    HintSystem* GetHintSystem() override { return &hints; }

private:
    HintSystem hints;
};

}  // namespace

std::unique_ptr<ChapterHintSystem> MakeHintSystem(SceneTools::SceneVariableManager& variables,
                                                  const std::string& questFile, const std::string& navigationFile) {
    return std::make_unique<WholeHintSystem>(variables, questFile, navigationFile);
}

// The navigation path is accepted but unused, which keeps the signature fit for HintSystemFactory.
std::unique_ptr<ChapterHintSystem> MakeQuestGraphHintSystem(SceneTools::SceneVariableManager& variables,
                                                            const std::string& questFile, const std::string&) {
    return std::make_unique<QuestGraphHintSystem>(variables, questFile);
}

}  // namespace QuestEngine
