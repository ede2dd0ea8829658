/*
 * Builds the chapter's quests from an XML file grouped by scene, then answers lookups,
 * availability, progress and save requests over them. Loading creates the quests first and links
 * their dependencies in a second pass. One table owns the quests by name; the per-type and
 * per-scene lists hold plain pointers to the same objects, so a quest must not be removed from the
 * table alone. Walk marks inside the quests are shared state that GetRequiredChain resets before
 * use. Saved state is the done flags keyed by quest name plus the progress base.
 */
#include "questengine/hints/QuestGraph.h"

#include "engine/core/AtomicFile.h"
#include "engine/core/PathUtils.h"
#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "questengine/RequiredDataFile.h"
#include "questengine/SaveFields.h"
#include "questengine/hints/ApplyInventoryItemQuest.h"
#include "questengine/hints/ClickQuest.h"
#include "questengine/hints/CollectInventoryItemQuest.h"
#include "questengine/hints/CompleteMiniGameQuest.h"
#include "questengine/hints/ConditionQuest.h"
#include "questengine/hints/DialogQuest.h"
#include "engine/core/FileFields.h"

#include <algorithm>
#include <utility>

namespace QuestEngine {

using Kestrix::FromUtf8;
using GameTools::XMLNode;

namespace {

// A quest record holds at least its name's length byte and its done byte.
constexpr uint64_t kMinQuestRecord = 2;

}  // namespace

QuestGraph::QuestGraph(SceneTools::SceneVariableManager* variableManager, const std::string& path)
    : variables(variableManager) {
    Load(path);
}

QuestGraph::~QuestGraph() = default;

void QuestGraph::Load(const std::string& path) {
    std::unique_ptr<XMLNode<char>> root = ParseRequiredDataFile(path);
    const char* finalName = root ? root->GetAttribute("final_quest") : nullptr;
    // Also catches a missing root, since finalName is null then; the loops below dereference root.
    if (!finalName) Kestrix::LogAbort(L"final_quest attribute not found in " + Kestrix::ShownPath(FromUtf8(path)));
    finalQuestName = finalName;
    // The file's faults name the file (the quest is in the text already);
    // the text is made once for the whole file.
    const std::wstring where = L" (in '" + Kestrix::ShownPath(FromUtf8(path)) + L"')";

    for (size_t s = 0; s < root->children.size(); ++s) {
        XMLNode<char>* scene = root->GetChildAt(s);
        for (size_t q = 0; q < scene->children.size(); ++q) {
            XMLNode<char>* element = scene->GetChildAt(q);
            if (!element->HasAttribute("type"))
                Kestrix::LogAbort(L"type attribute not found in " + Kestrix::ShownPath(FromUtf8(path)) + L" (quest '" +
                                  FromUtf8(element->name) + L"')");
            CreateQuest(element, scene->name, path, where);
        }
    }
    // Dependencies may name quests further down the file.
    for (size_t s = 0; s < root->children.size(); ++s) {
        XMLNode<char>* scene = root->GetChildAt(s);
        for (size_t q = 0; q < scene->children.size(); ++q) {
            XMLNode<char>* element = scene->GetChildAt(q);
            // An element of unknown type was logged and got no quest, so it is skipped here.
            if (QuestItem* quest = FindQuest(element->name))
                quest->ReadDependency(*this, element, where);
        }
    }
    finalQuest = FindQuest(finalQuestName);
}

void QuestGraph::CreateQuest(XMLNode<char>* element, const std::string& scene, const std::string& path,
                             const std::wstring& where) {
    const std::string name = element->name;
    if (quests.count(name)) Kestrix::LogAbort(L"Hint system: Quest '" + FromUtf8(name) + L"' already exist!" + where);

    const std::string type = element->GetAttribute("type");
    std::unique_ptr<QuestItem> quest;
    if (type == "inventory_item") {
        auto collect = std::make_unique<CollectInventoryItemQuest>(element, scene);
        const std::string& item = collect->GetInventoryItem();
        // One collect quest per item: the map is keyed by item, so a second quest would replace
        // the first.
        if (collectQuests.count(item)) {
            Kestrix::LogAbort(L"Hint system: Get inventory item quest with item '" + FromUtf8(item) +
                              L"' is already exist! (quest '" + FromUtf8(name) + L"' in '" +
                              Kestrix::ShownPath(FromUtf8(path)) + L"')");
        }
        collectQuests[item] = collect.get();
        quest = std::move(collect);
    } else if (type == "apply_item") {
        auto apply = std::make_unique<ApplyInventoryItemQuest>(element, scene, where);
        applyQuests.push_back(apply.get());
        quest = std::move(apply);
    } else if (type == "dialog") {
        auto dialog = std::make_unique<DialogQuest>(element, scene);
        dialogQuests.push_back(dialog.get());
        quest = std::move(dialog);
    } else if (type == "condition") {
        auto condition = std::make_unique<ConditionQuest>(element, scene, variables, where);
        conditionQuests.push_back(condition.get());
        quest = std::move(condition);
    } else if (type == "click") {
        auto click = std::make_unique<ClickQuest>(element, scene);
        clickQuests.push_back(click.get());
        quest = std::move(click);
    } else if (type == "complete_mini_game") {
        auto miniGame = std::make_unique<CompleteMiniGameQuest>(element, scene);
        miniGameQuests.push_back(miniGame.get());
        quest = std::move(miniGame);
    } else {
        Kestrix::LogError(L"Hints: Unknown quest type '" + FromUtf8(type) + L"' of quest '" + FromUtf8(name) + L"'" +
                          where);
        return;
    }
    // The raw pointer is taken before ownership moves to the table; it stays valid because the
    // quest object itself does not move.
    sceneQuests[scene].push_back(quest.get());
    quests[name] = std::move(quest);
}

QuestItem* QuestGraph::FindQuest(const std::string& name) const {
    auto found = quests.find(name);
    return found == quests.end() ? nullptr : found->second.get();
}

// Null means no quest was created for the scene, so callers must check before iterating.
const std::vector<QuestItem*>* QuestGraph::GetSceneQuests(const std::string& scene) const {
    auto found = sceneQuests.find(scene);
    return found == sceneQuests.end() ? nullptr : &found->second;
}

CollectInventoryItemQuest* QuestGraph::FindCollectQuest(const std::string& item) const {
    auto found = collectQuests.find(item);
    return found == collectQuests.end() ? nullptr : found->second;
}

// Both item and drop zone must match, so one item may serve several quests at different zones; the
// first match in file order wins.
ApplyInventoryItemQuest* QuestGraph::FindApplyItemQuest(const std::string& item, const std::string& dropZone) const {
    for (ApplyInventoryItemQuest* quest : applyQuests)
        if (quest->GetInventoryItem() == item && quest->GetDropZone() == dropZone) return quest;
    return nullptr;
}

DialogQuest* QuestGraph::FindDialogQuest(const std::string& dialog) const {
    for (DialogQuest* quest : dialogQuests)
        if (quest->GetDialog() == dialog) return quest;
    return nullptr;
}

ClickQuest* QuestGraph::FindClickQuest(const std::string& layer, const std::string& scene) const {
    for (ClickQuest* quest : clickQuests)
        if (quest->GetClickLayer() == layer && quest->GetScene() == scene) return quest;
    return nullptr;
}

CompleteMiniGameQuest* QuestGraph::FindMiniGameQuest(const std::string& miniGame) const {
    for (CompleteMiniGameQuest* quest : miniGameQuests)
        if (quest->GetMiniGameName() == miniGame) return quest;
    return nullptr;
}

void QuestGraph::UpdateConditions() {
    for (ConditionQuest* quest : conditionQuests) quest->UpdateCondition();
}

// A quest counts as available when it is not done and its parents are, so a scene whose open
// quests all wait on others gives false, as does a scene with no list.
bool QuestGraph::HasAvailableQuestOnScene(const std::string& scene) const {
    const std::vector<QuestItem*>* list = GetSceneQuests(scene);
    if (!list) return false;
    return std::any_of(list->begin(), list->end(),
                       [](const QuestItem* quest) { return !quest->IsDone() && quest->AreParentsDone(); });
}

// Follows, at each quest, the first parent that is neither done nor walked, and returns the quest
// where no such parent is left. If the target needs B (done) and C (open), and C needs A (open, no
// parents), the chain becomes C, A and A is returned; the target itself is not in the chain. An
// unknown or done target gives null with an empty chain. The marks end the walk when parents form
// a loop.
QuestItem* QuestGraph::GetRequiredChain(const std::string& target, std::vector<QuestItem*>& chain) {
    chain.clear();
    ClearWalkMarks();
    QuestItem* quest = FindQuest(target);
    while (quest) {
        quest->SetWalked(true);
        if (quest->IsDone()) return nullptr;
        const std::vector<QuestItem*>& parents = quest->GetParents();
        auto next = std::find_if(parents.begin(), parents.end(),
                                 [](const QuestItem* parent) { return !parent->IsWalked() && !parent->IsDone(); });
        if (next == parents.end()) return quest;
        chain.push_back(*next);
        quest = *next;
    }
    return nullptr;
}

void QuestGraph::ClearWalkMarks() {
    for (auto& entry : quests) entry.second->SetWalked(false);
}

// Measures the quests done beyond progressBase as a share of those beyond it. With 20 counted
// quests, 11 done and a base of 5, the result is 100 * 6 / 15 = 40. The value is stored, so it
// reflects the flags as they stood at this call.
void QuestGraph::ComputeProgress() {
    int64_t total = 0;
    int64_t done = 0;
    for (const auto& entry : quests) {
        if (entry.second->IsIgnoredForGameProgress()) continue;
        ++total;
        if (entry.second->IsDone()) ++done;
    }
    // A base at or above the count (a chapter whose quests were cut since
    // the save) leaves nothing to count: no division by zero or a negative.
    const int64_t counted = total - progressBase;
    if (counted <= 0) {
        progress = 0;
        return;
    }
    const double percent = 100.0 * static_cast<double>(done - progressBase) / static_cast<double>(counted);
    // Fewer done quests than the base gives a negative percentage, which the clamp raises to 0;
    // the cast drops fractions, so 2 of 3 gives 66.
    progress = static_cast<int32_t>(std::clamp(percent, 0.0, 100.0));
}

// ReadState expects this exact order: base, count, then a name and a done flag for each quest.
// Names rather than positions identify quests, so saved flags survive a reordering of the quest
// file.
void QuestGraph::WriteState(Kestrix::FileBinary& file) const {
    Kestrix::WriteI32(file, progressBase);
    Kestrix::WriteI32(file, static_cast<int32_t>(quests.size()));
    for (const auto& entry : quests) {
        file.WriteString(entry.first);
        Kestrix::WriteBool(file, entry.second->IsDone());
    }
}

void QuestGraph::ReadState(Kestrix::FileBinary& file) {
    const int32_t base = Kestrix::ReadI32(file);
    const int32_t count = Kestrix::ReadI32(file);
    // Checked before the cast to uint64_t, where -1 would turn into an enormous count.
    if (count < 0) {
        throw Kestrix::FileError(L"Damaged file '" + Kestrix::ShownPath(file.GetPath()) + L"': quest count " + std::to_wstring(count));
    }
    Kestrix::CheckCount(file, static_cast<uint64_t>(count), kMinQuestRecord, L"quest");
    // All records are read before anything is applied, so an exception halfway through leaves the
    // base and the flags as they were.
    std::vector<std::pair<std::string, bool>> records(static_cast<size_t>(count));
    for (auto& record : records) {
        file.ReadString(record.first);
        record.second = Kestrix::ReadBool(file);
    }
    progressBase = base;
    // Saved names that no longer exist are skipped, and quests absent from the save keep their
    // current flag.
    for (const auto& record : records)
        if (QuestItem* quest = FindQuest(record.first)) quest->SetDone(record.second);
}

// Turns a Kestrix::Error into a logged message and false; exceptions of other types reach the
// caller.
bool QuestGraph::SaveStateFile(const std::wstring& path) const {
    try {
        Kestrix::WriteRecordAtomically(path, [this](Kestrix::FileBinary& file) { WriteState(file); });
        return true;
    } catch (const Kestrix::Error& error) {
        Kestrix::LogError(L"Saving the hint system state failed: " + error.GetMessage());
        return false;
    }
}

// When reading fails the graph keeps the state it had, as ReadState applies only complete data.
bool QuestGraph::LoadStateFile(const std::wstring& path) {
    try {
        ReadState(*OpenBodyFile(path));
        return true;
    } catch (const Kestrix::Error& error) {
        Kestrix::LogError(L"Loading the hint system state failed: " + error.GetMessage());
        return false;
    }
}

}  // namespace QuestEngine
