#pragma once
// Keeps every sprite group and updates them once per frame, after the
// particle systems.

#include "engine/core/GlobalPointerHolder.h"
#include "engine/graphics/ObjectManager.h"
#include "engine/graphics/SpriteGroup.h"

#include <vector>

namespace Kestrix {

class SpriteGroupManager : public GlobalPointerHolder<SpriteGroupManager> {
public:
    SpriteGroupManager();
    virtual ~SpriteGroupManager();
    SpriteGroupManager(const SpriteGroupManager&) = delete;
    SpriteGroupManager& operator=(const SpriteGroupManager&) = delete;

    void AddGroup(SpriteGroup* group) { groups.Add(group); }
    // Unlists without deleting.
    bool RemoveGroup(SpriteGroup* group) { return groups.Remove(group); }
    const std::vector<SpriteGroup*>& GetGroups() const { return groups.GetObjects(); }

    // SpriteGroup::Update of every listed group, in list order; called once
    // per frame by Engine::Update.
    void Update();

private:
    ObjectManager<SpriteGroup> groups;
};

}  // namespace Kestrix
