/*
 * Keeps a cached copy of the render state and calls the derived class's Update hooks when a value
 * has changed. Each setter compares, stores the new value and then calls its hook, so the hook can
 * read the value from the cache. InitStates has to run before the per-stage setters have any
 * effect, because it sizes their arrays from textureUnits. SetDefaultStates then pushes starting
 * values through the setters with forceApply raised, so that cache and device start from the same
 * values.
 */
#include "engine/graphics/RenderSystem.h"

#include "engine/core/Config.h"
#include "engine/core/EngineVariables.h"

#include <cmath>

namespace Kestrix {

namespace {

// A NaN on either side makes this false, so such a value counts as changed and is sent each time
// it is set.
bool NearlyEqual(float a, float b) { return std::fabs(a - b) <= 0.0001f; }

}  // namespace

// settings may still be null after this when there is no configuration, which is why Update and
// CheckVideoMode test it.
RenderSystem::RenderSystem(EngineVariables* settingsPointer) : settings(settingsPointer) {
    if (!settings && Config::Get())
        settings = &Config::Get()->GetValues();
}

RenderSystem::~RenderSystem() { ClearDeviceList(); }

void RenderSystem::ClearDeviceList() {
    // currentAdapter points into this list, so both go together; GetCurrentDevice and
    // GetCurrentMode then return null until a new list is built.
    adapters.clear();
    currentAdapter = nullptr;
}

DeviceInfo* RenderSystem::GetCurrentDevice() const {
    return currentAdapter ? currentAdapter->currentDevice : nullptr;
}

ModeInfo* RenderSystem::GetCurrentMode() const {
    DeviceInfo* device = GetCurrentDevice();
    return device ? device->currentMode : nullptr;
}

uint32_t RenderSystem::GetTextureFilter(uint32_t stage) const {
    return stage < textureFilter.size() ? textureFilter[stage] : 0;
}

void RenderSystem::Update() {
    if (settings) {
        int32_t anisotropy = settings->textureAnisotropy;
        if (anisotropy < 1)
            anisotropy = 1;
        // A maxAnisotropy of 0 is taken as a limit of 1. A setting of 16 with a device limit of 8
        // gives 8; a setting of -3 gives 1.
        if (static_cast<uint32_t>(anisotropy) > maxAnisotropy)
            anisotropy = static_cast<int32_t>(maxAnisotropy < 1 ? 1 : maxAnisotropy);
        // The clamped number is written back, so other readers of the settings see it too. The
        // stage setters skip equal values, so repeated updates send nothing while the setting
        // stands.
        settings->textureAnisotropy = anisotropy;
        for (uint32_t stage = 0; stage < maxAnisotropies.size(); ++stage)
            SetMaxTextureAnisotropy(stage, static_cast<uint32_t>(anisotropy));
    }
}

void RenderSystem::CheckVideoMode() {
    if (!settings)
        return;
    uint32_t width = 0, height = 0, bits = 0;
    ParseVideoMode(settings->mode, &width, &height, &bits);
    DeviceInfo* device = GetCurrentDevice();
    ModeInfo* mode = GetCurrentMode();
    // Wide alone changes how the picture lies on the screen, so it is a new
    // mode too.
    const bool stretched = settings->fullscreen && settings->widescreen;
    // The null tests come first since the later comparisons read through both pointers. A match
    // does not withdraw a request raised earlier.
    if (!device || !mode || device->fullscreen != settings->fullscreen || device->stretched != stretched ||
        mode->width != width || mode->height != height || mode->bitsPerPixel != bits)
        modeChangeRequested = true;
}

void RenderSystem::ResetDevice(uint32_t flags) {
    modeChangeRequested = false;
    if (flags & 1)
        usable = true;
}

// textureUnits must already hold the device's count here. Bound textures are forgotten, not
// deleted, as the cache holds plain pointers.
void RenderSystem::InitStates() {
    textures.assign(textureUnits, nullptr);
    maxAnisotropies.assign(textureUnits, 0);
    textureFilter.assign(textureUnits, 0);
    addressU.assign(textureUnits, 0);
    addressV.assign(textureUnits, 0);
    textureMatrices.assign(textureUnits, TextureMatrix());
    usable = true;
    SetDefaultStates();
}

void RenderSystem::SetDefaultStates() {
    SetMaterial(Color(0.6f, 0.6f, 0.6f, 1.0f), Color(1.0f, 1.0f, 1.0f, 1.0f), Color(0.0f, 0.0f, 0.0f, 0.0f),
                Color(0.0f, 0.0f, 0.0f, 1.0f), 0.0f);
    // Without this, equal values would be skipped: lighting is already false in a fresh cache, yet
    // the device must be told so. The flag drops at the end so that later calls compare again.
    forceApply = true;
    SetViewMatrix(Matrix4::Identity());
    SetWorldMatrix(Matrix4::Identity());
    SetAmbientColor(Color(0.0f, 0.0f, 0.0f, 1.0f));
    SetAlphaBlend(false);
    SetBlend(BlendZero, BlendZero);
    for (uint32_t stage = 0; stage < textureUnits; ++stage) {
        SetTexture(stage, nullptr);
        SetMaxTextureAnisotropy(stage, 1);
        SetTextureFilter(stage, FilterLinear);
        SetTextureAddressU(stage, AddressWrap);
        SetTextureAddressV(stage, AddressWrap);
        SetTextureMatrix(stage, 1.0f, 1.0f, 0.0f, 0.0f);
    }
    SetCullMode(CullNone);
    SetLighting(false);
    SetNormalizeNormals(false);
    SetZ(false);
    SetZWrite(true);
    SetStencil(false);
    forceApply = false;
}

void RenderSystem::SetProjectionMatrix(const Matrix4& matrix) {
    if (forceApply || !Matrix4::NearlyEqual(projection, matrix)) {
        projection = matrix;
        ++stateSerial;
        UpdateProjectionMatrix();
    }
}

void RenderSystem::SetViewMatrix(const Matrix4& matrix) {
    if (forceApply || !Matrix4::NearlyEqual(view, matrix)) {
        view = matrix;
        ++stateSerial;
        UpdateViewMatrix();
    }
}

// Of the cached setters this one alone leaves stateSerial as it is, so code that compares serials
// has to compare the world matrix itself.
void RenderSystem::SetWorldMatrix(const Matrix4& matrix) {
    if (forceApply || !Matrix4::NearlyEqual(world, matrix)) {
        world = matrix;
        UpdateWorldMatrix();
    }
}

void RenderSystem::SetAmbientColor(const Color& color) {
    if (forceApply || ColorDiffers(ambientColor, color)) {
        ambientColor = color;
        ++stateSerial;
        UpdateAmbientColor();
    }
}

void RenderSystem::SetAlphaBlend(bool enable) {
    if (forceApply || alphaBlend != enable) {
        alphaBlend = enable;
        ++stateSerial;
        UpdateAlphaBlend();
    }
}

void RenderSystem::SetBlend(uint32_t source, uint32_t destination) {
    if (forceApply || srcBlend != source || destBlend != destination) {
        srcBlend = source;
        destBlend = destination;
        ++stateSerial;
        UpdateBlend();
    }
}

void RenderSystem::SetTexture(uint32_t stage, Texture2D* texture) {
    if (stage >= textures.size())
        return;
    if (forceApply || textures[stage] != texture) {
        textures[stage] = texture;
        ++stateSerial;
        UpdateTexture(stage);
    }
}

void RenderSystem::SetMaxTextureAnisotropy(uint32_t stage, uint32_t anisotropy) {
    if (stage >= maxAnisotropies.size())
        return;
    if (forceApply || maxAnisotropies[stage] != anisotropy) {
        maxAnisotropies[stage] = anisotropy;
        ++stateSerial;
        UpdateMaxTextureAnisotropy(stage);
    }
}

void RenderSystem::SetTextureFilter(uint32_t stage, uint32_t filter) {
    if (stage >= textureFilter.size())
        return;
    if (forceApply || textureFilter[stage] != filter) {
        textureFilter[stage] = filter;
        ++stateSerial;
        UpdateTextureFilter(stage);
    }
}

void RenderSystem::SetTextureAddressU(uint32_t stage, uint32_t address) {
    if (stage >= addressU.size())
        return;
    if (forceApply || addressU[stage] != address) {
        addressU[stage] = address;
        ++stateSerial;
        UpdateTextureAdressU(stage);
    }
}

void RenderSystem::SetTextureAddressV(uint32_t stage, uint32_t address) {
    if (stage >= addressV.size())
        return;
    if (forceApply || addressV[stage] != address) {
        addressV[stage] = address;
        ++stateSerial;
        UpdateTextureAdressV(stage);
    }
}

void RenderSystem::SetTextureMatrix(uint32_t stage, float scaleU, float scaleV, float offsetU, float offsetV) {
    if (stage >= textureMatrices.size())
        return;
    TextureMatrix& m = textureMatrices[stage];
    // The comparison is with the last values stored, not the last requested, so small steps add
    // up: from 1.0, a request for 1.00005 is skipped and a following 1.00015 is sent.
    if (forceApply || !NearlyEqual(m.scaleU, scaleU) || !NearlyEqual(m.scaleV, scaleV) ||
        !NearlyEqual(m.offsetU, offsetU) || !NearlyEqual(m.offsetV, offsetV)) {
        m = TextureMatrix{scaleU, scaleV, offsetU, offsetV};
        ++stateSerial;
        UpdateTextureMatrix(stage);
    }
}

void RenderSystem::SetCullMode(uint32_t cull) {
    if (forceApply || cullMode != cull) {
        cullMode = cull;
        ++stateSerial;
        UpdateCullMode();
    }
}

void RenderSystem::SetLighting(bool enable) {
    if (forceApply || lighting != enable) {
        lighting = enable;
        ++stateSerial;
        UpdateLighting();
    }
}

void RenderSystem::SetNormalizeNormals(bool enable) {
    if (forceApply || normalizeNormals != enable) {
        normalizeNormals = enable;
        ++stateSerial;
        UpdateNormalizeNormals();
    }
}

void RenderSystem::SetZ(bool enable) {
    if (forceApply || zEnable != enable) {
        zEnable = enable;
        ++stateSerial;
        UpdateZ();
    }
}

void RenderSystem::SetZWrite(bool enable) {
    if (forceApply || zWrite != enable) {
        zWrite = enable;
        ++stateSerial;
        UpdateZWrite();
    }
}

void RenderSystem::SetStencil(bool enable) {
    if (forceApply || stencil != enable) {
        stencil = enable;
        ++stateSerial;
        UpdateStencil();
    }
}

}  // namespace Kestrix
