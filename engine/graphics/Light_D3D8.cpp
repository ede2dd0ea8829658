/*
 * Translates a light's fields into the platform's light record and switches its device slot on or
 * off. Refresh sends the whole record each time, while the destructor frees the slot for darkness,
 * so the render system must outlive its lights.
 */
#include "engine/graphics/Light_D3D8.h"

#include "engine/graphics/RenderSystem_D3D8.h"

namespace Kestrix {

namespace {

Platform::ColorValue ToColorValue(const Color& c) { return Platform::ColorValue{c.r, c.g, c.b, c.a}; }

}  // namespace

Light_D3D8::Light_D3D8(RenderSystem_D3D8* owner, int32_t lightIndex) : Light(lightIndex), renderSystem(owner) {}

Light_D3D8::~Light_D3D8() {
    // A negative index names no slot and would turn into a huge number when cast to unsigned.
    if (renderSystem && renderSystem->GetDevice() && index >= 0)
        renderSystem->CheckD3DResult(L"Light_D3D8::DisableLight",
                                     renderSystem->GetDevice()->LightEnable(static_cast<uint32_t>(index), false));
}

void Light_D3D8::Refresh() {
    if (!renderSystem || !renderSystem->GetDevice() || index < 0)
        return;
    Platform::GraphicsDevice* device = renderSystem->GetDevice();
    uint32_t slot = static_cast<uint32_t>(index);
    // A disabled light only needs its slot switched off; its record is not sent.
    if (!enabled) {
        renderSystem->CheckD3DResult(L"Light_D3D8::DisableLight", device->LightEnable(slot, false));
        return;
    }
    Platform::LightRecord record;
    record.range = range;
    record.ambient = ToColorValue(ambient);
    record.diffuse = ToColorValue(diffuse);
    record.specular = ToColorValue(specular);
    auto copy = [](float out[3], const Vector3& v) {
        out[0] = v.x;
        out[1] = v.y;
        out[2] = v.z;
    };
    // Only the fields that matter to the type are filled: a directional light has no position or
    // attenuation, and a point light has no direction or cone.
    switch (type) {
    case LightDirectional:
        record.type = Platform::LightType::Directional;
        copy(record.direction, direction);
        break;
    case LightSpot:
        record.type = Platform::LightType::Spot;
        copy(record.position, position);
        copy(record.direction, direction);
        record.attenuation0 = attenuation0;
        record.attenuation1 = attenuation1;
        record.attenuation2 = attenuation2;
        record.theta = theta;
        record.phi = phi;
        record.falloff = 1.0f;
        break;
    // Any value other than directional or spot is treated as a point light.
    default:
        record.type = Platform::LightType::Point;
        copy(record.position, position);
        record.attenuation0 = attenuation0;
        record.attenuation1 = attenuation1;
        record.attenuation2 = attenuation2;
        break;
    }
    renderSystem->CheckD3DResult(L"Light_D3D8::Refresh", device->SetLight(slot, record));
    // Setting a record does not light the slot by itself, so it is enabled afterwards, also when
    // it was disabled before.
    renderSystem->CheckD3DResult(L"Light_D3D8::Refresh", device->LightEnable(slot, true));
}

}  // namespace Kestrix
