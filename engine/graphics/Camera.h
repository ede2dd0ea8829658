#pragma once
// A camera turns world (or GUI) space into the device's clip space: the
// projection used for culling, the view, the extents that are really visible
// in the window (wider or taller than the design in a full-screen window of
// another aspect) and the frustum.

#include "engine/core/math/Matrix4.h"
#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector3.h"
#include "engine/graphics/Frustum.h"

#include <cstdint>
#include <memory>

namespace Kestrix {

enum CameraKind : int32_t {
    CameraPerspective = 0,
    CameraOrthographic = 1,
};

// Extents of a view: top, bottom, left, right.
struct CameraRect {
    float top = 1.0f;
    float bottom = -1.0f;
    float left = -1.0f;
    float right = 1.0f;
};

// What the camera needs of the window and the configuration; the manager
// fills it from the engine's window and `v_mode` every frame.
struct CameraScreen {
    float modeAspect = 4.0f / 3.0f;  // width / height of v_mode
    bool fullscreen = false;
    bool widescreen = false;
    float windowAspect = 4.0f / 3.0f;  // the desktop's aspect (full screen)
    float designAspect = 4.0f / 3.0f;
};

class Camera {
public:
    explicit Camera(int32_t kind);
    virtual ~Camera();
    Camera(const Camera&) = delete;
    Camera& operator=(const Camera&) = delete;

    // Recomputes extents, projections, view, axes and frustum for the
    // current window (read from the engine's window and configuration).
    virtual void Update();
    virtual void Apply() {}
    virtual void ApplyZBiased() {}
    // view = view x zoomMatrix when zoom is above 1.
    virtual void ApplyZoom(Matrix4& viewMatrix);

    // The same recomputation for a given screen (tests and tools).
    void UpdateFor(const CameraScreen& screen);
    // The screen of the engine's window and configuration right now.
    static CameraScreen CurrentScreen();

    float zoom = 1.0f;
    Matrix4 zoomMatrix;
    int32_t kind;
    float nearValue = 1.0f;
    float farValue = 1000.0f;
    float fieldOfView = 1.5707964f;
    float viewWidth = 1.0f;
    float viewHeight = 1.0f;
    Quaternion orientation;
    Vector3 position;
    bool hasViewTransform = false;
    Matrix4 viewTransform;
    Matrix4 projection;
    Matrix4 zBiasedProjection;
    Matrix4 view;
    Matrix4 sceneTransform;
    bool hasSceneTransform = false;
    CameraRect designRect;
    CameraRect viewRect;
    Vector3 right;
    Vector3 up;
    Vector3 back;
    std::unique_ptr<Frustum> frustum;

protected:
    // Runs at the end of every update, so what the device is sent follows
    // the camera's settings in the same frame.
    virtual void BuildDeviceMatrices() {}
};

}  // namespace Kestrix
