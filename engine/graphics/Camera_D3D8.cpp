/*
 * Builds two device projections from the camera's kind, view rectangle and depth range, one plain
 * and one biased, and sends one of them with the view. BuildDeviceMatrices must have run before
 * Apply or ApplyZBiased, since both pass on the stored matrices as they are.
 */
#include "engine/graphics/Camera_D3D8.h"

#include "engine/graphics/RenderSystem_D3D8.h"

namespace Kestrix {

namespace {

// The device's projection (depth 0 to 1, row vectors) for the extents.
Matrix4 DeviceProjection(int32_t kind, const CameraRect& rect, float n, float f) {
    float l = rect.left, r = rect.right, t = rect.top, b = rect.bottom;
    Matrix4 m;
    for (float& e : m.m)
        e = 0.0f;
    if (kind == CameraPerspective) {
        // x and y are divided by w, which m[11] sets to the view depth. Depth itself runs from 0
        // at n to 1 at f.
        m[0] = 2 * n / (r - l);
        m[5] = 2 * n / (t - b);
        m[8] = (r + l) / (l - r);
        m[9] = (t + b) / (b - t);
        m[10] = f / (f - n);
        m[11] = 1.0f;
        m[14] = f * n / (n - f);
    } else {
        m[0] = 2 / (r - l);
        m[5] = 2 / (t - b);
        m[10] = 1 / (n - f);
        m[12] = -(r + l) / (r - l);
        m[13] = -(t + b) / (t - b);
        m[14] = n / (n - f);
        m[15] = 1.0f;
    }
    return m;
}

}  // namespace

Camera_D3D8::Camera_D3D8(RenderSystem_D3D8* owner, int32_t cameraKind) : Camera(cameraKind), renderSystem(owner) {}

void Camera_D3D8::BuildDeviceMatrices() {
    deviceProjection = DeviceProjection(kind, viewRect, nearValue, farValue);
    // The far plane one unit further away makes perspective depths slightly smaller, so the model
    // wins against surfaces at its own distance. With near 1 and far 10, depth at 10 falls from 1
    // to 0.99.
    deviceZBiasedProjection = DeviceProjection(kind, viewRect, nearValue, farValue + 1.0f);
}

void Camera_D3D8::Send(const Matrix4& matrix, const wchar_t* where) {
    if (!renderSystem || !renderSystem->GetDevice())
        return;
    renderSystem->CheckD3DResult(where, renderSystem->GetDevice()->SetTransform(Platform::TransformKind::Projection,
                                                                               matrix.m));
    renderSystem->SetViewMatrix(view);
}

void Camera_D3D8::Apply() { Send(deviceProjection, L"Camera_D3D8::Apply"); }

void Camera_D3D8::ApplyZBiased() { Send(deviceZBiasedProjection, L"Camera_D3D8::ApplyZBiased"); }

}  // namespace Kestrix
