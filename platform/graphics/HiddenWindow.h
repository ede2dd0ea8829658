#pragma once
// A hidden window made for OpenGL, for tools and tests that need a graphics
// device without the engine's window.

#include <cstdint>
#include <string>

namespace Platform {

class HiddenWindow {
public:
    HiddenWindow(uint32_t width, uint32_t height);
    ~HiddenWindow();
    HiddenWindow(const HiddenWindow&) = delete;
    HiddenWindow& operator=(const HiddenWindow&) = delete;

    // The SDL window, or null when none could be made (see Error()).
    void* NativeHandle() const { return window_; }
    const std::string& Error() const { return error_; }

private:
    void* window_ = nullptr;
    bool videoStarted_ = false;
    std::string error_;
};

}  // namespace Platform
