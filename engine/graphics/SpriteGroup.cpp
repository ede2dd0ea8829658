/*
 * Turns a fixed pool of sprites into the vertices of one shared model. Construction fills the
 * index list and texture coordinates once, since they depend only on the slot count; Update then
 * rewrites positions and colours from the live sprites and the camera's axes. Slots move between
 * the free queue and use through AddSprite and FreeSprite, and a sprite's place in the vertex
 * buffer follows the draw order, not its slot.
 */
#include "engine/graphics/SpriteGroup.h"

#include "engine/core/math/Matrix4.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/CameraManager.h"
#include "engine/graphics/IndexBuffer.h"
#include "engine/graphics/Model.h"
#include "engine/graphics/ModelManager.h"
#include "engine/graphics/VertexBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Kestrix {

namespace {

constexpr uint32_t kSpriteModelFlags = Model::StaticMesh | Model::TriangleList | Model::VertexColors | Model::ZTest |
                                       Model::SecondList | Model::Visible | Model::NoZWrite | Model::DynamicVertices;

float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

}  // namespace

SpriteGroup::SpriteGroup(uint32_t slotCount, const ShaderDescriptor& descriptor, bool shaderFlag)
    : size(slotCount), sprites(slotCount), drawOrder(slotCount) {
    if (CameraManager* cameras = CameraManager::Get()) camera = cameras->GetDefaultCamera();
    // Each sprite needs four vertices and six indices, and the buffers are sized for all slots, so
    // Update never needs to grow them.
    if (ModelManager* models = ModelManager::Get())
        model = models->CreateModel(size * 4, size * 6, kSpriteModelFlags, &descriptor, camera, shaderFlag, false);
    WriteIndicesAndTexCoords();
    // Queued in ascending order, so a new group hands out slots 0, 1, 2 and so on until slots are
    // freed.
    for (uint32_t i = 0; i < size; ++i) freeSlots.push_back(i);
}

// The draw order is sized but not copied: its pointers would lead into the source's sprites.
// Update fills it from this group's own.
SpriteGroup::SpriteGroup(const SpriteGroup& source)
    : freeSlots(source.freeSlots),
      size(source.size),
      sprites(source.sprites),
      drawOrder(source.size),
      camera(source.camera),
      depthSort(source.depthSort),
      centre(source.centre),
      colorFactor(source.colorFactor) {
    if (ModelManager* models = ModelManager::Get()) {
        if (source.model) model = models->CloneModel(*source.model, nullptr, 0);
    }
}

SpriteGroup::~SpriteGroup() {
    if (ModelManager* models = ModelManager::Get()) models->RemoveModel(model);
}

