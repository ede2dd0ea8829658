#pragma once
// One hidden object of a scene's items file: where its layer is, where the
// hint points for it, and whether the player has found it.

#include "engine/core/math/Vector2.h"

#include <string>

namespace QuestEngine {

class Item {
public:
    explicit Item(const std::string& itemName) : name(itemName) {}
    virtual ~Item() = default;
    Item(const Item&) = delete;
    Item& operator=(const Item&) = delete;

    std::string name;
    std::string layerFullName;
    // Set once, by the level when the player clicks it or by a restored save.
    bool found = false;
    Kestrix::Vector2 hintPosition{0.0f, 0.0f};
    std::string silhouetteName;
};

}  // namespace QuestEngine
