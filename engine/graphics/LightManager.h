#pragma once
// The lights by id, and the scene's ambient colour, sent once per frame.

#include "engine/core/GlobalPointerHolder.h"
#include "engine/core/math/Color.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <vector>

namespace Kestrix {

class Light;

class LightManager : public GlobalPointerHolder<LightManager> {
public:
    LightManager();
    virtual ~LightManager();
    LightManager(const LightManager&) = delete;
    LightManager& operator=(const LightManager&) = delete;

    // A new light with the next free id (freed ids first, oldest first);
    // its device slot is the id.
    Light* CreateLight();
    void DeleteLight(Light* light);
    Light* GetLight(int32_t id) const;

    // Once per frame: the ambient colour when it changed, then every light.
    void Apply();
    void SetLighting(bool enable);

    void SetAmbient(const Color& color) { ambient = color; }
    const Color& GetAmbient() const { return ambient; }
    const std::vector<int32_t>& GetUsedIds() const { return usedIds; }

private:
    std::deque<int32_t> freeIds;
    std::vector<int32_t> usedIds;
    std::map<int32_t, std::unique_ptr<Light>> lights;
    Color ambient{0.0f, 0.0f, 0.0f, 1.0f};
};

}  // namespace Kestrix
