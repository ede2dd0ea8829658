#pragma once
// How the player gets around a chapter: its locations, read from the
// chapter's navigation file, and the passages between them with their
// opening conditions over the quest graph's done flags. Answers path
// queries for the hint system and tells the travel map what can be reached.
// It reads done flags and never changes them.

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace QuestEngine {

class LocationNode;
class NavigationPath;
class QuestGraph;

class NavigationGraph {
public:
    // Loads the file; every fault in it aborts. The quest graph is not owned.
    NavigationGraph(const QuestGraph* quests, const std::string& path);
    virtual ~NavigationGraph();
    NavigationGraph(const NavigationGraph&) = delete;
    NavigationGraph& operator=(const NavigationGraph&) = delete;

    LocationNode* FindLocation(const std::string& name) const;
    // The first path over open passages that a depth-first walk meets; on
    // failure the path holds the source alone.
    bool FindPath(LocationNode* source, LocationNode* target, NavigationPath& path);
    // Every loop-free path from source to target that avoids passages whose
    // disable quest is done, locks not considered, in the order the walk
    // creates them. Called with no path from outside.
    void CollectPaths(LocationNode* source, LocationNode* target, std::vector<std::unique_ptr<NavigationPath>>& paths,
                      NavigationPath* path = nullptr);
    // Every location reachable over open passages, breadth first, the start first.
    void GetReachableLocations(LocationNode* start, std::vector<LocationNode*>& reachable) const;
    void ClearMarks();
    void ClearDistances();

    const std::map<std::string, std::unique_ptr<LocationNode>>& GetLocations() const { return locations; }
    const std::string& GetStartLocation() const { return startLocation; }

private:
    void Load(const std::string& path);
    bool SearchPath(LocationNode* source, LocationNode* target, NavigationPath& path);

    const QuestGraph* quests = nullptr;
    std::map<std::string, std::unique_ptr<LocationNode>> locations;
    std::string startLocation;
};

}  // namespace QuestEngine
