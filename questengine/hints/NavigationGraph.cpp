/*
 * Builds the location graph in two passes over the XML, first the locations and then their
 * passages, and answers three kinds of walk over it: a depth-first search for one path, a
 * recursive listing of alternative paths, and a breadth-first reach. The depth-first search keeps
 * its visited marks in the nodes themselves, so two such searches must not overlap; the other two
 * walks track visits in their own lists and leave the marks alone.
 */
#include "questengine/hints/NavigationGraph.h"

#include "engine/core/PathUtils.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "gametools/xml/XMLAttributeReaders.h"
#include "questengine/RequiredDataFile.h"
#include "questengine/hints/LocationNode.h"
#include "questengine/hints/NavigationPath.h"
#include "questengine/hints/QuestItem.h"
#include "questengine/hints/Transition.h"

#include <algorithm>
#include <deque>

namespace QuestEngine {

using GameTools::XMLNode;
using Kestrix::FromUtf8;

namespace {

bool Contains(const std::vector<LocationNode*>& list, const LocationNode* location) {
    return std::find(list.begin(), list.end(), location) != list.end();
}

}  // namespace

NavigationGraph::NavigationGraph(const QuestGraph* questGraph, const std::string& path) : quests(questGraph) {
    // The check comes before Load because Load dereferences the pointer for each Transition it
    // builds.
    if (!quests) Kestrix::LogAbort(L"NavigationGraph::NavigationGraph(): no quest graph for " + Kestrix::ShownPath(FromUtf8(path)));
    Load(path);
}

NavigationGraph::~NavigationGraph() = default;

void NavigationGraph::Load(const std::string& path) {
    std::unique_ptr<XMLNode<char>> root = ParseRequiredDataFile(path);
    if (!root) return;
    // Every fault of the file names the file and where in it.
    const std::wstring file = Kestrix::ShownPath(FromUtf8(path));
    GameTools::ReadStringAttribute(root.get(), "start_location", startLocation);

    for (size_t i = 0; i < root->children.size(); ++i) {
        XMLNode<char>* element = root->GetChildAt(i);
        if (locations.count(element->name))
            Kestrix::LogAbort(L"Hints navigation: Location '" + FromUtf8(element->name) + L"' already exist! (in '" +
                              file + L"')");
        std::string mapLocation;
        GameTools::ReadStringAttribute(element, "map_location", mapLocation);
        locations[element->name] = std::make_unique<LocationNode>(element->name, mapLocation);
    }
    // Passages may lead to locations further down the file.
    for (size_t i = 0; i < root->children.size(); ++i) {
        XMLNode<char>* element = root->GetChildAt(i);
        LocationNode& location = *locations[element->name];
        // Only an abort needs the text.
        const Transition::Where where = [&file, element]() {
            return L" (location '" + FromUtf8(element->name) + L"' of '" + file + L"')";
        };
        for (size_t t = 0; t < element->children.size(); ++t) {
            XMLNode<char>* passage = element->GetChildAt(t);
            // One passage per target is the rule that lets FindTransition identify a passage by
            // its target's name alone.
            if (location.FindTransition(passage->name))
                Kestrix::LogAbort(L"Transition to '" + FromUtf8(passage->name) + L"' is already exist!" + where());
            location.AddTransition(std::make_unique<Transition>(locations, *quests, passage, where));
        }
    }
}

LocationNode* NavigationGraph::FindLocation(const std::string& name) const {
    auto found = locations.find(name);
    return found == locations.end() ? nullptr : found->second.get();
}

// SearchPath appends locations while it unwinds, target first, so the source goes on last and the
// reversal gives walking order: D, B, A becomes A, B, D. A target equal to the source counts as
// not found, because the source is already marked visited.
bool NavigationGraph::FindPath(LocationNode* source, LocationNode* target, NavigationPath& path) {
    path.locations.clear();
    ClearMarks();
    const bool found = SearchPath(source, target, path);
    path.locations.push_back(source);
    std::reverse(path.locations.begin(), path.locations.end());
    return found;
}

// Marks stay set when a branch fails, so no location is entered twice and loops end; ClearMarks
// must run before a new search.
bool NavigationGraph::SearchPath(LocationNode* source, LocationNode* target, NavigationPath& path) {
    source->SetVisited(true);
    for (const auto& passage : source->GetTransitions()) {
        LocationNode* next = passage->GetTarget();
        if (next->IsVisited() || passage->IsLocked()) continue;
        if (next == target || SearchPath(next, target, path)) {
            path.locations.push_back(next);
            return true;
        }
    }
    return false;
}

// Grows `path` in place and forks a copy for each further candidate. If A leads only to B and C,
// and each of those only to D, a walk from A to D leaves A, B, D in the first entry and A, C, D in
// the second. A path stops at the target; one that runs out of new neighbours is removed.
void NavigationGraph::CollectPaths(LocationNode* source, LocationNode* target,
                                   std::vector<std::unique_ptr<NavigationPath>>& paths, NavigationPath* path) {
    if (!path) {
        paths.push_back(std::make_unique<NavigationPath>());
        path = paths.back().get();
    }
    path->locations.push_back(source);
    if (source == target) return;

    std::vector<LocationNode*> candidates;
    for (const auto& passage : source->GetTransitions()) {
        QuestItem* disable = passage->GetDisableQuest();
        if (disable && disable->IsDone()) continue;
        if (!Contains(path->locations, passage->GetTarget())) candidates.push_back(passage->GetTarget());
    }
    if (candidates.empty()) {
        paths.erase(std::find_if(paths.begin(), paths.end(),
                                 [path](const std::unique_ptr<NavigationPath>& entry) { return entry.get() == path; }));
        return;
    }
    // The branches are copied and followed first, while `path` still ends at the source; extending
    // it with candidate 0 earlier would carry that candidate's locations into the copies. The raw
    // pointers survive growth of `paths`, since only the owning pointers move.
    for (size_t i = 1; i < candidates.size(); ++i) {
        auto branch = std::make_unique<NavigationPath>();
        branch->CopyFrom(*path);
        NavigationPath* branchPath = branch.get();
        paths.push_back(std::move(branch));
        CollectPaths(candidates[i], target, paths, branchPath);
    }
    CollectPaths(candidates[0], target, paths, path);
}

void NavigationGraph::GetReachableLocations(LocationNode* start, std::vector<LocationNode*>& reachable) const {
    reachable.clear();
    std::deque<LocationNode*> queue{start};
    while (!queue.empty()) {
        LocationNode* location = queue.front();
        queue.pop_front();
        reachable.push_back(location);
        for (const auto& passage : location->GetTransitions()) {
            LocationNode* next = passage->GetTarget();
            if (passage->IsLocked() || Contains(reachable, next)) continue;
            // A location already waiting in the queue is not queued again, so one that two open
            // passages lead to is reported once.
            if (std::find(queue.begin(), queue.end(), next) != queue.end()) continue;
            queue.push_back(next);
        }
    }
}

void NavigationGraph::ClearMarks() {
    for (auto& entry : locations) {
        entry.second->SetVisited(false);
        entry.second->SetDistance(0.0f);
    }
}

void NavigationGraph::ClearDistances() {
    for (auto& entry : locations) entry.second->SetDistance(0.0f);
}

}  // namespace QuestEngine
