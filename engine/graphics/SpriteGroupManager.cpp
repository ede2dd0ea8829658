#include "engine/graphics/SpriteGroupManager.h"

namespace Kestrix {

SpriteGroupManager::SpriteGroupManager() = default;

SpriteGroupManager::~SpriteGroupManager() = default;

void SpriteGroupManager::Update() {}

}  // namespace Kestrix
