#pragma once
// The render system's device records: one adapter holding one device holding
// one display mode. There is no enumeration of adapters or modes.

#include <cstdint>
#include <memory>
#include <vector>

namespace Kestrix {

struct ModeInfo {
    virtual ~ModeInfo() = default;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t bitsPerPixel = 0;
};

struct DeviceInfo {
    virtual ~DeviceInfo() = default;
    std::vector<std::unique_ptr<ModeInfo>> modes;
    ModeInfo* currentMode = nullptr;
    bool fullscreen = false;  // the window mode in force
    // Full screen with the picture stretched over the whole screen (wide).
    bool stretched = false;
    bool windowedCapable = false;
};

struct AdapterInfo {
    virtual ~AdapterInfo() = default;
    std::vector<std::unique_ptr<DeviceInfo>> devices;
    DeviceInfo* currentDevice = nullptr;
};

struct ModeInfo_D3D8 : ModeInfo {};
struct DeviceInfo_D3D8 : DeviceInfo {};
struct AdapterInfo_D3D8 : AdapterInfo {};

}  // namespace Kestrix
