#pragma once
// The hidden-object groups of one scene, read from its items file: the order
// in which they are presented, finding an object's group, switching the
// layers of waiting groups off and of listed ones on, and the found state
// copied to and from the chapter's record of the scene.

#include "engine/core/math/Color.h"
#include "questengine/objects/Group.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace GUITools {
class GUITextTool;
}

namespace SceneTools {
class ScenePlayer;
}

namespace QuestEngine {

struct SceneInfo;

class GroupManager {
public:
    // An empty path gives a manager without groups. An items file that
    // cannot be read, or an object without "group", aborts.
    GroupManager(const std::string& itemsFile, GUITools::GUITextTool* texts, const std::string& scene);
    virtual ~GroupManager();
    GroupManager(const GroupManager&) = delete;
    GroupManager& operator=(const GroupManager&) = delete;

    Group* GetOrCreateGroup(const std::string& name);
    // Groups holding at least one unfound object.
    int32_t CountOpenGroups() const;
    Group* GetFirstOpenGroup() const;
    // The first group in presentation order that holds an object of that name.
    Group* FindGroupOfItem(const std::string& itemName) const;
    Item* FindItem(const std::string& itemName) const;
    // With more than ten groups, the named one changes places with the eleventh.
    void PlaceTutorialGroup(const std::string& name);
    void SaveToSceneInfo(SceneInfo& info) const;
    // Saved order first, then saved found flags (which never clear one).
    void RestoreFromSceneInfo(const SceneInfo& info);
    // Applies the hidden flags of the groups whose flag changed; a layer that
    // a shown group lists stays on. False when no group had changed.
    bool UpdateLayerStates(SceneTools::ScenePlayer& scene);

    const std::vector<std::unique_ptr<Group>>& GetGroups() const { return groups; }

    Kestrix::Color defaultColor{0.25f, 0.25f, 0.25f, 1.0f};
    // The object list shows one title at a time, and the mahjong alternative
    // counts objects rather than groups.
    bool singleGroupMode = false;

private:
    struct TreeDeleter {
        void operator()(GameTools::XMLNode<char>* node) const;
    };

    void Load(const std::string& itemsFile);
    void SwapGroups(size_t a, size_t b);

    GUITools::GUITextTool* textTool = nullptr;
    std::string sceneName;
    std::unique_ptr<GameTools::XMLNode<char>, TreeDeleter> itemsTree;
    std::map<std::string, Group*> groupsByName;
    std::vector<std::unique_ptr<Group>> groups;
    std::vector<std::string> layersToDisable;
};

}  // namespace QuestEngine
