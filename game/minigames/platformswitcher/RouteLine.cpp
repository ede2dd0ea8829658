/*
 * Draws one segment as a textured quad by writing a matrix and texture coordinates straight into
 * the sprite's window. The constructor turns on customTransform, and Update then derives
 * customMatrix from the two end points. Changing start or end moves nothing until Update runs.
 * Where the sprite has no window, both steps are skipped.
 */
#include "game/minigames/platformswitcher/RouteLine.h"

#include "engine/core/math/Matrix4.h"
#include "engine/core/math/Vector3.h"
#include "engine/graphics/Model.h"
#include "engine/graphics/Shader.h"
#include "engine/graphics/ShaderLayer.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/gui/GUIWindow.h"

#include <cmath>
#include <cstring>

namespace TheGame {
namespace PlatformSwitcher {

namespace {

using Kestrix::Matrix4;
using Kestrix::Vector2;
using Kestrix::Vector3;

constexpr uint32_t kBlendSrcAlpha = 4;
constexpr uint32_t kBlendOne = 1;

Matrix4 Scale(float x, float y) {
    Matrix4 m;
    m.m[0] = x;
    m.m[5] = y;
    return m;
}

}  // namespace

RouteLine::RouteLine(Kestrix::GUIWindow* parentWindow, Kestrix::Shader* shader) : parent(parentWindow) {
    sprite = std::make_unique<GameTools::Sprite2D>(Vector2(1.0f, 1.0f), shader, Vector2(128.0f, 16.0f),
                                                   Vector2(128.0f, 16.0f));
    if (Kestrix::GUIWindow* window = sprite->GetControl()) {
        window->SetParent(parent);
        window->customTransform = true;
    }
    sprite->SetAlpha(1.0f);
}

RouteLine::~RouteLine() = default;

void RouteLine::Update() {
    Kestrix::GUIWindow* window = sprite->GetControl();
    if (!window) return;
    const float length = std::hypot(end.x - start.x, end.y - start.y);
    const float angle = std::atan2(end.y - start.y, end.x - start.x);
    const Vector2 mid((start.x + end.x) * 0.5f, (start.y + end.y) * 0.5f);
    if (Kestrix::Model* model = window->GetModel()) {
        if (Kestrix::Shader* material = model->shader) {
            material->alphaBlend = true;
            material->srcBlend = kBlendSrcAlpha;
            material->destBlend = kBlendOne;
            if (!material->layers.empty()) material->layers.front()->wrap = 1;
        }
        if (Kestrix::VertexBuffer* vertices = model->GetActiveVertexBuffer()) {
            const uint32_t count = vertices->GetCount();
            if (uint8_t* data = vertices->Lock(0, count)) {
                for (uint32_t i = 0; i < count && i < 4; ++i) {
                    // The run of u is length / 16, spread evenly about 0.5: a strip 46 long gets
                    // 1.9375 on the first two vertices and -0.9375 on the other two, 2.875
                    // repeats. Values outside 0 to 1 need the wrap set above.
                    const float u = i < 2 ? 0.5f + length / 32.0f : 0.5f - length / 32.0f;
                    std::memcpy(data + size_t(i) * vertices->GetStride() + vertices->TexCoordOffset(), &u, sizeof u);
                }
            }
            vertices->Unlock();
        }
    }
    Matrix4 rotation;
    Kestrix::AxisAngleToMatrix(Vector3(0.0f, 0.0f, 1.0f), angle, rotation);
    const Vector2 board = parent ? parent->GetAbsolutePosition() : Vector2(0.0f, 0.0f);
    // The factors act from right to left: scale the quad to length by 16, shift it back by half of
    // that, turn it about its middle, then move the middle to its place on the board. Shifting
    // after the turn would swing the strip off its segment.
    window->customMatrix = Matrix4::Translation(Vector3(board.x + mid.x, board.y + mid.y, 0.0f)) * rotation *
                           Matrix4::Translation(Vector3(-length / 2.0f, -kThickness / 2.0f, 0.0f)) *
                           Scale(length, kThickness);
}

}  // namespace PlatformSwitcher
}  // namespace TheGame
