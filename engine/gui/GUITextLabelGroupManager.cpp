/*
 * Files raw label pointers under group names and hands the lists out by reference; it owns no
 * label. Adding a label first takes it out of its old list, so lookups by label can stop at the
 * first hit.
 */
#include "engine/gui/GUITextLabelGroupManager.h"

#include <algorithm>

namespace Kestrix {

// Creates the list GetGroup falls back on; AddLabel puts nothing into it.
GUITextLabelGroupManager::GUITextLabelGroupManager() { groups[std::string()]; }

void GUITextLabelGroupManager::AddLabel(GUITextLabel* label, const std::string& groupName) {
    RemoveLabel(label);
    if (groupName.empty()) return;
    std::vector<GUITextLabel*>& group = groups[groupName];
    if (std::find(group.begin(), group.end(), label) == group.end()) group.push_back(label);
}

void GUITextLabelGroupManager::RemoveLabel(GUITextLabel* label) {
    for (auto& entry : groups) {
        auto found = std::find(entry.second.begin(), entry.second.end(), label);
        if (found == entry.second.end()) continue;
        entry.second.erase(found);
        return;
    }
}

std::vector<GUITextLabel*>& GUITextLabelGroupManager::GetGroup(const std::string& groupName) {
    if (!groupName.empty()) {
        auto found = groups.find(groupName);
        if (found != groups.end()) return found->second;
    }
    return groups[std::string()];
}

}  // namespace Kestrix
