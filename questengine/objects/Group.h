#pragma once
// A named group of hidden objects: the object list shows groups, and a group
// is done when all its objects are found. It keeps the title text for its
// count of remaining objects and the layers its objects stand on, which are
// switched off while the group waits to enter the list.

#include "engine/core/math/Color.h"
#include "gametools/xml/XMLNode.h"
#include "questengine/objects/Item.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace GUITools {
class GUITextTool;
}

namespace QuestEngine {

class Group {
public:
    Group(const std::string& groupName, GUITools::GUITextTool* texts, const std::string& scene,
          const Kestrix::Color& defaultTitleColor);
    virtual ~Group();
    Group(const Group&) = delete;
    Group& operator=(const Group&) = delete;

    // Adds the object unless one of its name is here already; the group's
    // properties and layers of the element are read either way, so the last
    // element that carries one wins.
    void AddItemNode(GameTools::XMLNode<char>* element);
    int32_t CountUnfound() const;
    // CountUnfound() > 0, without walking past the first one: asked every frame.
    bool HasUnfound() const;
    // The title for the objects still to find, rebuilt only when that count
    // changed.
    const std::wstring& GetCounterText();
    Item* FindItem(const std::string& itemName) const;
    const std::vector<std::unique_ptr<Item>>& GetItems() const { return items; }
    const std::vector<std::string>& GetLayers() const { return layers; }

    // Read and written by the object list of the heads-up display.
    std::string name;
    std::string font;
    Kestrix::Color defaultColor;
    // Negative red means "not set": the default colour is used.
    Kestrix::Color color{-1.0f, -1.0f, -1.0f, -1.0f};
    // While this scene variable is not empty the default colour is used again.
    std::string revertVariable;
    std::string sceneName;
    // Set while the group waits to enter the object list: its layers are off.
    bool hidden = false;
    bool changed = false;

private:
    std::vector<std::unique_ptr<Item>> items;
    std::map<std::string, Item*> itemsByName;
    GUITools::GUITextTool* textTool = nullptr;
    std::wstring counterText;
    int32_t cachedCount = -1;
    std::vector<std::string> layers;
};

}  // namespace QuestEngine
