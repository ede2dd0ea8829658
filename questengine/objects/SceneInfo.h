#pragma once
// The chapter's record of one hidden-object scene: the order in which its
// groups were presented and every object with its found flag. The groups
// fill and read the lists; the chapter keeps the record and its file.

#include <string>
#include <vector>

namespace QuestEngine {

struct SceneInfoItem {
    std::string name;
    bool found = false;
};

struct SceneInfo {
    std::string sceneName;
    std::vector<std::string> groupNames;
    std::vector<SceneInfoItem> items;
};

}  // namespace QuestEngine
