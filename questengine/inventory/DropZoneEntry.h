#pragma once
// One drop zone an inventory item can be used on, as its description lists it.

#include <string>

namespace QuestEngine {

struct DropZoneEntry {
    // Compared with the name of the drop zone's layer.
    std::string zoneName;
    bool used = false;
    // Using the item here plays its open and close animations around the
    // scene's own.
    bool animatedApplication = false;
    std::string sound;
    // Over scene variables; empty holds.
    std::string condition;
};

}  // namespace QuestEngine
