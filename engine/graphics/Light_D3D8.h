#pragma once
// A light of the platform device; switched off when destroyed.

#include "engine/graphics/Light.h"

namespace Platform {
class GraphicsDevice;
}

namespace Kestrix {

class RenderSystem_D3D8;

class Light_D3D8 : public Light {
public:
    Light_D3D8(RenderSystem_D3D8* renderSystem, int32_t index);
    ~Light_D3D8() override;

    void Refresh() override;

private:
    RenderSystem_D3D8* renderSystem;
};

}  // namespace Kestrix
