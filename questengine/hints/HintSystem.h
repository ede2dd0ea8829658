#pragma once
// The hint button's answer outside hidden-object play, for one chapter: the
// quest to do on the current scene, else the way to the nearest scene that
// has one, else the way towards what the chapter's final quest still
// requires. It owns the chapter's quest and navigation graphs and keeps the
// quests' done flags current when the game reports collected and applied
// items and completed mini-games.

#include "questengine/hints/HintResult.h"
#include "questengine/minigames/MiniGameCompletionListener.h"

#include <memory>
#include <string>
#include <vector>

namespace SceneTools {
class SceneVariableManager;
}

namespace QuestEngine {

class LocationNode;
class NavigationGraph;
class QuestGraph;
class QuestItem;

class HintSystem : public MiniGameCompletionListener {
public:
    // Builds the quest graph from its file with the chapter's variables,
    // then the navigation graph over it; faults in either file abort.
    HintSystem(SceneTools::SceneVariableManager* variables, const std::string& questPath,
               const std::string& navigationPath);
    ~HintSystem() override;
    HintSystem(const HintSystem&) = delete;
    HintSystem& operator=(const HintSystem&) = delete;

    // The current scene should be a location of the navigation graph; one
    // that is not meets the backward search's abort.
    void FindHint(const std::string& scene, HintResult& result);

    void OnItemCollected(const std::string& item);
    void OnItemApplied(const std::string& item, const std::string& dropZone);
    void OnMiniGameCompleted(const std::string& name) override;

    QuestGraph* GetQuestGraph() const { return questGraph.get(); }
    NavigationGraph* GetNavigationGraph() const { return navigationGraph.get(); }

private:
    // The available quest of the highest priority on the location.
    bool FindQuestOnScene(const LocationNode* location, HintResult& result);
    // The first passage towards the nearest location that has a quest to do.
    bool FindPathHint(LocationNode* start, HintResult& result);
    // Backwards from what the target still requires; `tried` ends the
    // recursion through the quests that lock passages.
    void FindRequiredQuest(const std::string& target, const std::string& scene, std::vector<const QuestItem*> tried,
                           HintResult& result);
    void MarkDone(QuestItem* quest);

    // The navigation graph reads the quest graph: built after it, destroyed before it.
    std::unique_ptr<QuestGraph> questGraph;
    std::unique_ptr<NavigationGraph> navigationGraph;
    // What ends the texts of faults found in each file: " (in '<file>')".
    std::wstring inQuests;
    std::wstring inNavigation;
};

}  // namespace QuestEngine