void SpriteGroup::WriteIndicesAndTexCoords() {
    if (!model) return;
    if (IndexBuffer* indices = model->GetIndexBuffer()) {
        std::vector<uint32_t> list(static_cast<size_t>(size) * 6);
        for (uint32_t i = 0; i < size; ++i) {
            const uint32_t b = 4 * i;
            // Two triangles share the edge between corners 1 and 2; sprite 1 gets 4, 5, 6 and 6,
            // 5, 7. This relies on the corner order Update writes.
            const uint32_t quad[6] = {b, b + 1, b + 2, b + 2, b + 1, b + 3};
            std::copy(quad, quad + 6, list.begin() + static_cast<ptrdiff_t>(i) * 6);
        }
        indices->SetIndices(static_cast<uint32_t>(list.size()), list.data());
    }
    if (VertexBuffer* vertices = model->GetActiveVertexBuffer()) {
        // One pair per corner, in Update's order: left-down, left-up, right-down, right-up.
        // Changing one order without the other would turn or mirror the picture.
        static const float kTexCoords[4][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
        const uint32_t count = vertices->GetCount();
        if (uint8_t* data = vertices->Lock(0, count)) {
            for (uint32_t v = 0; v < count; ++v) {
                uint8_t* uv = data + static_cast<size_t>(v) * vertices->GetStride() + vertices->TexCoordOffset();
                std::memcpy(uv, kTexCoords[v % 4], sizeof(kTexCoords[0]));
            }
        }
        vertices->Unlock();
    }
}

uint32_t SpriteGroup::AddSprite(const Vector3& position, float spriteSize, const Color& color) {
    if (freeSlots.empty()) return 0;
    // Taken from the front while freed slots join the back, so the slot that has been free longest
    // is reused first.
    const uint32_t slot = freeSlots.front();
    freeSlots.pop_front();
    Sprite& sprite = sprites[slot];
    sprite.free = false;
    sprite.position = position;
    sprite.size = spriteSize;
    sprite.color = color;
    // A reused slot still holds the angle of its former sprite.
    sprite.angle = 0.0f;
    return slot;
}

void SpriteGroup::FreeSprite(uint32_t slot) {
    if (slot >= size || sprites[slot].free) return;
    sprites[slot].free = true;
    freeSlots.push_back(slot);
}

void SpriteGroup::Update() {
    // A hidden model skips all the work, so its centre, index count and bounds stay as the last
    // update left them.
    if (!model || !(model->flags & Model::Visible) || !camera) return;
    const Vector3 eye = camera->position;
    const Vector3 right = camera->right;
    const Vector3 up = camera->up;
    const Vector3 back = camera->back;

    drawOrder.clear();
    for (Sprite& sprite : sprites) {
        if (sprite.free) continue;
        // Depth along the view axis, not straight-line distance: with back (0, 0, 1), the eye at z
        // = 10 and a sprite at z = 4, the key is 6. Sprites behind the eye get negative keys.
        if (depthSort) sprite.sortKey = Dot(back, eye - sprite.position);
        drawOrder.push_back(&sprite);
    }
    // Farthest first. A merge sort stays within the list even when a key is
    // not a number.
    if (depthSort)
        std::stable_sort(drawOrder.begin(), drawOrder.end(),
                         [](const Sprite* a, const Sprite* b) { return a->sortKey > b->sortKey; });

    VertexBuffer* vertices = model->GetActiveVertexBuffer();
    IndexBuffer* indices = model->GetIndexBuffer();
    if (!vertices || !indices) return;
    const uint32_t drawn = static_cast<uint32_t>(drawOrder.size());
    Vector3 sum;
    if (uint8_t* data = vertices->Lock(0, drawn * 4)) {
        for (uint32_t n = 0; n < drawn; ++n) {
            const Sprite& sprite = *drawOrder[n];
            const Vector3& p = sprite.position;
            const float s = sprite.size;
            // The size reaches from the centre to each side, so size 2 makes a square 4 units
            // wide.
            Vector3 corners[4] = {p + (-right - up) * s, p + (-right + up) * s, p + (right - up) * s,
                                  p + (right + up) * s};
            // Turning happens about the sprite's own centre, which is why p is subtracted first
            // and added back. Angles near zero skip the matrix work.
            if (std::fabs(sprite.angle) > 0.0001f) {
                Matrix4 rotation;
                AxisAngleToMatrix(back, sprite.angle, rotation);
                for (Vector3& corner : corners) corner = p + Matrix4::TransformPoint(rotation, corner - p);
            }
            const Color color(colorFactor.r * sprite.color.r, colorFactor.g * sprite.color.g,
                              colorFactor.b * sprite.color.b, colorFactor.a * sprite.color.a);
            const uint32_t packed = vertices->ColorToDword(color);
            for (uint32_t k = 0; k < 4; ++k) {
                uint8_t* vertex = data + static_cast<size_t>(n * 4 + k) * vertices->GetStride();
                const float position[3] = {corners[k].x, corners[k].y, corners[k].z};
                std::memcpy(vertex, position, sizeof(position));
                std::memcpy(vertex + VertexBuffer::ColorOffset, &packed, sizeof(packed));
            }
            sum += p;
        }
    }
    vertices->Unlock();
    // With no live sprites the divisor of 1 avoids dividing by zero and the centre becomes the
    // sum's initial value.
    const float divisor = drawn > 0 ? static_cast<float>(drawn) : 1.0f;
    centre = Vector3(sum.x / divisor, sum.y / divisor, sum.z / divisor);

    // Limits the draw to the quads just written; vertices past them may still hold sprites from
    // earlier updates.
    indices->SetCount(drawn * 6);
    model->ComputeBoundingBox(model->boundingBox);
    model->boundingBox.transform = model->transform;
    BoundingBox::Update(model->boundingBox, true);
}

}  // namespace Kestrix
