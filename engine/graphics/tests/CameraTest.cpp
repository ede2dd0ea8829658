// Cameras: extents for the window, engine and device projections, the view,
// the frustum, and the camera manager's ids and frame reset.

#include "engine/core/EngineVariables.h"
#include "engine/graphics/CameraManager.h"
#include "engine/graphics/Camera_D3D8.h"
#include "engine/graphics/RenderSystem_D3D8.h"
#include "engine/graphics/tests/RecordingRenderSystemTest.h"
#include "platform/graphics/RecordingGraphicsDevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace Kestrix;
using Platform::RecordingGraphicsDevice;

namespace {

constexpr float kTolerance = 0.0001f;

class CameraTest : public RecordingRenderSystemTest {
protected:
    std::unique_ptr<Camera_D3D8> MakeCamera(int32_t kind) {
        return std::unique_ptr<Camera_D3D8>(static_cast<Camera_D3D8*>(renderSystem->CreateCamera(kind)));
    }

    // The design: 1024 x 768 in a window of the given aspect.
    static CameraScreen Screen(bool fullscreen, float windowAspect, bool widescreen = false) {
        CameraScreen screen;
        screen.modeAspect = 1024.0f / 768.0f;
        screen.designAspect = 1024.0f / 768.0f;
        screen.fullscreen = fullscreen;
        screen.widescreen = widescreen;
        screen.windowAspect = windowAspect;
        return screen;
    }

};

TEST_F(CameraTest, ExtentsFollowTheDesignAndTheFullScreenWindow) {
    auto perspective = MakeCamera(CameraPerspective);
    perspective->UpdateFor(Screen(false, 16.0f / 9.0f));
    EXPECT_NEAR(perspective->designRect.top, 0.5773503f, kTolerance);
    EXPECT_NEAR(perspective->designRect.bottom, -0.5773503f, kTolerance);
    EXPECT_NEAR(perspective->designRect.left, -0.7698004f, kTolerance);
    EXPECT_NEAR(perspective->designRect.right, 0.7698004f, kTolerance);
    EXPECT_FLOAT_EQ(perspective->viewRect.right, perspective->designRect.right);

    // A wider full-screen window shows more at the sides, a narrower one
    // more above and below.
    perspective->UpdateFor(Screen(true, 16.0f / 9.0f));
    EXPECT_NEAR(perspective->viewRect.right, 0.7698004f * (16.0f / 9.0f) / (4.0f / 3.0f), kTolerance);
    EXPECT_NEAR(perspective->viewRect.top, 0.5773503f, kTolerance);
    perspective->UpdateFor(Screen(true, 5.0f / 4.0f));
    EXPECT_NEAR(perspective->viewRect.top, 0.5773503f * (4.0f / 3.0f) / 1.25f, kTolerance);
    EXPECT_NEAR(perspective->viewRect.right, 0.7698004f, kTolerance);

    auto gui = MakeCamera(CameraOrthographic);
    gui->viewWidth = 1024.0f;
    gui->viewHeight = 768.0f;
    const struct {
        CameraScreen screen;
        float left, right;
    } cases[] = {
        {Screen(false, 16.0f / 9.0f), 0.0f, 1024.0f},
        {Screen(true, 16.0f / 9.0f), -170.67f, 1194.67f},
        {Screen(true, 4.0f / 3.0f), 0.0f, 1024.0f},
        {Screen(true, 5.0f / 4.0f), 0.0f, 1024.0f},  // narrower: a 1024-wide GUI keeps its sides
        {Screen(true, 16.0f / 9.0f, true), 0.0f, 1024.0f},  // wide screen: the window's own aspect
    };
    for (const auto& c : cases) {
        gui->UpdateFor(c.screen);
        EXPECT_NEAR(gui->viewRect.left, c.left, 0.01f) << c.screen.windowAspect;
        EXPECT_NEAR(gui->viewRect.right, c.right, 0.01f) << c.screen.windowAspect;
        EXPECT_EQ(gui->viewRect.top, 768.0f);
        EXPECT_EQ(gui->viewRect.bottom, 0.0f);
        EXPECT_EQ(gui->designRect.right, 1024.0f);
    }
}

TEST_F(CameraTest, GuiCameraPutsDepthWhereTheDeviceExpectsIt) {
    auto gui = MakeCamera(CameraOrthographic);
    gui->viewWidth = 1024.0f;
    gui->viewHeight = 768.0f;
    gui->nearValue = 500.0f;
    gui->farValue = -500.0f;
    gui->UpdateFor(Screen(false, 4.0f / 3.0f));
    const Matrix4& p = gui->deviceProjection;
    EXPECT_NEAR(p[10], 0.001f, 1e-7f);
    EXPECT_NEAR(p[14], 0.5f, 1e-7f);
    // x 0..1024 and y 0..768 fill the clip square.
    EXPECT_NEAR(p[0] * 1024.0f + p[12], 1.0f, kTolerance);
    EXPECT_NEAR(p[12], -1.0f, kTolerance);
    EXPECT_NEAR(p[5] * 768.0f + p[13], 1.0f, kTolerance);
    // A model at z -175 through the render system's view flip: depth 0.675.
    EXPECT_NEAR(175.0f * p[10] + p[14], 0.675f, 1e-6f);
    EXPECT_NEAR(gui->deviceZBiasedProjection[10], 1.0f / (500.0f + 499.0f), 1e-7f);

    // The engine projection of the same camera.
    EXPECT_NEAR(gui->projection[0], 2.0f / 1024.0f, 1e-7f);
    EXPECT_NEAR(gui->projection[13], -1.0f, kTolerance);
    EXPECT_EQ(gui->projection[15], 1.0f);
}

TEST_F(CameraTest, ASettingsChangeReachesTheDeviceInTheSameUpdate) {
    auto gui = MakeCamera(CameraOrthographic);
    gui->viewWidth = 800.0f;
    gui->viewHeight = 600.0f;
    gui->UpdateFor(Screen(false, 4.0f / 3.0f));
    EXPECT_NEAR(gui->deviceProjection[0], 2.0f / 800.0f, 1e-7f);
    gui->viewWidth = 1024.0f;
    gui->UpdateFor(Screen(false, 4.0f / 3.0f));
    EXPECT_NEAR(gui->deviceProjection[0], 2.0f / 1024.0f, 1e-7f);

    device->ClearCalls();
    gui->Apply();
    const auto* sent = device->Last("SetTransform", static_cast<uint32_t>(Platform::TransformKind::Projection));
    ASSERT_NE(sent, nullptr);
    EXPECT_NEAR(sent->matrix[0], 2.0f / 1024.0f, 1e-7f);
    gui->ApplyZBiased();
    EXPECT_EQ(device->Count("SetTransform", static_cast<uint32_t>(Platform::TransformKind::Projection)), 2u);
    // The view goes through the cache: identity is already there.
    EXPECT_EQ(device->Count("SetTransform", static_cast<uint32_t>(Platform::TransformKind::View)), 0u);
}

TEST_F(CameraTest, PerspectiveDeviceProjectionMapsNearAndFarToZeroAndOne) {
    auto camera = MakeCamera(CameraPerspective);
    camera->UpdateFor(Screen(false, 4.0f / 3.0f));
    const Matrix4& p = camera->deviceProjection;
    // Row vectors (x, y, z, 1): z' = z p10 + p14, w' = z p11.
    auto depth = [&p](float z) { return (z * p[10] + p[14]) / (z * p[11]); };
    EXPECT_NEAR(depth(1.0f), 0.0f, 1e-5f);
    EXPECT_NEAR(depth(1000.0f), 1.0f, 1e-5f);
    EXPECT_NEAR(p[0], 1.0f / 0.7698004f, 1e-3f);
}

TEST_F(CameraTest, ViewFollowsPositionOrientationAndZoom) {
    auto camera = MakeCamera(CameraPerspective);
    camera->position = Vector3(10, 20, 30);
    camera->UpdateFor(Screen(false, 4.0f / 3.0f));
    // Stored for row vectors: the translation is in the bottom row.
    EXPECT_FLOAT_EQ(camera->view[12], -10.0f);
    EXPECT_FLOAT_EQ(camera->view[13], -20.0f);
    EXPECT_FLOAT_EQ(camera->view[14], -30.0f);
    EXPECT_FLOAT_EQ(camera->right.x, 1.0f);
    EXPECT_FLOAT_EQ(camera->up.y, 1.0f);
    EXPECT_FLOAT_EQ(camera->back.z, 1.0f);

    // A quarter turn about z turns the right axis onto y.
    float half = 0.7853982f;
    camera->position = Vector3();
    camera->orientation = Quaternion(0, 0, std::sin(half), std::cos(half));
    camera->UpdateFor(Screen(false, 4.0f / 3.0f));
    EXPECT_NEAR(camera->right.y, 1.0f, kTolerance);
    EXPECT_NEAR(camera->up.x, -1.0f, kTolerance);

    camera->orientation = Quaternion();
    camera->zoomMatrix = Matrix4::Translation(Vector3(1, 0, 0));
    camera->zoom = 1.0f;
    camera->UpdateFor(Screen(false, 4.0f / 3.0f));
    EXPECT_FLOAT_EQ(camera->view[12], 0.0f);
    camera->zoom = 1.5f;
    camera->UpdateFor(Screen(false, 4.0f / 3.0f));
    EXPECT_FLOAT_EQ(camera->view[12], 1.0f);
}

TEST(FrustumTest, RejectsTinyBoxesAndBoxesOutsideAPlane) {
    // An orthographic volume x, y, z in -1..1 (identity projection and view).
    Frustum frustum;
    frustum.Update(Matrix4::Identity(), Matrix4::Identity());
    EXPECT_NEAR(frustum.GetPlane(Frustum::Right).a, -1.0f, kTolerance);
    EXPECT_NEAR(frustum.GetPlane(Frustum::Right).d, 1.0f, kTolerance);

    auto box = [](float x, float radius) {
        BoundingBox b;
        b.centre = Vector3(x, 0, 0);
        b.radius = radius;
        return b;
    };
    EXPECT_TRUE(frustum.IsBoxVisible(box(0.0f, 0.5f)));
    EXPECT_FALSE(frustum.IsBoxVisible(box(0.0f, 0.0005f)));
    // The right plane is 1 - x: a centre at x = 1.5 lies exactly -0.5 from it.
    EXPECT_FALSE(frustum.IsBoxVisible(box(1.5f, 0.5f)));
    EXPECT_TRUE(frustum.IsBoxVisible(box(1.49f, 0.5f)));
    EXPECT_FALSE(frustum.IsBoxVisible(box(-1.5f, 0.5f)));

    Plane flat{0.00001f, 0.0f, 0.0f, 3.0f};
    flat.Normalize();
    EXPECT_EQ(flat.d, 3.0f);  // too short a normal: left alone
}

TEST_F(CameraTest, ManagerRecyclesIdsAndResetsEveryFrame) {
    CameraManager manager;
    ASSERT_NE(manager.GetDefaultCamera(), nullptr);
    EXPECT_EQ(manager.GetId(manager.GetDefaultCamera()), 0);
    Camera* a = manager.CreateCamera(CameraPerspective);
    Camera* b = manager.CreateCamera(CameraOrthographic);
    EXPECT_EQ(manager.GetId(a), 1);
    EXPECT_EQ(manager.GetId(b), 2);
    manager.DeleteCamera(a);
    EXPECT_EQ(manager.GetCamera(1), nullptr);
    Camera* c = manager.CreateCamera(CameraPerspective);
    EXPECT_EQ(manager.GetId(c), 1);
    EXPECT_EQ(manager.GetUsedIds(), (std::vector<int32_t>{0, 2, 1}));

    manager.DeleteCamera(nullptr);
    Camera stranger(CameraPerspective);
    manager.DeleteCamera(&stranger);  // not the manager's: left alone
    EXPECT_EQ(manager.GetUsedIds().size(), 3u);

    manager.currentCamera = b;
    manager.Reset();
    EXPECT_EQ(manager.currentCamera, nullptr);
    // Every camera was updated: each has its kind's extents now.
    EXPECT_EQ(b->designRect.bottom, 0.0f);
    EXPECT_NEAR(c->designRect.top, 0.5773503f, kTolerance);
}

}  // namespace
