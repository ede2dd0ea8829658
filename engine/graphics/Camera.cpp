/*
 * Turns a camera's settings and the shape of the screen into extents, projections, view matrix,
 * axes and frustum. Update takes a snapshot of configuration and window through CurrentScreen and
 * passes it to UpdateFor, which does the work. The projections there come from the design extents,
 * while any full-screen adjustment goes only into viewRect. The frustum needs both projection and
 * view, so it follows them, and the BuildDeviceMatrices hook runs last, when all results are in
 * place.
 */
#include "engine/graphics/Camera.h"

#include "engine/core/Config.h"
#include "engine/core/Window.h"

#include <cmath>
#include <string>

namespace Kestrix {

Camera::Camera(int32_t cameraKind) : kind(cameraKind), frustum(std::make_unique<Frustum>()) {}

Camera::~Camera() = default;

void Camera::ApplyZoom(Matrix4& viewMatrix) {
    if (zoom > 1.0f)
        viewMatrix = Matrix4::Multiply(viewMatrix, zoomMatrix);
}

namespace {

// The mode's size, parsed again only when its text changes (the options):
// every camera reads it every frame.
struct ParsedMode {
    std::string text;
    uint32_t width = 0;
    uint32_t height = 0;
    // Without this flag, a first text that is empty would equal the fresh cache and never be
    // parsed.
    bool parsed = false;
};

// The result refers to a single cache entry per thread; a later call on that thread with another
// text overwrites it.
const ParsedMode& ParseModeOnce(const std::string& text) {
    static thread_local ParsedMode mode;
    if (!mode.parsed || mode.text != text) {
        mode.text = text;
        ParseVideoMode(text, &mode.width, &mode.height, nullptr);
        mode.parsed = true;
    }
    return mode;
}

}  // namespace

CameraScreen Camera::CurrentScreen() {
    CameraScreen screen;
    if (Config* config = Config::Get()) {
        const ParsedMode& mode = ParseModeOnce(config->GetValues().mode);
        // A height of 0 would divide by zero, so the default aspect stays.
        if (mode.height != 0)
            screen.modeAspect = static_cast<float>(mode.width) / static_cast<float>(mode.height);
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

namespace {

// A full screen of another shape than the design widens or heightens the
// perspective view rather than stretching it.
CameraRect PerspectiveViewRect(const CameraRect& design, const CameraScreen& screen) {
    CameraRect view = design;
    if (!screen.fullscreen)
        return view;
    // A 16:9 screen with a 4:3 design gives k = 1.333, so left and right each move out by a third.
    // Differences up to 0.01 count as equal.
    if (screen.windowAspect > screen.designAspect + 0.01f) {
        float k = screen.windowAspect / screen.designAspect;
        view.left *= k;
        view.right *= k;
    } else if (screen.windowAspect < screen.designAspect - 0.01f) {
        float k = screen.designAspect / screen.windowAspect;
        view.top *= k;
        view.bottom *= k;
    }
    return view;
}

CameraRect OrthographicViewRect(const CameraRect& design, const CameraScreen& screen, float aspect,
                                float viewWidth) {
    CameraRect view = design;
    if (!screen.fullscreen)
        return view;
    float w = screen.windowAspect;
    // With aspect 4:3, a 16:9 screen and a width of 1024, d is about 170.7 and the view runs from
    // -170.7 to 1194.7. The other branch ignores the aspects and trims both sides until 1024 units
    // remain: a width of 1366 loses 171 on each.
    if (aspect < w + 0.01f) {
        float d = (w / aspect - 1.0f) * viewWidth * 0.5f;
        view.left -= d;
        view.right += d;
    } else {
        float d = (viewWidth - 1024.0f) * 0.5f;
        view.left += d;
        view.right -= d;
    }
    return view;
}

// The projection used for culling, from the design extents, and the same
// with the far plane a unit further.
void BuildProjections(bool perspective, float n, float f, const CameraRect& rect, Matrix4& projection,
                      Matrix4& zBiasedProjection) {
    float l = rect.left, r = rect.right, t = rect.top, b = rect.bottom;
    projection = Matrix4();
    // The perspective branch never writes element 15 and relies on this clearing for its 0.
    for (float& e : projection.m)
        e = 0.0f;
    // In perspective the further plane lowers depth slightly: with near 1 and far 1000, a point
    // 1000 away gets 0.999998 instead of 1.
    float biasedFar = f + 1.0f;
    if (perspective) {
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
}

}  // namespace

void Camera::UpdateFor(const CameraScreen& screen) {
    float a = screen.modeAspect;
    if (screen.fullscreen && screen.widescreen)
        a = screen.windowAspect;

    const bool perspective = kind == CameraPerspective;
    if (perspective) {
        // The aspect scales the angle too. The default field of 90 degrees at 4:3 gives tan(30
        // degrees), so with near 1 the half height is about 0.577 and the half width 0.770.
        float t = nearValue * std::tan(fieldOfView * a * 0.25f);
        designRect = CameraRect{t, -t, -t * a, t * a};
        viewRect = PerspectiveViewRect(designRect, screen);
    } else {
        designRect = CameraRect{viewHeight, 0.0f, 0.0f, viewWidth};
        viewRect = OrthographicViewRect(designRect, screen, a, viewWidth);
    }
    BuildProjections(perspective, nearValue, farValue, designRect, projection, zBiasedProjection);

    // View: the inverse rotation after the inverse translation, kept in
    // the device's row-vector arrangement.
    Matrix4 rotation = QuaternionToMatrix(orientation);
    // The transpose equals the inverse only for a pure rotation, so orientation must be a unit
    // quaternion.
    Matrix4::Transpose(rotation);
    Matrix4 v = Matrix4::Multiply(rotation, Matrix4::Translation(-position));
    if (hasViewTransform)
        v = Matrix4::Multiply(v, viewTransform);
    // Zoom has to be applied before the transpose below, in the same arrangement as viewTransform.
    ApplyZoom(v);
    Matrix4::Transpose(v);
    view = v;

    // The axes are read from the finished view, so they include the view transform and zoom; only
    // back is rescaled to length 1.
    right = Vector3(view[0], view[4], view[8]);
    up = Vector3(view[1], view[5], view[9]);
    back = Vector3(view[2], view[6], view[10]);
    Vector3::SetLength(back, 1.0f);

    frustum->Update(projection, view);
    BuildDeviceMatrices();
}

}  // namespace Kestrix
