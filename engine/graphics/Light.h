#pragma once
// One device light slot: directional, spot or point.

#include "engine/core/math/Color.h"
#include "engine/core/math/Vector3.h"

#include <cstdint>

namespace Kestrix {

enum LightType : int32_t {
    LightDirectional = 0,
    LightSpot = 1,
    LightPoint = 2,
};

class Light {
public:
    explicit Light(int32_t index);
    virtual ~Light();
    Light(const Light&) = delete;
    Light& operator=(const Light&) = delete;

    // Sends the light to the device (or switches it off when disabled).
    virtual void Refresh() = 0;
    virtual void Unused() {}

    int32_t index;
    bool enabled = true;
    int32_t type = LightPoint;
    Vector3 position{0.0f, 0.0f, 0.0f};
    Vector3 direction{0.0f, 0.0f, -1.0f};
    float range;
    Color ambient{1.0f, 1.0f, 1.0f, 1.0f};
    Color diffuse{1.0f, 1.0f, 1.0f, 1.0f};
    Color specular{1.0f, 1.0f, 1.0f, 1.0f};
    float attenuation0 = 1.0f;
    float attenuation1 = 0.0f;
    float attenuation2 = 0.0f;
    float theta = 0.0f;
    float phi = 0.0f;
    float reserved = 0.0f;
};

}  // namespace Kestrix
