/*
 * Draws a line with an ordinary window: one function replaces its transform, the other rewrites
 * the texture coordinates of its quad. They share no state and can be called in either order.
 */
#include "game/minigames/common/LineStrip.h"

#include "engine/core/math/Matrix4.h"
#include "engine/graphics/Model.h"
#include "engine/graphics/Shader.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/gui/GUIWindow.h"

#include <cmath>
#include <cstring>

namespace TheGame {
namespace MiniGameCommon {

void PlaceLineStrip(Kestrix::GUIWindow& window, const Kestrix::Vector2& start, const Kestrix::Vector2& end,
                    float thickness, const Kestrix::Vector2& origin) {
    const Kestrix::Vector2 d = end - start;
    // For (0, 0) to (30, 40) the length is 50 and the midpoint (15, 20). Equal points give length
    // 0, a quad without area.
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    const Kestrix::Vector2 mid = (start + end) * 0.5f;
    Kestrix::Matrix4 scale;
    scale.m[0] = length;
    scale.m[5] = thickness;
    Kestrix::Matrix4 placed =
        Kestrix::Matrix4::Translation(Kestrix::Vector3(origin.x + mid.x, origin.y + mid.y, 0.0f));
    Kestrix::Matrix4::RotateZ(placed, std::atan2(d.y, d.x));
    window.customTransform = true;
    // The rightmost matrix acts first, so the quad has its final size when half of it is
    // subtracted, and it then turns about its own centre.
    window.customMatrix =
        placed * Kestrix::Matrix4::Translation(Kestrix::Vector3(-length * 0.5f, -thickness * 0.5f, 0.0f)) * scale;
}

void SetLineStripTexture(Kestrix::GUIWindow& window, float u, float v0, float v1) {
    Kestrix::Model* model = window.GetModel();
    if (!model) return;
    if (model->shader && !model->shader->layers.empty()) model->shader->layers[0]->wrap = 1;
    Kestrix::VertexBuffer* vertices = model->GetActiveVertexBuffer();
    if (!vertices || vertices->GetCount() < 4) return;
    uint8_t* data = vertices->Lock(0, 4);
    if (!data) return;
    const float corners[4][2] = {{0.0f, v0}, {0.0f, v1}, {u, v0}, {u, v1}};
    // Stepping by the stride and writing only two floats leaves the rest of each vertex unchanged.
    for (uint32_t k = 0; k < 4; ++k)
        std::memcpy(data + k * vertices->GetStride() + vertices->TexCoordOffset(), corners[k], sizeof(corners[k]));
    vertices->Unlock();
}

}  // namespace MiniGameCommon
}  // namespace TheGame
