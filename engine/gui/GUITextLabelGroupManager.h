#pragma once
// Named groups of text labels whose texts share one fitted scale. The labels
// do the fitting; this only keeps who belongs where. A label is in at most
// one group.

#include <map>
#include <string>
#include <vector>

namespace Kestrix {

class GUITextLabel;

class GUITextLabelGroupManager {
public:
    GUITextLabelGroupManager();
    virtual ~GUITextLabelGroupManager() = default;
    GUITextLabelGroupManager(const GUITextLabelGroupManager&) = delete;
    GUITextLabelGroupManager& operator=(const GUITextLabelGroupManager&) = delete;

    // Leaves any group first; an empty name only leaves.
    void AddLabel(GUITextLabel* label, const std::string& groupName);
    void RemoveLabel(GUITextLabel* label);
    // The group itself; an empty or unknown name gives the empty group.
    std::vector<GUITextLabel*>& GetGroup(const std::string& groupName);

private:
    std::map<std::string, std::vector<GUITextLabel*>> groups;
};

}  // namespace Kestrix
