#pragma once
// Owns every camera, hands out integer ids (freed ids are reused, oldest
// first), updates all cameras once per frame and remembers which camera was
// applied last.

#include "engine/core/GlobalPointerHolder.h"

#include <cstdint>
#include <deque>
#include <vector>

namespace Kestrix {

class Camera;

struct Viewport {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

class CameraManager : public GlobalPointerHolder<CameraManager> {
public:
    CameraManager();
    virtual ~CameraManager();
    CameraManager(const CameraManager&) = delete;
    CameraManager& operator=(const CameraManager&) = delete;

    Camera* CreateCamera(int32_t kind);
    // Null, or a camera this manager did not make, does nothing.
    void DeleteCamera(Camera* camera);
    // Once per frame: viewport, every camera, and no camera applied yet.
    void Reset();

    Camera* GetDefaultCamera() const { return defaultCamera; }
    Camera* GetCamera(int32_t id) const;
    // The id of a camera of this manager, or -1.
    int32_t GetId(const Camera* camera) const;
    const std::vector<int32_t>& GetUsedIds() const { return usedIds; }
    const Viewport& GetViewport() const { return viewport; }

    Camera* currentCamera = nullptr;
    bool currentZBiased = false;

private:
    Viewport viewport;
    std::deque<int32_t> freeIds;
    std::vector<int32_t> usedIds;
    std::vector<Camera*> cameras;
    Camera* defaultCamera = nullptr;
};

}  // namespace Kestrix
