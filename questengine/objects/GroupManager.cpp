/*
 * Loads the hidden-object groups of a scene, keeps their order and switches scene layers to match
 * which groups are hidden. Load reads the file-wide settings, then hands each element to its
 * group, which is created on first mention. The order lives in the groups vector and changes by
 * swapping owning pointers, so the name map and other pointers to groups stay valid. Found flags
 * sit in the items; saving copies them and the order into a SceneInfo, and restoring reads both
 * back.
 */
#include "questengine/objects/GroupManager.h"

#include "engine/core/PathUtils.h"
#include "engine/core/Error.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "gametools/xml/XMLParser.h"
#include "questengine/objects/SceneInfo.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/layers/SceneLayerContainer.h"
#include "scenetools/ScenePlayer.h"

#include <algorithm>

namespace QuestEngine {

// The tutorial group always takes this position in the list.
constexpr size_t kTutorialPosition = 10;

void GroupManager::TreeDeleter::operator()(GameTools::XMLNode<char>* node) const { delete node; }

GroupManager::GroupManager(const std::string& itemsFile, GUITools::GUITextTool* texts, const std::string& scene)
    : textTool(texts), sceneName(scene) {
    if (!itemsFile.empty()) Load(itemsFile);
}

GroupManager::~GroupManager() = default;

void GroupManager::Load(const std::string& itemsFile) {
    GameTools::XMLNode<char>* root = nullptr;
    try {
        GameTools::XMLParser().ParseFile(itemsFile, root);
    } catch (const Kestrix::FileError& error) {
        Kestrix::LogAbort(error.GetMessage());
    }
    // The manager owns the tree from here on; a null root leaves it without groups.
    itemsTree.reset(root);
    if (!root) return;
    // Has to come before the loop below, because each group copies the default colour when it is
    // created.
    if (const char* text = root->GetAttribute("default_color")) {
        float values[4];
        Kestrix::ParseVector4(text, values);
        defaultColor = Kestrix::Color(values[0], values[1], values[2], values[3]);
    }
    if (const char* text = root->GetAttribute("single_group_mode")) singleGroupMode = std::atoi(text) != 0;
    for (const auto* entry : root->children) {
        GameTools::XMLNode<char>* element = entry->pointer;
        const char* group = element->GetAttribute("group");
        if (!group) Kestrix::LogAbort(L"Group attribute not found in " + Kestrix::ShownPath(itemsFile) + L" file!");
        // Elements that name the same group are merged into it, and groups stand in order of first
        // mention.
        GetOrCreateGroup(group)->AddItemNode(element);
    }
}

Group* GroupManager::GetOrCreateGroup(const std::string& name) {
    const auto found = groupsByName.find(name);
    if (found != groupsByName.end()) return found->second;
    groups.push_back(std::make_unique<Group>(name, textTool, sceneName, defaultColor));
    groupsByName[name] = groups.back().get();
    return groups.back().get();
}

int32_t GroupManager::CountOpenGroups() const {
    return int32_t(std::count_if(groups.begin(), groups.end(),
                                 [](const std::unique_ptr<Group>& group) { return group->HasUnfound(); }));
}

Group* GroupManager::GetFirstOpenGroup() const {
    for (const auto& group : groups)
        if (group->HasUnfound()) return group.get();
    return nullptr;
}

Group* GroupManager::FindGroupOfItem(const std::string& itemName) const {
    for (const auto& group : groups)
        if (group->FindItem(itemName)) return group.get();
    return nullptr;
}

Item* GroupManager::FindItem(const std::string& itemName) const {
    const Group* group = FindGroupOfItem(itemName);
    return group ? group->FindItem(itemName) : nullptr;
}

void GroupManager::SwapGroups(size_t a, size_t b) { std::swap(groups[a], groups[b]); }

void GroupManager::PlaceTutorialGroup(const std::string& name) {
    // Position 10 counts from zero, so the slot exists only from eleven groups on.
    if (groups.size() <= kTutorialPosition) return;
    for (size_t i = 0; i < groups.size(); ++i) {
        if (groups[i]->name == name) {
            // The group that stood there moves to position i, and the others keep their places.
            SwapGroups(i, kTutorialPosition);
            return;
        }
    }
}

void GroupManager::SaveToSceneInfo(SceneInfo& info) const {
    // Both lists are emptied first, so saving again replaces the record instead of adding to it.
    info.groupNames.clear();
    info.items.clear();
    for (const auto& group : groups) {
        info.groupNames.push_back(group->name);
        for (const auto& item : group->GetItems()) info.items.push_back({item->name, item->found});
    }
}

void GroupManager::RestoreFromSceneInfo(const SceneInfo& info) {
    for (size_t i = 0; i < info.groupNames.size() && i < groups.size(); ++i) {
        for (size_t j = 0; j < groups.size(); ++j) {
            if (groups[j]->name == info.groupNames[i]) {
                // Each swap settles position i: from A, B, C with C, A, B saved, the first swap
                // gives C, B, A and the second C, A, B. A saved name that no group has causes no
                // swap.
                SwapGroups(i, j);
                break;
            }
        }
    }
    for (const SceneInfoItem& saved : info.items) {
        if (!saved.found) continue;
        // A saved object that no group holds is passed over.
        if (Item* item = FindItem(saved.name)) item->found = true;
    }
}

bool GroupManager::UpdateLayerStates(SceneTools::ScenePlayer& scene) {
    SceneTools::SceneLayerContainer* container = scene.GetLayerContainer();
    bool anyChanged = false;
    for (const auto& group : groups) {
        if (!group->changed) continue;
        // Clearing the mark applies each change once; later calls skip the group until it is
        // marked again.
        group->changed = false;
        anyChanged = true;
        for (const std::string& path : group->GetLayers()) {
            if (group->hidden) {
                // Only collected for now, because a shown group anywhere in the list may need the
                // same layer.
                layersToDisable.push_back(path);
            } else if (SceneTools::SceneLayer* layer = container->FindLayer("", path)) {
                layer->SetEnabled(true);
            }
        }
    }
    if (!anyChanged) return false;
    // A layer that a shown group also stands on must stay clickable.
    for (const auto& group : groups) {
        // If a hidden group lists shelf and box and a shown one lists box, only shelf is switched
        // off. Shown groups that did not change count here too.
        if (group->hidden) continue;
        for (const std::string& path : group->GetLayers())
            layersToDisable.erase(std::remove(layersToDisable.begin(), layersToDisable.end(), path),
                                  layersToDisable.end());
    }
    for (const std::string& path : layersToDisable)
        if (SceneTools::SceneLayer* layer = container->FindLayer("", path)) layer->SetEnabled(false);
    // The list is a member, so paths left in it would be disabled again by a later call.
    layersToDisable.clear();
    return true;
}

}  // namespace QuestEngine
