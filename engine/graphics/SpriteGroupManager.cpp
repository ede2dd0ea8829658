/*
 * Runs the update of the listed sprite groups in list order, passing over null entries.
 */
#include "engine/graphics/SpriteGroupManager.h"

namespace Kestrix {

SpriteGroupManager::SpriteGroupManager() = default;

SpriteGroupManager::~SpriteGroupManager() = default;

void SpriteGroupManager::Update() {
    for (SpriteGroup* group : groups.GetObjects()) {
        if (group) group->Update();
    }
}

}  // namespace Kestrix
