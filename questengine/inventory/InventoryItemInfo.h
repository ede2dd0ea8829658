#pragma once
// One item of "data\inventory\inventory.xml": its pictures and animation
// speeds, its shown name, the parts it is assembled from, the icon for a
// count or a state of the game, and the drop zones it can be used on with
// which of them it has been used on already.

#include "engine/core/math/Vector2.h"
#include "gametools/xml/XMLNode.h"
#include "questengine/inventory/DropZoneEntry.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace GUITools {
class GUITextTool;
}

namespace SceneTools {
class SceneVariableManager;
}

namespace QuestEngine {

class InventoryItemInfo {
public:
    static constexpr const char* kDefaultModel = "inventory/models/default_animation";
    static constexpr float kDefaultAnimationSpeed = 10.0f;
    static constexpr const char* kTextPrefix = "gameplay/inventory_items/";

    // Aborts on an element with both "icon" and "icon_by_condition".
    InventoryItemInfo(GUITools::GUITextTool* textTool, GameTools::XMLNode<char>* element);
    virtual ~InventoryItemInfo() = default;
    InventoryItemInfo(const InventoryItemInfo&) = delete;
    InventoryItemInfo& operator=(const InventoryItemInfo&) = delete;

    // The icon's picture for the count, or for the first condition (in text
    // order) that holds, else the item's own.
    std::string GetIconShader(uint32_t count, const SceneTools::SceneVariableManager& variables) const;
    // Marks every entry of the zone used; `animated` gets the last such
    // entry's flag and is left alone when the item does not list the zone.
    void MarkDropZoneUsed(const std::string& zone, bool& animated);
    bool CheckDropZoneCondition(const std::string& zone, const SceneTools::SceneVariableManager& variables) const;
    std::string GetDropZoneSound(const std::string& zone) const;
    // The zones not used yet, in file order.
    void GetRemainingDropZones(std::vector<std::string>& zones) const;
    // Every entry used except those listed.
    void SetRemainingDropZones(const std::vector<std::string>& zones);

    const std::string& GetName() const { return name; }
    const std::wstring& GetDisplayName() const { return displayName; }
    uint32_t GetMaximumCount() const { return maximumCount; }
    const std::string& GetShader() const { return shader; }
    float GetIconAnimationSpeed() const { return iconAnimationSpeed; }
    const std::string& GetBigShader() const { return bigShader; }
    float GetBigItemAnimationSpeed() const { return bigItemAnimationSpeed; }
    const std::string& GetModel() const { return model; }
    const Kestrix::Vector2& GetOffsetPoint() const { return offsetPoint; }
    const std::vector<DropZoneEntry>& GetDropZones() const { return dropZones; }
    bool AreAllDropZonesUsed() const { return allDropZonesUsed; }
    const std::map<std::string, std::string>& GetParts() const { return parts; }
    const std::map<uint32_t, std::string>& GetIconsByCount() const { return iconsByCount; }
    const std::map<std::string, std::string>& GetIconsByCondition() const { return iconsByCondition; }
    const std::string& GetSound() const { return sound; }

private:
    const DropZoneEntry* FindDropZone(const std::string& zone) const;
    void UpdateAllDropZonesUsed();

    std::string name;
    std::wstring displayName;
    uint32_t maximumCount = 1;
    std::string shader;
    float iconAnimationSpeed = kDefaultAnimationSpeed;
    std::string bigShader;
    float bigItemAnimationSpeed = kDefaultAnimationSpeed;
    std::string model = kDefaultModel;
    Kestrix::Vector2 offsetPoint{0.0f, 0.0f};
    std::vector<DropZoneEntry> dropZones;
    bool allDropZonesUsed = false;
    std::map<std::string, std::string> parts;
    std::map<uint32_t, std::string> iconsByCount;
    std::map<std::string, std::string> iconsByCondition;
    std::string sound;
};

}  // namespace QuestEngine
