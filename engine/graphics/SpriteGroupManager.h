#pragma once
// Keeps every sprite group and advances them once per frame. This first form
// has no groups yet; the engine brings it up, updates it and takes it down.

#include "engine/core/GlobalPointerHolder.h"

namespace Kestrix {

class SpriteGroupManager : public GlobalPointerHolder<SpriteGroupManager> {
public:
    SpriteGroupManager();
    virtual ~SpriteGroupManager();
    SpriteGroupManager(const SpriteGroupManager&) = delete;
    SpriteGroupManager& operator=(const SpriteGroupManager&) = delete;

    // Advances every sprite group; called once per frame by Engine::Update.
    void Update();
};

}  // namespace Kestrix
