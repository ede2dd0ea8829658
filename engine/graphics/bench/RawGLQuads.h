#pragma once
// The raw-OpenGL side of the sprite benchmark: the same textured, blended
// quads drawn by a minimal loop of OpenGL calls on a context of its own, as
// the yardstick for the engine's models and draw lists. No GL or SDL type
// shows here, so the engine-side benchmark does not see either.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace BenchSupport {

struct QuadPlacement {
    float x = 0.0f;  // lower-left corner, screen units with y up
    float y = 0.0f;
    float size = 64.0f;
    uint32_t color = 0xFFFFFFFFu;  // A8R8G8B8
};

class RawGLQuads {
public:
    // A hidden window of the given size with its own OpenGL context and one
    // texture of `textureSize` x `textureSize` RGBA pixels (row 0 first),
    // sampled linearly from its one level and clamped, as the engine's
    // sprite material samples its texture.
    RawGLQuads(uint32_t width, uint32_t height, uint32_t textureSize, const std::vector<uint8_t>& rgba);
    ~RawGLQuads();
    RawGLQuads(const RawGLQuads&) = delete;
    RawGLQuads& operator=(const RawGLQuads&) = delete;

    bool IsReady() const { return ready_; }
    const std::string& Error() const { return error_; }

    // Clear, draw every quad, present and wait for the GPU.
    void DrawFrame(const std::vector<QuadPlacement>& quads);

private:
    void* window_ = nullptr;
    void* context_ = nullptr;
    unsigned texture_ = 0;
    uint32_t width_ = 0;
    uint32_t height_ = 0;
    uint32_t textureSize_ = 0;
    bool videoStarted_ = false;
    bool ready_ = false;
    std::string error_;
};

// Waits until the GL context current on this thread has finished its work.
void FinishCurrentContext();

}  // namespace BenchSupport
