#include "engine/graphics/Camera.h"

#include "engine/core/Config.h"
#include "engine/core/Window.h"

#include <cmath>

namespace Kestrix {

Camera::Camera(int32_t cameraKind) : kind(cameraKind), frustum(std::make_unique<Frustum>()) {}

Camera::~Camera() = default;

void Camera::ApplyZoom(Matrix4& viewMatrix) {
    if (zoom > 1.0f)
        viewMatrix = Matrix4::Multiply(viewMatrix, zoomMatrix);
}

CameraScreen Camera::CurrentScreen() {
    CameraScreen screen;
    if (Config* config = Config::Get()) {
        uint32_t width = 0, height = 0;
        ParseVideoMode(config->GetValues().mode, &width, &height, nullptr);
        if (height != 0)
            screen.modeAspect = static_cast<float>(width) / static_cast<float>(height);
    }
    if (Window* window = Window::Get()) {
        screen.fullscreen = window->fullscreen;
        screen.widescreen = window->widescreen;
        screen.windowAspect = window->GetAspect();
        screen.designAspect = window->designAspect;
    }
    return screen;
}

void Camera::Update() { UpdateFor(CurrentScreen()); }

void Camera::UpdateFor(const CameraScreen& screen) {
    float a = screen.modeAspect;
    if (screen.fullscreen && screen.widescreen)
        a = screen.windowAspect;

    if (kind == CameraPerspective) {
        float t = nearValue * std::tan(fieldOfView * a * 0.25f);
        designRect = CameraRect{t, -t, -t * a, t * a};
        viewRect = designRect;
        if (screen.fullscreen) {
            if (screen.windowAspect > screen.designAspect + 0.01f) {
                float k = screen.windowAspect / screen.designAspect;
                viewRect.left *= k;
                viewRect.right *= k;
            } else if (screen.windowAspect < screen.designAspect - 0.01f) {
                float k = screen.designAspect / screen.windowAspect;
                viewRect.top *= k;
                viewRect.bottom *= k;
            }
        }
    } else {
        designRect = CameraRect{viewHeight, 0.0f, 0.0f, viewWidth};
        viewRect = designRect;
        if (screen.fullscreen) {
            float w = screen.windowAspect;
            if (a < w + 0.01f) {
                float d = (w / a - 1.0f) * viewWidth * 0.5f;
                viewRect.left -= d;
                viewRect.right += d;
            } else {
                float d = (viewWidth - 1024.0f) * 0.5f;
                viewRect.left += d;
                viewRect.right -= d;
            }
        }
    }

    // The projection used for culling, from the design extents.
    float n = nearValue, f = farValue;
    float l = designRect.left, r = designRect.right, t = designRect.top, b = designRect.bottom;
    projection = Matrix4();
    for (float& e : projection.m)
        e = 0.0f;
    zBiasedProjection = projection;
    float biasedFar = f + 1.0f;
    if (kind == CameraPerspective) {
        projection[0] = 2 * n / (r - l);
        projection[5] = 2 * n / (t - b);
        projection[8] = (r + l) / (r - l);
        projection[9] = (t + b) / (t - b);
        projection[10] = -(f + n) / (f - n);
        projection[11] = -1.0f;
        projection[14] = -2 * f * n / (f - n);
        zBiasedProjection = projection;
        zBiasedProjection[10] = -(biasedFar + n) / (biasedFar - n);
        zBiasedProjection[14] = -2 * biasedFar * n / (biasedFar - n);
    } else {
        projection[0] = 2 / (r - l);
        projection[5] = 2 / (t - b);
        projection[10] = 1 / (n - f);
        projection[12] = -(r + l) / (r - l);
        projection[13] = -(t + b) / (t - b);
        projection[14] = n / (n - f);
        projection[15] = 1.0f;
        zBiasedProjection = projection;
        zBiasedProjection[10] = -2 / (biasedFar - n);
        zBiasedProjection[14] = -(biasedFar + n) / (biasedFar - n);
    }

    // View: the inverse rotation after the inverse translation, kept in
    // the device's row-vector arrangement.
    Matrix4 rotation = QuaternionToMatrix(orientation);
    Matrix4::Transpose(rotation);
    Matrix4 v = Matrix4::Multiply(rotation, Matrix4::Translation(-position));
    if (hasViewTransform)
        v = Matrix4::Multiply(v, viewTransform);
    ApplyZoom(v);
    Matrix4::Transpose(v);
    view = v;

    right = Vector3(view[0], view[4], view[8]);
    up = Vector3(view[1], view[5], view[9]);
    back = Vector3(view[2], view[6], view[10]);
    Vector3::SetLength(back, 1.0f);

    frustum->Update(projection, view);
    BuildDeviceMatrices();
}

}  // namespace Kestrix
