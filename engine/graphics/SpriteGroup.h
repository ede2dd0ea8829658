#pragma once
// A fixed number of camera-facing square sprites batched into one model:
// every update writes four vertices per live sprite, farthest first, and the
// model manager draws the whole group in one call.

#include "engine/core/math/Color.h"
#include "engine/core/math/Vector3.h"

#include <cstdint>
#include <deque>
#include <vector>

namespace Kestrix {

class Camera;
class Model;
class ShaderDescriptor;

struct Sprite {
    bool free = true;
    // Distance in front of the camera at the last update.
    float sortKey = 0.0f;
    Vector3 position;
    // Half the side of the square.
    float size = 0.0f;
    // Rotation about the view axis, radians.
    float angle = 0.0f;
    Color color;
};

class SpriteGroup {
public:
    SpriteGroup(uint32_t size, const ShaderDescriptor& descriptor, bool shaderFlag);
    // Copies the sprites and the free slots; the model is a managed copy of
    // the source's.
    explicit SpriteGroup(const SpriteGroup& source);
    virtual ~SpriteGroup();
    SpriteGroup& operator=(const SpriteGroup&) = delete;

    // The slot of the new sprite; with no free slot 0, and nothing changes.
    uint32_t AddSprite(const Vector3& position, float size, const Color& color);
    // Marks the slot free and queues it for reuse; a slot that is already
    // free (or out of range) is left alone, so it is never handed out twice.
    void FreeSprite(uint32_t slot);
    void Update();

    uint32_t GetSize() const { return size; }
    Model* GetModel() const { return model; }
    uint32_t GetFreeCount() const { return static_cast<uint32_t>(freeSlots.size()); }

    std::deque<uint32_t> freeSlots;
    uint32_t size = 0;
    std::vector<Sprite> sprites;
    std::vector<Sprite*> drawOrder;
    Camera* camera = nullptr;
    Model* model = nullptr;
    bool depthSort = true;
    Vector3 centre;
    Color colorFactor{1.0f, 1.0f, 1.0f, 1.0f};

private:
    void WriteIndicesAndTexCoords();
};

}  // namespace Kestrix
