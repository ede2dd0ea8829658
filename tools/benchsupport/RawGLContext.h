#pragma once
// The raw-OpenGL side of the engine-against-raw benchmarks: a hidden window
// with an OpenGL context of its own, textures made from plain pixels, and the
// fixed-function state a blended 2D picture needs. No GL or SDL type shows
// here, so the engine-side benchmark code sees neither.

#include <cstdint>
#include <string>
#include <vector>

namespace BenchSupport {

// One texture: four bytes a texel, row 0 first; linear or nearest sampling
// from its one level, clamped at the edges.
struct RawGLPage {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> pixels;
    bool filter = true;
};

// Whether the context's window is put on the screen (mapped under a display
// server, as the game's window is) or stays hidden.
enum class RawWindow { Hidden, Shown };

class RawGLContext {
public:
    // Orthographic units are pixels with y up; textures modulate the vertex
    // colour and are blended source-alpha over inverse-source-alpha.
    RawGLContext(const char* title, uint32_t width, uint32_t height, const std::vector<RawGLPage>& pages,
                 RawWindow shown = RawWindow::Hidden);
    ~RawGLContext();
    RawGLContext(const RawGLContext&) = delete;
    RawGLContext& operator=(const RawGLContext&) = delete;

    bool IsReady() const { return ready_; }
    const std::string& Error() const { return error_; }
    size_t TextureCount() const { return textures_.size(); }
    // Binds texture `index` on unit 0.
    void BindTexture(size_t index) const;
    // Clears colour and depth.
    void Clear() const;
    // Presents the frame and waits for the GPU.
    void Present() const;

private:
    void* window_ = nullptr;
    void* context_ = nullptr;
    std::vector<unsigned> textures_;
    bool videoStarted_ = false;
    bool ready_ = false;
    std::string error_;
};

// Waits until the GL context current on this thread has finished its work.
void FinishCurrentContext();

// How a texture is made from decoded pixels, four bytes a texel, row 0 first,
// in the context current on this thread: Plain is glTexImage2D of RGBA
// bytes into GL_RGBA8; Fastest is the way this driver copies without
// converting, BGRA bytes into the unsized GL_RGBA whose storage the driver
// picks to match them.
enum class RawUpload { Plain, Fastest };
unsigned MakeTexture(uint32_t width, uint32_t height, const uint8_t* pixels, RawUpload way);
void DeleteTexture(unsigned texture);

}  // namespace BenchSupport
