#include "questengine/progress/ChapterHintSystem.h"

#include "questengine/hints/QuestGraph.h"

namespace QuestEngine {

namespace {

class QuestGraphHintSystem : public ChapterHintSystem {
public:
    QuestGraphHintSystem(SceneTools::SceneVariableManager& variables, const std::string& questFile)
        : graph(&variables, questFile) {}
    QuestGraph& GetQuestGraph() override { return graph; }
    MiniGameCompletionListener* GetCompletionListener() override { return nullptr; }

private:
    QuestGraph graph;
};

}  // namespace

std::unique_ptr<ChapterHintSystem> MakeQuestGraphHintSystem(SceneTools::SceneVariableManager& variables,
                                                            const std::string& questFile, const std::string&) {
    return std::make_unique<QuestGraphHintSystem>(variables, questFile);
}

}  // namespace QuestEngine
