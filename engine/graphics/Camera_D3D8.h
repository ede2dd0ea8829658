#pragma once
// A camera of the platform device: device projections built in the device's
// arrangement (depth 0 to 1) and sent when a model is drawn through it.

#include "engine/graphics/Camera.h"

namespace Kestrix {

class RenderSystem_D3D8;

class Camera_D3D8 : public Camera {
public:
    Camera_D3D8(RenderSystem_D3D8* renderSystem, int32_t kind);

    // Sends the projection straight to the device (cameras are applied only
    // when they change between models), then the view through the cache.
    void Apply() override;
    void ApplyZBiased() override;

    Matrix4 deviceProjection;
    Matrix4 deviceZBiasedProjection;

protected:
    void BuildDeviceMatrices() override;

private:
    void Send(const Matrix4& matrix, const wchar_t* where);

    RenderSystem_D3D8* renderSystem;
};

}  // namespace Kestrix
