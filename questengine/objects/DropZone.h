#pragma once
// A scene layer on which inventory items can be used: which items it takes,
// and whether a dragged item's picture lies over a visible part of it that
// no other layer covers.

#include <string>
#include <vector>

namespace GameTools {
class Sprite2D;
}

namespace SceneTools {
class SceneLayer;
class ScenePlayer;
}  // namespace SceneTools

namespace QuestEngine {

class DropZone {
public:
    // Reads the layer element's "accepts_items"; aborts without one.
    explicit DropZone(SceneTools::SceneLayer* layer);
    virtual ~DropZone() = default;
    DropZone(const DropZone&) = delete;
    DropZone& operator=(const DropZone&) = delete;

    bool AcceptsItem(const std::string& item) const;
    // Probes rings of points around the centre of the 256 x 256 item picture
    // for one on the zone's own pixels with the zone topmost there.
    bool IsItemOver(const GameTools::Sprite2D* item, const SceneTools::ScenePlayer* scene) const;

    SceneTools::SceneLayer* GetLayer() const { return layer; }
    const std::string& GetLayerName() const { return layerName; }
    const std::string& GetLayerPath() const { return layerPath; }
    const std::vector<std::string>& GetAcceptedItems() const { return acceptedItems; }

private:
    SceneTools::SceneLayer* layer = nullptr;
    std::string layerName;
    std::string layerPath;
    std::vector<std::string> acceptedItems;
};

}  // namespace QuestEngine
