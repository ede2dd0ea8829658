#pragma once
// A chapter as a graph of quests read from its quest file: every quest with
// its scene and the quests before it, the lookups by which the game marks
// quests done, the chapter's progress, and the done flags as saved in the
// chapter's "_hint_system_state.ffs".

#include "gametools/xml/XMLNode.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kestrix {
class FileBinary;
}

namespace SceneTools {
class SceneVariableManager;
}

namespace QuestEngine {

class ApplyInventoryItemQuest;
class ClickQuest;
class CollectInventoryItemQuest;
class CompleteMiniGameQuest;
class ConditionQuest;
class DialogQuest;
class QuestItem;

class QuestGraph {
public:
    // The variables are read by condition quests; not owned. Loads the file;
    // every fault in it aborts.
    QuestGraph(SceneTools::SceneVariableManager* variables, const std::string& path);
    virtual ~QuestGraph();
    QuestGraph(const QuestGraph&) = delete;
    QuestGraph& operator=(const QuestGraph&) = delete;

    void Load(const std::string& path);

    QuestItem* GetFinalQuest() const { return finalQuest; }
    const std::string& GetFinalQuestName() const { return finalQuestName; }
    int32_t GetProgress() const { return progress; }
    int32_t GetProgressBase() const { return progressBase; }

    QuestItem* FindQuest(const std::string& name) const;
    // The scene's quests in file order, or null.
    const std::vector<QuestItem*>* GetSceneQuests(const std::string& scene) const;
    CollectInventoryItemQuest* FindCollectQuest(const std::string& item) const;
    ApplyInventoryItemQuest* FindApplyItemQuest(const std::string& item, const std::string& dropZone) const;
    DialogQuest* FindDialogQuest(const std::string& dialog) const;
    ClickQuest* FindClickQuest(const std::string& layer, const std::string& scene) const;
    CompleteMiniGameQuest* FindMiniGameQuest(const std::string& miniGame) const;

    // Every condition quest takes its condition's current value.
    void UpdateConditions();
    // A quest of the scene not done whose parents are all done.
    bool HasAvailableQuestOnScene(const std::string& scene) const;
    // Follows the first unfinished parent from the target to the end of its
    // branch; the chain gets the parents walked. Returns the quest to do
    // first, or null when the target is done or missing.
    QuestItem* GetRequiredChain(const std::string& target, std::vector<QuestItem*>& chain);
    void ClearWalkMarks();
    // The percentage of counted quests done above the base, 0..100.
    void ComputeProgress();

    // The body of the hint state: the base, then every quest's done flag by
    // name in byte order.
    void WriteState(Kestrix::FileBinary& file) const;
    // Reads the whole body first and applies it only when all of it reads;
    // raises Kestrix::FileError and changes nothing otherwise. Quests the
    // file does not know are skipped.
    void ReadState(Kestrix::FileBinary& file);
    // The hint-state file by its engine path; a failure is logged and
    // answered false, the old file (or the flags) left as they were.
    bool SaveStateFile(const std::wstring& path) const;
    bool LoadStateFile(const std::wstring& path);

    const std::map<std::string, std::unique_ptr<QuestItem>>& GetQuests() const { return quests; }
    const std::vector<ApplyInventoryItemQuest*>& GetApplyQuests() const { return applyQuests; }
    const std::vector<ConditionQuest*>& GetConditionQuests() const { return conditionQuests; }
    const std::vector<DialogQuest*>& GetDialogQuests() const { return dialogQuests; }
    const std::vector<ClickQuest*>& GetClickQuests() const { return clickQuests; }
    const std::vector<CompleteMiniGameQuest*>& GetMiniGameQuests() const { return miniGameQuests; }

private:
    // `where` names the file in the load's messages.
    void CreateQuest(GameTools::XMLNode<char>* element, const std::string& scene, const std::string& path,
                     const std::wstring& where);

    SceneTools::SceneVariableManager* variables = nullptr;
    std::string finalQuestName;
    QuestItem* finalQuest = nullptr;
    std::map<std::string, std::unique_ptr<QuestItem>> quests;
    std::map<std::string, CollectInventoryItemQuest*> collectQuests;
    std::vector<ApplyInventoryItemQuest*> applyQuests;
    std::vector<ConditionQuest*> conditionQuests;
    std::vector<DialogQuest*> dialogQuests;
    std::vector<ClickQuest*> clickQuests;
    std::vector<CompleteMiniGameQuest*> miniGameQuests;
    std::map<std::string, std::vector<QuestItem*>> sceneQuests;
    int32_t progressBase = 0;
    int32_t progress = 0;
};

}  // namespace QuestEngine
