/*
 * Answers the hint button and records finished quests. FindHint refreshes the condition quests,
 * then tries three searches in turn: an open quest on the current scene, another scene with one
 * that unlocked passages lead to, and last a search back from the final quest through whatever
 * blocks the way. The event methods look up a quest, mark it done and have progress recomputed.
 * The searches pass one result record along, and the path search also keeps its distances in the
 * navigation graph's own nodes.
 */
#include "questengine/hints/HintSystem.h"

#include "engine/core/MessageManager.h"
#include "engine/core/PathUtils.h"
#include "engine/core/StringUtils.h"
#include "questengine/hints/ApplyInventoryItemQuest.h"
#include "questengine/hints/CollectInventoryItemQuest.h"
#include "questengine/hints/CompleteMiniGameQuest.h"
#include "questengine/hints/LocationNode.h"
#include "questengine/hints/NavigationGraph.h"
#include "questengine/hints/NavigationPath.h"
#include "questengine/hints/QuestGraph.h"
#include "questengine/hints/QuestItem.h"
#include "questengine/hints/Transition.h"

#include <algorithm>
#include <cstdio>
#include <deque>

namespace QuestEngine {

using Kestrix::FromUtf8;

namespace {

template <typename List, typename Item>
bool Contains(const List& list, const Item* item) {
    // Compares addresses, so two entries match only when they are the same object.
    return std::find(list.begin(), list.end(), item) != list.end();
}

std::wstring SixDecimals(float value) {
    char text[64];
    std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
    return FromUtf8(text);
}

// Every path of the navigation from one scene to another; `where` names the
// navigation's file.
void CollectPaths(NavigationGraph& navigation, const std::string& scene, const std::string& target,
                  std::vector<std::unique_ptr<NavigationPath>>& paths, const std::wstring& where) {
    LocationNode* source = navigation.FindLocation(scene);
    // An unknown scene name aborts here, whereas an empty list of paths is left for the caller to
    // handle.
    if (!source)
        Kestrix::LogAbort(L"Hints: Cannot find src location ' " + FromUtf8(scene) + L"' in navigation.xml" + where);
    LocationNode* destination = navigation.FindLocation(target);
    if (!destination)
        Kestrix::LogAbort(L"Hints: Cannot find dst location ' " + FromUtf8(target) + L"' in navigation.xml" + where);
    navigation.CollectPaths(source, destination, paths);
}

// The first quest of the passage's conditions not yet done; null when all are.
const QuestItem* FirstUndoneCondition(const Transition& locked) {
    for (const QuestItem* quest : locked.GetConditionQuests())
        if (!quest->IsDone()) return quest;
    return nullptr;
}

// Drops both targets and puts waste_hint back to true, the value that a hint pointing at a passage
// may then replace.
void Clear(HintResult& result) {
    result.highlight_layer.clear();
    result.waste_hint = true;
    result.highlight_inventory_item.clear();
}

}  // namespace

// The navigation graph is given a raw pointer to the quest graph, so the class must declare
// questGraph before navigationGraph: members are built in declaration order, whatever the order
// written here.
HintSystem::HintSystem(SceneTools::SceneVariableManager* variables, const std::string& questPath,
                       const std::string& navigationPath)
    : questGraph(std::make_unique<QuestGraph>(variables, questPath)),
      navigationGraph(std::make_unique<NavigationGraph>(questGraph.get(), navigationPath)),
      inQuests(L" (in '" + Kestrix::ShownPath(questPath) + L"')"),
      inNavigation(L" (in '" + Kestrix::ShownPath(navigationPath) + L"')") {}

HintSystem::~HintSystem() = default;

void HintSystem::FindHint(const std::string& scene, HintResult& result) {
    result.highlight_layer.clear();
    result.waste_hint = true;
    // Conditions may have changed either way since the last press, so their flags are refreshed
    // before the first IsDone below.
    questGraph->UpdateConditions();
    const QuestItem* finalQuest = questGraph->GetFinalQuest();
    if (finalQuest && finalQuest->IsDone()) return;

    // A scene the navigation file lacks is left to the backward search,
    // which names it in its abort.
    LocationNode* current = navigationGraph->FindLocation(scene);
    // An open quest on this scene wins over one elsewhere, since priorities are compared only
    // within a scene.
    if (current && FindQuestOnScene(current, result)) return;
    if (current && FindPathHint(current, result)) return;
    if (!finalQuest) {
        // Without a final quest there is nothing to search back from; the
        // chapter still plays, so the button shows nothing.
        Kestrix::LogError(L"Hint system: Cannot find final quest '" + FromUtf8(questGraph->GetFinalQuestName()) +
                          L"' to search a hint from scene '" + FromUtf8(scene) + L"'!" + inQuests);
        result.highlight_layer.clear();
        return;
    }
    FindRequiredQuest(finalQuest->GetName(), scene, {}, result);
}

bool HintSystem::FindQuestOnScene(const LocationNode* location, HintResult& result) {
    const std::vector<QuestItem*>* quests = questGraph->GetSceneQuests(location->GetName());
    if (!quests) return false;
    const QuestItem* chosen = nullptr;
    for (const QuestItem* quest : *quests) {
        // A candidate must be undone, have its parents done and not be set aside for this search.
        if (quest->IsDone() || !quest->AreParentsDone() || quest->IsInactiveForCurrentSceneSearch()) continue;
        Kestrix::LogMessageText(L"Found quest '" + FromUtf8(quest->GetName()) + L"' with priority " +
                                SixDecimals(quest->GetPriority()) + L" on scene '" + FromUtf8(location->GetName()) +
                                L"'.");
        // Strictly greater, so the first listed wins a tie: priorities 2, 5, 5 choose the second
        // quest.
        if (!chosen || quest->GetPriority() > chosen->GetPriority()) chosen = quest;
    }
    if (!chosen) return false;
    chosen->GetHint(result);
    result.waste_hint = true;
    return true;
}

// Walks breadth first through unlocked transitions, gathers the scenes that have an open quest,
// takes the one with the smallest stored distance and points at the first passage towards it.
bool HintSystem::FindPathHint(LocationNode* start, HintResult& result) {
    // Distances stay in the nodes after a search, so they are cleared before new sums are built on
    // them.
    navigationGraph->ClearDistances();
    std::deque<LocationNode*> queue{start};
    std::vector<LocationNode*> visited;
    std::vector<LocationNode*> candidates;
    while (!queue.empty()) {
        LocationNode* location = queue.front();
        queue.pop_front();
        visited.push_back(location);
        // Serves only as a test: what it writes to result belongs to another scene and is wiped by
        // Clear below.
        if (location != start && FindQuestOnScene(location, result)) candidates.push_back(location);
        for (const auto& transition : location->GetTransitions()) {
            LocationNode* target = transition->GetTarget();
            // A location already queued or visited is not queued again, so loops in the navigation
            // come to an end.
            if (transition->IsLocked() || Contains(queue, target) || Contains(visited, target)) continue;
            target->SetDistance(location->GetDistance() + transition->GetWeight());
            queue.push_back(target);
        }
    }
    LocationNode* nearest = nullptr;
    // Strictly less, so the location visited first wins a tie: distances 3, 2, 2 choose the
    // second.
    for (LocationNode* candidate : candidates)
        if (!nearest || candidate->GetDistance() < nearest->GetDistance()) nearest = candidate;
    Clear(result);
    if (!nearest) return false;

    NavigationPath path;
    navigationGraph->FindPath(start, nearest, path);
    // start is never a candidate, so a real path holds at least two locations, and the second is
    // the next step from here.
    if (path.locations.size() < 2)
        Kestrix::LogAbort(L"Hint system: Path from '" + FromUtf8(start->GetName()) + L"' to '" +
                          FromUtf8(nearest->GetName()) + L"' is empty!" + inNavigation);
    const Transition* first = start->FindTransition(path.locations[1]->GetName());
    if (!first)
        Kestrix::LogAbort(L"Hint system: Cannot find first nearest transition in path: " + path.ToString() +
                          inNavigation);
    result.highlight_layer = first->GetLayer();
    // Pointing at a passage keeps the charge, while a quest found on the current scene spends it.
    result.waste_hint = false;
    return true;
}

// Asks the quest graph what the target requires, then looks for a way to that quest's scene. An
// open path gives the hint; a locked one makes the search start again with the quest that holds
// the passage shut as its target. The tried list is passed by value, so quests added in a failed
// branch do not bar the next path from them.
void HintSystem::FindRequiredQuest(const std::string& targetName, const std::string& scene,
                                   std::vector<const QuestItem*> tried, HintResult& result) {
    const QuestItem* target = questGraph->FindQuest(targetName);
    // Stops circles: if A lies behind a passage that needs B, and B behind one that needs A, the
    // second visit to A ends here. The empty layer tells the calling level to try its next path.
    if (target && Contains(tried, target)) {
        result.highlight_layer.clear();
        return;
    }
    std::vector<QuestItem*> chain;
    const QuestItem* required = questGraph->GetRequiredChain(targetName, chain);
    if (!required)
        Kestrix::LogAbort(L"Hint system: Cannot find last required quest for target '" + FromUtf8(targetName) +
                          L"'!" + inQuests);
    for (const QuestItem* quest : chain)
        if (!Contains(tried, quest)) tried.push_back(quest);
    tried.push_back(target);

    std::vector<std::unique_ptr<NavigationPath>> paths;
    // Paths start from the player's scene at each level of the recursion, so the layer found is
    // one on that scene.
    CollectPaths(*navigationGraph, scene, required->GetScene(), paths, inNavigation);
    if (paths.empty()) {
        Kestrix::LogMessageText(L"Can't find path to '" + FromUtf8(required->GetScene()) + L"' from '" +
                                FromUtf8(scene) + L"'");
        result.highlight_layer.clear();
        return;
    }
    for (const auto& path : paths) {
        const Transition* locked = path->FindFirstLockedTransition();
        Kestrix::LogMessageText(L"In order to solve '" + FromUtf8(targetName) + L"' required '" +
                                FromUtf8(required->GetName()) + L"' at '" + FromUtf8(required->GetScene()) +
                                L"'. Path: " + path->ToString());
        if (!locked) {
            if (path->locations.size() < 2) {
                // The required quest is on this very scene, yet the scene
                // search passed it over: point at the quest itself.
                Clear(result);
                required->GetHint(result);
                return;
            }
            const Transition* first = path->GetFirstTransition();
            if (!first) continue;
            result.highlight_layer = first->GetLayer();
            // Here the passage itself decides whether the charge is spent, unlike in FindPathHint,
            // which keeps it.
            result.waste_hint = first->IsWasteHint();
            return;
        }
        const QuestItem* blocker = FirstUndoneCondition(*locked);
        // A passage held shut by a quest that is done (a negated condition)
        // has nothing left to solve on this path.
        if (!blocker) continue;
        Kestrix::LogMessageText(L"... but transition to '" + FromUtf8(locked->GetTarget()->GetName()) +
                                L"' is locked by '" + FromUtf8(blocker->GetName()) + L"'");
        // The deeper search writes to a copy, so a failed branch leaves result as it was for the
        // next path; a filled layer is the sign of success.
        HintResult inner = result;
        FindRequiredQuest(blocker->GetName(), scene, tried, inner);
        if (!inner.highlight_layer.empty()) {
            result = inner;
            return;
        }
    }
    // Reached when none of the paths gave a layer. In a nested call this is not yet the end, as
    // the level above goes on with its remaining paths.
    Kestrix::LogWarning(L"Hint system: Quest '" + FromUtf8(targetName) + L"' is unreachable from current location! (" +
                        FromUtf8(scene) + L")" + inQuests);
    result.highlight_layer.clear();
}

void HintSystem::MarkDone(QuestItem* quest) {
    // The flag is set before the recount so that the new progress can take it in.
    quest->SetDone(true);
    questGraph->ComputeProgress();
}

void HintSystem::OnItemCollected(const std::string& item) {
    // An item without a collecting quest is logged as an error and changes no quest; the two
    // handlers below do the same.
    if (QuestItem* quest = questGraph->FindCollectQuest(item))
        MarkDone(quest);
    else
        Kestrix::LogError(L"Can't find quest for collect item '" + FromUtf8(item) + L"'!" + inQuests);
}

void HintSystem::OnItemApplied(const std::string& item, const std::string& dropZone) {
    // The lookup takes item and drop zone together, so the item's name alone does not pick the
    // quest.
    if (QuestItem* quest = questGraph->FindApplyItemQuest(item, dropZone))
        MarkDone(quest);
    else
        Kestrix::LogError(L"Cant find quest for applying item '" + FromUtf8(item) + L"' on drop_zone '" +
                          FromUtf8(dropZone) + L"'!" + inQuests);
}

void HintSystem::OnMiniGameCompleted(const std::string& name) {
    if (QuestItem* quest = questGraph->FindMiniGameQuest(name))
        MarkDone(quest);
    else
        Kestrix::LogError(L"Cant find quest for complete mini game with name '" + FromUtf8(name) + L"'!" + inQuests);
}

}  // namespace QuestEngine
