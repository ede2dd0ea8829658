/*
 * Turns the engine's fixed-function device calls into OpenGL compatibility-profile calls.
 * Transforms, lights, stage states and texture bindings are stored as they arrive, and a draw
 * brings OpenGL into line: matrices, lights, material source, stages, vertex arrays, then the draw
 * itself. A mirror of what was last sent lets unchanged state be skipped, so a change made past it
 * must reset the mirror. Textures and device share one record that holds bindings, upload formats
 * and whether the context still lives. A picture whose size differs from the window's can be drawn
 * off screen and scaled at Present.
 */
#include "platform/graphics/opengl/OpenGLDevice.h"

#include "platform/window/PictureFit.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <thread>

#ifndef GL_TEXTURE_MAX_ANISOTROPY_EXT
#define GL_TEXTURE_MAX_ANISOTROPY_EXT 0x84FE
#define GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT 0x84FF
#endif
#ifndef GL_TEXTURE_SWIZZLE_A
#define GL_TEXTURE_SWIZZLE_A 0x8E45
#endif
#ifndef GL_TEXTURE_IMAGE_FORMAT
#define GL_TEXTURE_IMAGE_FORMAT 0x828F
#define GL_TEXTURE_IMAGE_TYPE 0x8290
#endif
#ifndef GL_COMPRESSED_RGBA_S3TC_DXT1_EXT
#define GL_COMPRESSED_RGBA_S3TC_DXT1_EXT 0x83F1
#define GL_COMPRESSED_RGBA_S3TC_DXT3_EXT 0x83F2
#define GL_COMPRESSED_RGBA_S3TC_DXT5_EXT 0x83F3
#endif

namespace Platform {

namespace {

// The rate frames are paced to when the display does not tell its own.
constexpr int kUnknownDisplayRate = 60;

using ActiveTextureProc = void(APIENTRY*)(GLenum);
using CompressedTexImage2DProc = void(APIENTRY*)(GLenum, GLint, GLenum, GLsizei, GLsizei, GLint, GLsizei,
                                                 const void*);
using DrawRangeElementsProc = void(APIENTRY*)(GLenum, GLuint, GLuint, GLsizei, GLenum, const void*);
using GetInternalformativProc = void(APIENTRY*)(GLenum, GLenum, GLenum, GLsizei, GLint*);
using GenBuffersProc = void(APIENTRY*)(GLsizei, GLuint*);
using BindBufferProc = void(APIENTRY*)(GLenum, GLuint);
using BufferDataProc = void(APIENTRY*)(GLenum, std::ptrdiff_t, const void*, GLenum);
using GenObjectsProc = void(APIENTRY*)(GLsizei, GLuint*);
using DeleteObjectsProc = void(APIENTRY*)(GLsizei, const GLuint*);
using BindObjectProc = void(APIENTRY*)(GLenum, GLuint);
using RenderbufferStorageProc = void(APIENTRY*)(GLenum, GLenum, GLsizei, GLsizei);
using FramebufferRenderbufferProc = void(APIENTRY*)(GLenum, GLenum, GLenum, GLuint);
using CheckFramebufferStatusProc = GLenum(APIENTRY*)(GLenum);
using BlitFramebufferProc = void(APIENTRY*)(GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLbitfield,
                                            GLenum);

// Entry points past OpenGL 1.1 come through the context's loader.
struct GLProcs {
    // LoadEntryPoints refuses a context that lacks one of these four, so drawing and texture code
    // calls them without testing for null.
    ActiveTextureProc activeTexture = nullptr;
    ActiveTextureProc clientActiveTexture = nullptr;
    CompressedTexImage2DProc compressedTexImage2D = nullptr;
    DrawRangeElementsProc drawRangeElements = nullptr;
    // OpenGL 1.5; without them kept draws go out from client memory.
    GenBuffersProc genBuffers = nullptr;
    BindBufferProc bindBuffer = nullptr;
    BufferDataProc bufferData = nullptr;
    // OpenGL 3.0 or ARB_framebuffer_object; without them a picture smaller
    // than its window is shown unscaled in the corner.
    GenObjectsProc genFramebuffers = nullptr;
    DeleteObjectsProc deleteFramebuffers = nullptr;
    BindObjectProc bindFramebuffer = nullptr;
    GenObjectsProc genRenderbuffers = nullptr;
    DeleteObjectsProc deleteRenderbuffers = nullptr;
    BindObjectProc bindRenderbuffer = nullptr;
    RenderbufferStorageProc renderbufferStorage = nullptr;
    FramebufferRenderbufferProc framebufferRenderbuffer = nullptr;
    CheckFramebufferStatusProc checkFramebufferStatus = nullptr;
    BlitFramebufferProc blitFramebuffer = nullptr;
};
// One table for the process, filled again by each device's Create. The pointers come from the
// current context, so none may be called before LoadEntryPoints has run.
GLProcs gl;

void SetIdentity(float m[16]) {
    static const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::memcpy(m, identity, sizeof(identity));
}

// Looks for the name as a whole word in the space-separated list. A plain substring search would
// find GL_EXT_texture inside GL_EXT_texture3D, so both ends of a hit must be a space or an end of
// the list. A null list counts as not supported.
bool HasExtension(const char* name) {
    const char* all = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (!all)
        return false;
    size_t length = std::strlen(name);
    for (const char* p = std::strstr(all, name); p; p = std::strstr(p + 1, name)) {
        bool startOk = p == all || p[-1] == ' ';
        bool endOk = p[length] == '\0' || p[length] == ' ';
        if (startOk && endOk)
            return true;
    }
    return false;
}

// Zero and values outside the enum both come out as GL_ZERO. The three converters below fall back
// likewise: to less-or-equal, to keeping the stencil value and to the previous stage's output. An
// unknown number thus never reaches OpenGL as an invalid enum.
GLenum BlendToGL(uint32_t value) {
    switch (static_cast<BlendFactor>(value)) {
    case BlendFactor::One: return GL_ONE;
    case BlendFactor::SrcColor: return GL_SRC_COLOR;
    case BlendFactor::InvSrcColor: return GL_ONE_MINUS_SRC_COLOR;
    case BlendFactor::SrcAlpha: return GL_SRC_ALPHA;
    case BlendFactor::InvSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
    case BlendFactor::DestAlpha: return GL_DST_ALPHA;
    case BlendFactor::InvDestAlpha: return GL_ONE_MINUS_DST_ALPHA;
    case BlendFactor::DestColor: return GL_DST_COLOR;
    case BlendFactor::InvDestColor: return GL_ONE_MINUS_DST_COLOR;
    case BlendFactor::SrcAlphaSat: return GL_SRC_ALPHA_SATURATE;
    default: return GL_ZERO;
    }
}

GLenum CompareToGL(uint32_t value) {
    switch (static_cast<CompareFunc>(value)) {
    case CompareFunc::Never: return GL_NEVER;
    case CompareFunc::Less: return GL_LESS;
    case CompareFunc::Equal: return GL_EQUAL;
    case CompareFunc::Greater: return GL_GREATER;
    case CompareFunc::NotEqual: return GL_NOTEQUAL;
    case CompareFunc::GreaterEqual: return GL_GEQUAL;
    case CompareFunc::Always: return GL_ALWAYS;
    default: return GL_LEQUAL;
    }
}

GLenum StencilOpToGL(uint32_t value) {
    switch (static_cast<StencilOp>(value)) {
    case StencilOp::Zero: return GL_ZERO;
    case StencilOp::Replace: return GL_REPLACE;
    case StencilOp::Increment: return GL_INCR;
    case StencilOp::Decrement: return GL_DECR;
    case StencilOp::Invert: return GL_INVERT;
    default: return GL_KEEP;
    }
}

GLenum TextureArgToGL(uint32_t value) {
    switch (static_cast<TextureArg>(value)) {
    case TextureArg::Diffuse: return GL_PRIMARY_COLOR;
    case TextureArg::Texture: return GL_TEXTURE;
    default: return GL_PREVIOUS;
    }
}

// Splits a packed colour into red, green, blue, alpha, the order OpenGL reads: 0xFF804000 gives
// 0x80 / 255 = 0.502, 0x40 / 255 = 0.251, 0 and 1.
void ColorToFloats(uint32_t argb, float out[4]) {
    out[0] = ((argb >> 16) & 0xFF) / 255.0f;
    out[1] = ((argb >> 8) & 0xFF) / 255.0f;
    out[2] = (argb & 0xFF) / 255.0f;
    out[3] = ((argb >> 24) & 0xFF) / 255.0f;
}

}  // namespace

// A texture object with a staging copy of each level between lock and unlock.
class OpenGLTexture : public GraphicsTexture {
public:
    OpenGLTexture(std::shared_ptr<OpenGLShared> shared, uint32_t width, uint32_t height, uint32_t levels,
                  GraphicsFormat format)
        : shared_(std::move(shared)), width_(width), height_(height), levels_(levels), format_(format),
          staging_(levels), locked_(levels, false) {
        glGenTextures(1, &id_);
        glBindTexture(GL_TEXTURE_2D, id_);
        // OpenGL's default maximum level is 1000, and a texture missing levels its filter needs is
        // incomplete and samples as if texturing were off. Limiting the chain to level 0 lets the
        // texture draw once that level is filled; UnlockLevel raises the limit.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        // An opaque format stored with an alpha channel samples alpha as one
        // whatever its padding bytes hold.
        if (shared_->transfers[static_cast<size_t>(format_)].alphaOne)
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_ONE);
        glBindTexture(GL_TEXTURE_2D, 0);
        ForgetUnitBindings();
    }

    ~OpenGLTexture() override {
        // A binding left behind would be a dangling pointer for the next ApplyStages. A remembered
        // name would mislead too: OpenGL may give the freed name to the next texture, and the unit
        // would look as if it already had that one bound.
        for (GraphicsTexture*& bound : shared_->bound)
            if (bound == this)
                bound = nullptr;
        // Deleting a bound texture object leaves its units with none.
        for (uint32_t& unit : shared_->unitTextures)
            if (unit == id_)
                unit = OpenGLShared::kUnknownTexture;
        // A texture may outlive its device. The context took the texture object with it, so there
        // is nothing left to delete and no context to delete it in.
        if (shared_->alive && id_)
            glDeleteTextures(1, &id_);
    }

    uint32_t Width() const override { return width_; }
    uint32_t Height() const override { return height_; }
    uint32_t LevelCount() const override { return levels_; }
    GraphicsFormat Format() const override { return format_; }

    // The staging bytes are not cleared: the caller writes the whole level.
    void* LockLevel(uint32_t level, uint32_t* pitch) override {
        if (level >= levels_ || locked_[level])
            return nullptr;
        staging_[level].reset(new uint8_t[std::max<size_t>(LevelByteSize(level), 1)]);
        locked_[level] = true;
        if (pitch)
            *pitch = LevelPitch(level);
        return staging_[level].get();
    }

    bool UnlockLevel(uint32_t level) override {
        // Fails without touching the level when it is not locked or the device is gone. Otherwise
        // the staging bytes move into a local that frees them on return, so a level costs client
        // memory only between lock and unlock.
        if (level >= levels_ || !locked_[level] || !shared_->alive)
            return false;
        locked_[level] = false;
        const std::unique_ptr<uint8_t[]> bytes = std::move(staging_[level]);
        const GLsizei size = static_cast<GLsizei>(LevelByteSize(level));
        GLsizei w = static_cast<GLsizei>(LevelWidth(level));
        GLsizei h = static_cast<GLsizei>(LevelHeight(level));
        glBindTexture(GL_TEXTURE_2D, id_);
        // Staging rows follow each other without padding. An R8G8B8 level 5 pixels wide has
        // 15-byte rows, and OpenGL's default alignment of 4 would step 16 bytes and slant the
        // picture.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        const OpenGLShared::Transfer& transfer = shared_->transfers[static_cast<size_t>(format_)];
        switch (format_) {
        case GraphicsFormat::DXT1:
            gl.compressedTexImage2D(GL_TEXTURE_2D, level, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, w, h, 0, size,
                                    bytes.get());
            break;
        // DXT2 has the block layout of DXT3, and DXT4 that of DXT5; the pairs differ only in
        // whether the colours are taken as already multiplied by alpha, which the upload need not
        // know.
        case GraphicsFormat::DXT2:
        case GraphicsFormat::DXT3:
            gl.compressedTexImage2D(GL_TEXTURE_2D, level, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, w, h, 0, size,
                                    bytes.get());
            break;
        case GraphicsFormat::DXT4:
        case GraphicsFormat::DXT5:
            gl.compressedTexImage2D(GL_TEXTURE_2D, level, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, w, h, 0, size,
                                    bytes.get());
            break;
        default:
            glTexImage2D(GL_TEXTURE_2D, level, static_cast<GLint>(transfer.internalFormat), w, h, 0,
                         transfer.format, transfer.type, bytes.get());
            break;
        }
        if (IsCompressedFormat(format_) && shared_->unpackCompressed)
            UnpackLevel(level, w, h);
        // Sampling stops at the last level written, so a chain that is only
        // partly filled still draws.
        if (static_cast<int32_t>(level) > highestLevel_) {
            // Level 0 leaves the limit alone, as it starts at 0. Writing level 2 moves it to 2,
            // and under a mipmap filter the texture is then complete only if level 1 is filled
            // too, so a chain is to be filled without gaps.
            highestLevel_ = static_cast<int32_t>(level);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, highestLevel_);
        }
        glBindTexture(GL_TEXTURE_2D, 0);
        ForgetUnitBindings();
        return glGetError() == GL_NO_ERROR;
    }

    GLuint Id() const { return id_; }

    bool SamplerMatches(GLint minFilter, GLint magFilter, GLint wrapS, GLint wrapT, float anisotropy,
                        bool anisotropySupported) const {
        // Answers whether ApplySampler would have nothing to send. Anisotropy is left out when the
        // driver lacks it: ApplySampler then never updates anisotropy_, and the comparison could
        // fail on every draw.
        return minFilter == minFilter_ && magFilter == magFilter_ && wrapS == wrapS_ && wrapT == wrapT_ &&
               (!anisotropySupported || anisotropy == anisotropy_);
    }

    // The sampler of a stage belongs to the texture object in OpenGL: bring
    // it to the stage's values, skipping what is already in place. The
    // texture must be bound on the active unit.
    void ApplySampler(GLint minFilter, GLint magFilter, GLint wrapS, GLint wrapT, float anisotropy,
                      bool anisotropySupported) {
        if (minFilter != minFilter_) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter_ = minFilter);
        if (magFilter != magFilter_) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter_ = magFilter);
        if (wrapS != wrapS_) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrapS_ = wrapS);
        if (wrapT != wrapT_) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrapT_ = wrapT);
        if (anisotropySupported && anisotropy != anisotropy_)
            glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, anisotropy_ = anisotropy);
    }

private:
    // The driver's own decoding of the bound level read back and stored in
    // its place as plain texels, so what is sampled is what it would have
    // decoded.
    void UnpackLevel(uint32_t level, GLsizei w, GLsizei h) {
        // Plain texels take more memory: a 256 x 256 DXT1 level grows from 64 x 64 blocks of 8
        // bytes, 32 KB, to 256 KB. In return, sampling needs no block decoding.
        const OpenGLShared::Transfer& plain = shared_->transfers[static_cast<size_t>(GraphicsFormat::A8R8G8B8)];
        std::vector<uint8_t> texels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, static_cast<GLint>(level), plain.format, plain.type, texels.data());
        glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), static_cast<GLint>(plain.internalFormat), w, h, 0,
                     plain.format, plain.type, texels.data());
    }

    // Texture set-up binds on the active unit; the device binds again.
    void ForgetUnitBindings() {
        // A set-up step leaves 0 bound on whichever unit happened to be active. Which one that was
        // is not looked up; all are forgotten, and the next draw binds again where it needs to.
        for (uint32_t& unit : shared_->unitTextures)
            unit = OpenGLShared::kUnknownTexture;
    }

    std::shared_ptr<OpenGLShared> shared_;
    GLuint id_ = 0;
    uint32_t width_, height_, levels_;
    GraphicsFormat format_;
    std::vector<std::unique_ptr<uint8_t[]>> staging_;
    std::vector<bool> locked_;
    int32_t highestLevel_ = 0;
    // These start at the values OpenGL gives a new texture object, so the first ApplySampler can
    // compare against them without having sent anything.
    GLint minFilter_ = GL_NEAREST_MIPMAP_LINEAR;
    GLint magFilter_ = GL_LINEAR;
    GLint wrapS_ = GL_REPEAT;
    GLint wrapT_ = GL_REPEAT;
    float anisotropy_ = 1.0f;
};

std::unique_ptr<GraphicsDevice> CreateOpenGLDevice(void* nativeWindow, const PresentParameters& parameters,
                                                   std::string* error) {
    auto device = std::make_unique<OpenGLDevice>();
    if (!device->Create(static_cast<SDL_Window*>(nativeWindow), parameters)) {
        if (error)
            *error = device->LastError();
        return nullptr;
    }
    return device;
}

// Marks the context as gone before deleting it, so textures still held elsewhere make no further
// OpenGL calls. The off-screen buffers are released while the context exists. Both members may be
// null, because Create can fail before either is made and its device is destroyed all the same.
OpenGLDevice::~OpenGLDevice() {
    if (shared_)
        shared_->alive = false;
    if (context_) {
        ReleaseScaledTarget();
        SDL_GL_DeleteContext(context_);
    }
}

bool OpenGLDevice::Fail(const char* where) {
    lastError_ = std::string(where) + ": " + SDL_GetError();
    return false;
}

// Reports the first pending error and drops the rest. OpenGL holds error flags until they are
// read, so flags left behind would be blamed on the next call that checks. GL_INVALID_ENUM, for
// example, is reported as the caller's name followed by ": OpenGL error 0x0500".
bool OpenGLDevice::CheckGL(const char* where) {
    GLenum code = glGetError();
    if (code == GL_NO_ERROR)
        return true;
    char text[64];
    std::snprintf(text, sizeof(text), ": OpenGL error 0x%04X", code);
    lastError_ = std::string(where) + text;
    while (glGetError() != GL_NO_ERROR) {
    }
    return false;
}

// The steps build on each other: entry points need a current context, ReadCaps stores transfers in
// the shared record, SetStartingStates sizes its arrays by the texture units ReadCaps found, and
// Reset sends those states again and picks the drawing target. After a failure the destructor
// deletes whatever context was made.
bool OpenGLDevice::Create(SDL_Window* window, const PresentParameters& parameters) {
    if (!window) {
        lastError_ = "CreateDevice: no window";
        return false;
    }
    window_ = window;
    // A back buffer without destination alpha and a 16-bit depth buffer.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    // The driver stays loaded for the life of the process (this load is
    // never undone, and the video subsystem may be started more than once):
    // unloading it with the last window gains nothing, and its lifetime
    // allocations could no longer be told apart from leaks of our own.
    SDL_GL_LoadLibrary(nullptr);
    context_ = SDL_GL_CreateContext(window_);
    if (!context_)
        return Fail("CreateDevice");
    if (SDL_GL_MakeCurrent(window_, context_) != 0)
        return Fail("CreateDevice");
    shared_ = std::make_shared<OpenGLShared>();
    if (!LoadEntryPoints())
        return false;
    ReadCaps();
    SetStartingStates();
    if (!Reset(parameters))
        return false;
    return CheckGL("CreateDevice");
}

bool OpenGLDevice::LoadEntryPoints() {
    gl.activeTexture = reinterpret_cast<ActiveTextureProc>(SDL_GL_GetProcAddress("glActiveTexture"));
    gl.clientActiveTexture = reinterpret_cast<ActiveTextureProc>(SDL_GL_GetProcAddress("glClientActiveTexture"));
    gl.compressedTexImage2D =
        reinterpret_cast<CompressedTexImage2DProc>(SDL_GL_GetProcAddress("glCompressedTexImage2D"));
    gl.drawRangeElements = reinterpret_cast<DrawRangeElementsProc>(SDL_GL_GetProcAddress("glDrawRangeElements"));
    gl.genBuffers = reinterpret_cast<GenBuffersProc>(SDL_GL_GetProcAddress("glGenBuffers"));
    gl.bindBuffer = reinterpret_cast<BindBufferProc>(SDL_GL_GetProcAddress("glBindBuffer"));
    gl.bufferData = reinterpret_cast<BufferDataProc>(SDL_GL_GetProcAddress("glBufferData"));
    // The buffer functions are not part of this test: left null, they send DrawKeptIndexed down
    // the client-memory path.
    if (!gl.activeTexture || !gl.clientActiveTexture || !gl.compressedTexImage2D || !gl.drawRangeElements) {
        lastError_ = "CreateDevice: OpenGL 1.3 is not available";
        return false;
    }
    return true;
}

// Learns what the driver offers and settles the choices that follow from it: anisotropy,
// compressed textures, upload formats and off-screen scaling. Each limit is raised to at least 1,
// so a query that yields 0 still leaves one texture unit and a nonzero texture size.
void OpenGLDevice::ReadCaps() {
    GLint value = 0;
    glGetIntegerv(GL_MAX_TEXTURE_UNITS, &value);
    caps_.textureUnits = static_cast<uint32_t>(std::max(1, value));
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &value);
    caps_.maxTextureWidth = caps_.maxTextureHeight = static_cast<uint32_t>(std::max(1, value));
    anisotropicFiltering_ = HasExtension("GL_EXT_texture_filter_anisotropic") ||
                            HasExtension("GL_ARB_texture_filter_anisotropic");
    caps_.maxAnisotropy = 1;
    if (anisotropicFiltering_) {
        GLfloat maxAnisotropy = 1.0f;
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &maxAnisotropy);
        caps_.maxAnisotropy = static_cast<uint32_t>(std::max(1.0f, maxAnisotropy));
    }
    compressedTextures_ = HasExtension("GL_EXT_texture_compression_s3tc");
    caps_.hardwareTransform = true;
    const auto glText = [](GLenum name) {
        const GLubyte* text = glGetString(name);
        return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
    };
    caps_.renderer = glText(GL_RENDERER);
    caps_.version = glText(GL_VERSION);
    // These renderers run on the processor, where decoding a block at each texel fetch costs more
    // than reading a plain texel, so UnlockLevel unpacks compressed levels as they are uploaded.
    for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer"})
        if (caps_.renderer.find(software) != std::string::npos)
            shared_->unpackCompressed = true;
    // "4.5 (Compatibility Profile)" reads as 4 and 5. A text that does not start with numbers
    // leaves both at 0, and the version tests then fall back on the extension list.
    int glMajor = 0, glMinor = 0;
    std::sscanf(caps_.version.c_str(), "%d.%d", &glMajor, &glMinor);
    ChooseTransfers(glMajor, glMinor);
    // The version or extension is tested first because a loader may return an address for a
    // function the context does not support; a non-null pointer alone proves nothing.
    if (glMajor >= 3 || HasExtension("GL_ARB_framebuffer_object")) {
        const auto proc = [](const char* name) { return SDL_GL_GetProcAddress(name); };
        gl.genFramebuffers = reinterpret_cast<GenObjectsProc>(proc("glGenFramebuffers"));
        gl.deleteFramebuffers = reinterpret_cast<DeleteObjectsProc>(proc("glDeleteFramebuffers"));
        gl.bindFramebuffer = reinterpret_cast<BindObjectProc>(proc("glBindFramebuffer"));
        gl.genRenderbuffers = reinterpret_cast<GenObjectsProc>(proc("glGenRenderbuffers"));
        gl.deleteRenderbuffers = reinterpret_cast<DeleteObjectsProc>(proc("glDeleteRenderbuffers"));
        gl.bindRenderbuffer = reinterpret_cast<BindObjectProc>(proc("glBindRenderbuffer"));
        gl.renderbufferStorage = reinterpret_cast<RenderbufferStorageProc>(proc("glRenderbufferStorage"));
        gl.framebufferRenderbuffer =
            reinterpret_cast<FramebufferRenderbufferProc>(proc("glFramebufferRenderbuffer"));
        gl.checkFramebufferStatus = reinterpret_cast<CheckFramebufferStatusProc>(proc("glCheckFramebufferStatus"));
        gl.blitFramebuffer = reinterpret_cast<BlitFramebufferProc>(proc("glBlitFramebuffer"));
    }
    scaling_ = gl.genFramebuffers && gl.deleteFramebuffers && gl.bindFramebuffer && gl.genRenderbuffers &&
               gl.deleteRenderbuffers && gl.bindRenderbuffer && gl.renderbufferStorage &&
               gl.framebufferRenderbuffer && gl.checkFramebufferStatus && gl.blitFramebuffer;
}

void OpenGLDevice::SetStartingStates() {
    // The arrays indexed by stage or unit get one entry for each texture unit here. The setters
    // check stage numbers against the size of stages_ alone, so the others must keep the same
    // size.
    stages_.resize(caps_.textureUnits);
    shared_->bound.assign(caps_.textureUnits, nullptr);
    shared_->unitTextures.assign(caps_.textureUnits, OpenGLShared::kUnknownTexture);
    sentUnits_.resize(caps_.textureUnits);
    for (Stage& stage : stages_) {
        stage.states[static_cast<size_t>(StageState::ColorOp)] = static_cast<uint32_t>(TextureOp::Modulate);
        stage.states[static_cast<size_t>(StageState::AlphaOp)] = static_cast<uint32_t>(TextureOp::Modulate);
        stage.states[static_cast<size_t>(StageState::AlphaArg1)] = static_cast<uint32_t>(TextureArg::Texture);
        stage.states[static_cast<size_t>(StageState::AlphaArg2)] = static_cast<uint32_t>(TextureArg::Current);
        stage.states[static_cast<size_t>(StageState::MagFilter)] = static_cast<uint32_t>(TextureFilter::Point);
        stage.states[static_cast<size_t>(StageState::MinFilter)] = static_cast<uint32_t>(TextureFilter::Point);
        stage.states[static_cast<size_t>(StageState::MipFilter)] = static_cast<uint32_t>(TextureFilter::None);
        stage.states[static_cast<size_t>(StageState::MaxAnisotropy)] = 1;
        SetIdentity(stage.textureMatrix);
    }
    SetIdentity(world_);
    SetIdentity(view_);
    SetIdentity(projection_);

    // The starting render states of the device the engine was written for.
    renderStates_[static_cast<size_t>(RenderState::ZEnable)] = 1;
    renderStates_[static_cast<size_t>(RenderState::ZWriteEnable)] = 1;
    renderStates_[static_cast<size_t>(RenderState::ZFunc)] = static_cast<uint32_t>(CompareFunc::LessEqual);
    renderStates_[static_cast<size_t>(RenderState::SrcBlend)] = static_cast<uint32_t>(BlendFactor::One);
    renderStates_[static_cast<size_t>(RenderState::DestBlend)] = static_cast<uint32_t>(BlendFactor::Zero);
    renderStates_[static_cast<size_t>(RenderState::CullMode)] = static_cast<uint32_t>(CullMode::CounterClockwise);
    renderStates_[static_cast<size_t>(RenderState::Lighting)] = 1;
    renderStates_[static_cast<size_t>(RenderState::ColorVertex)] = 1;
    renderStates_[static_cast<size_t>(RenderState::DiffuseMaterialSource)] =
        static_cast<uint32_t>(MaterialSource::Color1);
    renderStates_[static_cast<size_t>(RenderState::StencilFunc)] = static_cast<uint32_t>(CompareFunc::Always);
    renderStates_[static_cast<size_t>(RenderState::StencilMask)] = 0xFFFFFFFFu;
    // The array is filled before the first state is sent: blending and stencil calls take several
    // states at once and read the others from renderStates_.
    for (size_t i = 0; i < renderStates_.size(); ++i)
        ApplyRenderState(static_cast<RenderState>(i), renderStates_[i]);

    // ApplyRenderState turns cull modes into GL_BACK and GL_FRONT on the footing that
    // counter-clockwise is front; changing this would swap what is culled.
    glFrontFace(GL_CCW);
    glShadeModel(GL_SMOOTH);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, GL_TRUE);
    glDisable(GL_DITHER);
    GLint lightCount = 8;
    glGetIntegerv(GL_MAX_LIGHTS, &lightCount);
    lights_.resize(static_cast<size_t>(std::max(0, lightCount)));
}

// Decides which internal format, pixel order and component type an upload of each uncompressed
// format uses. Textures read the table both when they are made and when a level is unlocked, so it
// must be filled before the first one.
void OpenGLDevice::ChooseTransfers(int glMajor, int glMinor) {
    const auto atLeast = [&](int major, int minor) {
        return glMajor > major || (glMajor == major && glMinor >= minor);
    };
    // Our 32-bit levels are bytes blue, green, red, alpha. A driver that
    // answers which transfer an internal format takes as it is, and names
    // that order, gets the format it names. Others (Mesa answers a generic
    // float transfer) get the unsized format, whose storage the driver picks
    // to suit the data given, so the upload is a copy rather than a per-texel
    // conversion into RGBA order.
    GLint internal32 = GL_RGBA;
    GLenum type32 = GL_UNSIGNED_INT_8_8_8_8_REV;
    const auto query = reinterpret_cast<GetInternalformativProc>(
        atLeast(4, 3) || HasExtension("GL_ARB_internalformat_query2") ? SDL_GL_GetProcAddress("glGetInternalformativ")
                                                                       : nullptr);
    if (query) {
        for (GLenum candidate : {GLenum(GL_RGBA8), GLenum(GL_RGBA)}) {
            GLint format = 0, type = 0;
            query(GL_TEXTURE_2D, candidate, GL_TEXTURE_IMAGE_FORMAT, 1, &format);
            query(GL_TEXTURE_2D, candidate, GL_TEXTURE_IMAGE_TYPE, 1, &type);
            if (format == GL_BGRA && (type == GL_UNSIGNED_BYTE || type == GL_UNSIGNED_INT_8_8_8_8_REV)) {
                internal32 = static_cast<GLint>(candidate);
                type32 = static_cast<GLenum>(type);
                break;
            }
        }
        // A driver may reject one of these names with an error. Draining it keeps Create's final
        // check from failing over a mere question.
        while (glGetError() != GL_NO_ERROR) {
        }
    }
    // Opaque levels share that transfer when the driver can sample alpha
    // as one; otherwise an RGB format drops their padding bytes.
    const bool swizzle = atLeast(3, 3) || HasExtension("GL_ARB_texture_swizzle") ||
                         HasExtension("GL_EXT_texture_swizzle");
    // GL_BGRA with a reversed packed type puts blue in the lowest bits: an A4R4G4B4 texel 0xF123
    // reads as alpha F, red 1, green 2, blue 3. R5G6B5 uses the unreversed type, whose first
    // component, red, sits in the highest bits.
    auto set = [this](GraphicsFormat format, GLint internalFormat, GLenum pixelFormat, GLenum type,
                      bool alphaOne) {
        shared_->transfers[static_cast<size_t>(format)] = {internalFormat, pixelFormat, type, alphaOne};
    };
    set(GraphicsFormat::A8R8G8B8, internal32, GL_BGRA, type32, false);
    // With swizzling, the padding byte is stored as alpha and the texture's constructor makes it
    // sample as one. Without it, GL_RGB8 storage has no alpha, and sampling gives one by itself.
    // Either way 0x00FF0000 draws as opaque red.
    if (swizzle)
        set(GraphicsFormat::X8R8G8B8, internal32, GL_BGRA, type32, true);
    else
        set(GraphicsFormat::X8R8G8B8, GL_RGB8, GL_BGRA, GL_UNSIGNED_BYTE, false);
    set(GraphicsFormat::R8G8B8, GL_RGB8, GL_BGR, GL_UNSIGNED_BYTE, false);
    set(GraphicsFormat::A4R4G4B4, GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, false);
    set(GraphicsFormat::R5G6B5, GL_RGB5, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, false);
}

bool OpenGLDevice::SupportsTextureFormat(GraphicsFormat format) const {
    if (IsCompressedFormat(format))
        return compressedTextures_;
    return true;
}

// Stores the parameters and retimes frame pacing, then sends the render states again, since the
// mirror may no longer match, and picks the drawing target last. Textures and kept buffers are not
// touched.
bool OpenGLDevice::Reset(const PresentParameters& parameters) {
    parameters_ = parameters;
    if (SDL_GL_MakeCurrent(window_, context_) != 0)
        return Fail("Reset");
    // A driver without a swap interval (headless ones) presents at once; the
    // request is still honoured wherever it can be.
    SDL_GL_SetSwapInterval(parameters.vsync ? 1 : 0);
    const char* driver = SDL_GetCurrentVideoDriver();
    // Pacing by clock needs vertical sync asked for and a driver with a real display; SDL's
    // offscreen and dummy drivers have none, and sleeping there would only cost time.
    paced_ = parameters.vsync && driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(window_);
    // A failed lookup, or a rate of 0, which SDL uses for unknown, falls back to 60, a period of 1
    // / 60 s = 16.67 ms.
    const int rate = display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0
                         ? mode.refresh_rate
                         : kUnknownDisplayRate;
    framePeriod_ = std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(1.0 / rate));
    // A zero time point lies in the past, so the first frame after a reset is not held back.
    nextPresent_ = {};
    glViewport(0, 0, static_cast<GLsizei>(parameters.width), static_cast<GLsizei>(parameters.height));
    InvalidateSentState();
    ChooseTarget();
    return CheckGL("Reset");
}

// Decides where drawing goes: to the window when the sizes match, or to an off-screen buffer of
// the picture's size when they differ. A 640 x 480 picture in a 1280 x 720 window is scaled; a
// window of size 0 is not. The buffer is made again only when a new picture size needs scaling,
// and stays, unbound, while the sizes match. Present calls this too, so a window that changes size
// by itself is noticed.
void OpenGLDevice::ChooseTarget() {
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(window_, &width, &height);
    const bool scale = scaling_ && width > 0 && height > 0 && parameters_.width > 0 && parameters_.height > 0 &&
                       (static_cast<uint32_t>(width) != parameters_.width ||
                        static_cast<uint32_t>(height) != parameters_.height);
    if (scale && (!scaled_.framebuffer || scaled_.width != parameters_.width ||
                  scaled_.height != parameters_.height)) {
        ReleaseScaledTarget();
        gl.genFramebuffers(1, &scaled_.framebuffer);
        gl.genRenderbuffers(1, &scaled_.colour);
        gl.genRenderbuffers(1, &scaled_.depth);
        const auto w = static_cast<GLsizei>(parameters_.width);
        const auto h = static_cast<GLsizei>(parameters_.height);
        // The same buffers the window's context was asked for: no
        // destination alpha, a 16-bit depth buffer.
        gl.bindRenderbuffer(GL_RENDERBUFFER, scaled_.colour);
        gl.renderbufferStorage(GL_RENDERBUFFER, GL_RGB8, w, h);
        gl.bindRenderbuffer(GL_RENDERBUFFER, scaled_.depth);
        gl.renderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, w, h);
        gl.bindRenderbuffer(GL_RENDERBUFFER, 0);
        gl.bindFramebuffer(GL_FRAMEBUFFER, scaled_.framebuffer);
        gl.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, scaled_.colour);
        gl.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, scaled_.depth);
        // The check needs the framebuffer bound. Binding 0 and clearing active afterwards makes
        // the comparison at the end see a change and bind the new buffer.
        const bool complete = gl.checkFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        gl.bindFramebuffer(GL_FRAMEBUFFER, 0);
        scaled_.active = false;
        if (!complete) {
            // The picture goes to the window unscaled, as without the extension.
            ReleaseScaledTarget();
            // Scaling stays off from here on, or each Present would try and fail again.
            scaling_ = false;
            return;
        }
        scaled_.width = parameters_.width;
        scaled_.height = parameters_.height;
    }
    if (scale == scaled_.active)
        return;
    gl.bindFramebuffer(GL_FRAMEBUFFER, scale ? scaled_.framebuffer : 0);
    scaled_.active = scale;
}

// Copies the finished picture to the window's back buffer, ready for the swap. It leaves the
// window bound for drawing and the off-screen buffer for reading; Present binds the off-screen
// buffer for both after the swap.
void OpenGLDevice::ShowScaledPicture() {
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(window_, &width, &height);
    const Rectangle fit = FitPicture(width, height, static_cast<int32_t>(scaled_.width),
                                     static_cast<int32_t>(scaled_.height), parameters_.fill);
    gl.bindFramebuffer(GL_READ_FRAMEBUFFER, scaled_.framebuffer);
    gl.bindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // The bars are black; the clear colour is set afresh by every Clear.
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // The fitted rectangle counts down from the top and OpenGL counts up from the bottom, so both
    // edges are flipped. In a window 600 high, top 50 and bottom 530 become y = 600 - 530 = 70 and
    // y = 600 - 50 = 550.
    gl.blitFramebuffer(0, 0, static_cast<GLint>(scaled_.width), static_cast<GLint>(scaled_.height), fit.left,
                       height - fit.bottom, fit.right, height - fit.top, GL_COLOR_BUFFER_BIT, GL_LINEAR);
}

void OpenGLDevice::ReleaseScaledTarget() {
    // With no buffer made there is nothing to do, which lets the destructor call this even if the
    // framebuffer functions were never loaded. Resetting the record at the end tells ChooseTarget
    // that a new buffer is needed.
    if (!scaled_.framebuffer && !scaled_.colour && !scaled_.depth)
        return;
    if (scaled_.active)
        gl.bindFramebuffer(GL_FRAMEBUFFER, 0);
    if (scaled_.framebuffer)
        gl.deleteFramebuffers(1, &scaled_.framebuffer);
    const GLuint buffers[] = {scaled_.colour, scaled_.depth};
    gl.deleteRenderbuffers(2, buffers);
    scaled_ = ScaledTarget();
}

// Forgets what OpenGL is believed to hold. The marks are values that no real state has: unit
// 0xFFFFFFFF, colour material -1, an unknown buffer. Render states are sent at once instead of
// being marked, because SetRenderState would skip a value equal to the stored one.
void OpenGLDevice::InvalidateSentState() {
    for (SentUnit& unit : sentUnits_)
        unit.known = false;
    if (shared_)
        for (uint32_t& unit : shared_->unitTextures)
            unit = OpenGLShared::kUnknownTexture;
    activeUnit_ = clientUnit_ = 0xFFFFFFFFu;
    colorMaterial_ = -1;
    clientArraysKnown_ = 0;
    arrayBuffer_ = indexBuffer_ = kUnknownBuffer;
    arrayPlace_ = ArrayPlace();
    pointersSet_ = 0;
    whiteColor_ = false;
    materialKnown_ = false;
    projectionDirty_ = modelViewDirty_ = lightsDirty_ = true;
    for (size_t i = 0; i < renderStates_.size(); ++i)
        ApplyRenderState(static_cast<RenderState>(i), renderStates_[i]);
}

// OpenGL keeps two unit selectors. This one governs texture binding, enabling, environment and
// texture matrix; SelectClientUnit governs the texture coordinate arrays. Mixing them up would
// change another unit's state.
void OpenGLDevice::SelectUnit(uint32_t unit) {
    if (activeUnit_ == unit)
        return;
    gl.activeTexture(GL_TEXTURE0 + unit);
    activeUnit_ = unit;
}

void OpenGLDevice::SelectClientUnit(uint32_t unit) {
    if (clientUnit_ == unit)
        return;
    gl.clientActiveTexture(GL_TEXTURE0 + unit);
    clientUnit_ = unit;
}

// Switches texturing on a unit, and on first contact sets the mirror so that the rest is sent too.
// The zero environment differs from those StageEnvironment builds, and the zero matrix from those
// of SendTextureMatrix, whose last element is 1. The coordinate array is really disabled, so that
// texCoordArray = false holds for OpenGL as well.
void OpenGLDevice::EnableUnit(uint32_t unit, bool enable) {
    SentUnit& sent = sentUnits_[unit];
    if (sent.known && sent.enabled == enable)
        return;
    if (!sent.known) {
        // Everything about the unit is sent afresh from here on.
        sent.known = true;
        sent.environment = Environment();
        std::memset(sent.textureMatrix, 0, sizeof(sent.textureMatrix));
        sent.texCoordArray = false;
        SelectClientUnit(unit);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    SelectUnit(unit);
    enable ? glEnable(GL_TEXTURE_2D) : glDisable(GL_TEXTURE_2D);
    sent.enabled = enable;
}

// Two masks describe the arrays: clientArraysKnown_ says whose state is known, clientArrays_ which
// are on. Vertex, normal and colour take bits 1, 2 and 4; texture coordinates have one array per
// unit and are tracked in sentUnits_.
void OpenGLDevice::EnableClientArray(uint32_t array, bool enable) {
    const uint32_t bit = array == GL_VERTEX_ARRAY ? 1u : array == GL_NORMAL_ARRAY ? 2u : 4u;
    if ((clientArraysKnown_ & bit) && ((clientArrays_ & bit) != 0) == enable)
        return;
    enable ? glEnableClientState(array) : glDisableClientState(array);
    clientArrays_ = enable ? clientArrays_ | bit : clientArrays_ & ~bit;
    clientArraysKnown_ |= bit;
}

bool OpenGLDevice::Clear(bool color, bool depth, bool stencil, uint32_t argb, float z, uint32_t stencilValue) {
    GLbitfield mask = 0;
    if (color) {
        float c[4];
        ColorToFloats(argb, c);
        glClearColor(c[0], c[1], c[2], c[3]);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (depth) {
        glClearDepth(z);
        // Clearing ignores the depth-write state.
        glDepthMask(GL_TRUE);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (stencil) {
        glClearStencil(static_cast<GLint>(stencilValue));
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    if (mask)
        glClear(mask);
    // Without this, a pass drawn with depth writes off would start writing depth after a clear.
    // The mask was changed directly, so renderStates_ still holds the engine's value.
    if (depth)
        glDepthMask(renderStates_[static_cast<size_t>(RenderState::ZWriteEnable)] ? GL_TRUE : GL_FALSE);
    return CheckGL("Clear");
}

bool OpenGLDevice::BeginScene() {
    if (inScene_) {
        lastError_ = "BeginScene: a scene is already open";
        return false;
    }
    inScene_ = true;
    return true;
}

bool OpenGLDevice::EndScene() {
    if (!inScene_) {
        lastError_ = "EndScene: no scene is open";
        return false;
    }
    inScene_ = false;
    glFlush();
    return CheckGL("EndScene");
}

// Scales into the window if the off-screen target is in use, swaps, returns to that target, looks
// at the window size again, then paces. The off-screen buffer must be bound before ChooseTarget,
// which goes by scaled_.active and would take it as bound already.
bool OpenGLDevice::Present() {
    if (scaled_.active)
        ShowScaledPicture();
    SDL_GL_SwapWindow(window_);
    if (scaled_.active)
        gl.bindFramebuffer(GL_FRAMEBUFFER, scaled_.framebuffer);
    // A window manager may answer a mode change a few frames late.
    ChooseTarget();
    PaceFrame();
    return true;
}

// Holds the picture rate down where the swap itself returns at once. With a 16.67 ms period and a
// frame due at 100 ms, one arriving at 95 sleeps until 100 and sets the next for 116.67; one
// arriving at 130 goes straight on and sets 146.67.
void OpenGLDevice::PaceFrame() {
    if (!paced_) return;
    auto now = std::chrono::steady_clock::now();
    if (now < nextPresent_) {
        std::this_thread::sleep_until(nextPresent_);
        now = nextPresent_;
    }
    // A late frame starts the next period from now: no burst to catch up.
    nextPresent_ = now + framePeriod_;
}

// Stores the matrix and marks what it affects; the next draw sends it. An equal matrix marks
// nothing. World and view share OpenGL's one modelview matrix. A new view also moves the lights,
// which are placed under it; a new world matrix does not.
bool OpenGLDevice::SetTransform(TransformKind kind, const float matrix[16]) {
    float* target = kind == TransformKind::World  ? world_
                    : kind == TransformKind::View ? view_
                                                  : projection_;
    if (std::memcmp(target, matrix, sizeof(world_)) == 0)
        return true;
    std::memcpy(target, matrix, sizeof(world_));
    if (kind == TransformKind::Projection) {
        projectionDirty_ = true;
    } else {
        modelViewDirty_ = true;
        if (kind == TransformKind::View)
            lightsDirty_ = true;
    }
    return true;
}

bool OpenGLDevice::SetTextureTransform(uint32_t stage, const float matrix[16]) {
    if (stage >= stages_.size()) {
        lastError_ = "SetTextureTransform: stage out of range";
        return false;
    }
    std::memcpy(stages_[stage].textureMatrix, matrix, sizeof(stages_[stage].textureMatrix));
    return true;
}

// The new value goes into renderStates_ before it is applied, as ApplyRenderState reads grouped
// states from there. An unchanged value makes no OpenGL call.
bool OpenGLDevice::SetRenderState(RenderState state, uint32_t value) {
    size_t index = static_cast<size_t>(state);
    if (index >= renderStates_.size()) {
        lastError_ = "SetRenderState: unknown state";
        return false;
    }
    if (renderStates_[index] == value)
        return true;
    renderStates_[index] = value;
    ApplyRenderState(state, value);
    return CheckGL("SetRenderState");
}

// Blend factors, the stencil test and the stencil operations are each a single OpenGL call fed by
// two or three states, so changing one sends its companions again from renderStates_: a new
// StencilRef repeats the stored function and mask.
void OpenGLDevice::ApplyRenderState(RenderState state, uint32_t value) {
    auto enable = [](GLenum cap, bool on) { on ? glEnable(cap) : glDisable(cap); };
    switch (state) {
    case RenderState::ZEnable: enable(GL_DEPTH_TEST, value != 0); break;
    case RenderState::ZWriteEnable: glDepthMask(value ? GL_TRUE : GL_FALSE); break;
    case RenderState::ZFunc: glDepthFunc(CompareToGL(value)); break;
    case RenderState::AlphaBlendEnable: enable(GL_BLEND, value != 0); break;
    case RenderState::SrcBlend:
    case RenderState::DestBlend: ApplyBlend(); break;
    case RenderState::CullMode:
        // Both devices judge the winding as the picture shows it, so
        // "clockwise" is OpenGL's back face when front faces wind
        // counter-clockwise.
        if (value == static_cast<uint32_t>(CullMode::Clockwise)) {
            glEnable(GL_CULL_FACE);
            glCullFace(GL_BACK);
        } else if (value == static_cast<uint32_t>(CullMode::CounterClockwise)) {
            glEnable(GL_CULL_FACE);
            glCullFace(GL_FRONT);
        } else {
            glDisable(GL_CULL_FACE);
        }
        break;
    case RenderState::Lighting: enable(GL_LIGHTING, value != 0); break;
    case RenderState::NormalizeNormals: enable(GL_NORMALIZE, value != 0); break;
    case RenderState::Ambient: {
        float c[4];
        ColorToFloats(value, c);
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, c);
        break;
    }
    case RenderState::StencilEnable: enable(GL_STENCIL_TEST, value != 0); break;
    case RenderState::StencilFunc:
    case RenderState::StencilRef:
    case RenderState::StencilMask:
        glStencilFunc(CompareToGL(renderStates_[static_cast<size_t>(RenderState::StencilFunc)]),
                      static_cast<GLint>(renderStates_[static_cast<size_t>(RenderState::StencilRef)]),
                      renderStates_[static_cast<size_t>(RenderState::StencilMask)]);
        break;
    case RenderState::StencilFail:
    case RenderState::StencilZFail:
    case RenderState::StencilPass:
        glStencilOp(StencilOpToGL(renderStates_[static_cast<size_t>(RenderState::StencilFail)]),
                    StencilOpToGL(renderStates_[static_cast<size_t>(RenderState::StencilZFail)]),
                    StencilOpToGL(renderStates_[static_cast<size_t>(RenderState::StencilPass)]));
        break;
    default:
        // Colour-vertex and material sources are applied per draw.
        break;
    }
}

void OpenGLDevice::ApplyBlend() {
    glBlendFunc(BlendToGL(renderStates_[static_cast<size_t>(RenderState::SrcBlend)]),
                BlendToGL(renderStates_[static_cast<size_t>(RenderState::DestBlend)]));
}

bool OpenGLDevice::SetTextureStageState(uint32_t stage, StageState state, uint32_t value) {
    size_t index = static_cast<size_t>(state);
    if (stage >= stages_.size() || index >= static_cast<size_t>(StageState::Count)) {
        lastError_ = "SetTextureStageState: stage or state out of range";
        return false;
    }
    // Values are not checked here. One outside its enum falls to a default when ApplyStages
    // converts it at the next draw.
    stages_[stage].states[index] = value;
    return true;
}

bool OpenGLDevice::SetMaterial(const MaterialRecord& material) {
    if (materialKnown_ && std::memcmp(&material_, &material, sizeof(material)) == 0)
        return true;
    material_ = material;
    materialKnown_ = true;
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, &material.diffuse.r);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, &material.ambient.r);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, &material.specular.r);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, &material.emissive.r);
    // OpenGL rejects a shininess outside 0 to 128, so a power of 200 is sent as 128 and a negative
    // one as 0.
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, std::min(128.0f, std::max(0.0f, material.power)));
    return CheckGL("SetMaterial");
}

bool OpenGLDevice::SetLight(uint32_t index, const LightRecord& light) {
    if (index >= lights_.size()) {
        lastError_ = "SetLight: light index out of range";
        return false;
    }
    // ApplyLights sends the record at the next draw, under the view matrix of that moment, so a
    // light may be set before the view it is seen with.
    lights_[index].record = light;
    lightsDirty_ = true;
    return true;
}

bool OpenGLDevice::LightEnable(uint32_t index, bool enable) {
    if (index >= lights_.size()) {
        lastError_ = "LightEnable: light index out of range";
        return false;
    }
    lights_[index].enabled = enable;
    lightsDirty_ = true;
    return true;
}

bool OpenGLDevice::SetTexture(uint32_t stage, GraphicsTexture* texture) {
    if (stage >= stages_.size()) {
        lastError_ = "SetTexture: stage out of range";
        return false;
    }
    // The pointer is kept without ownership; the texture takes itself out of the table when
    // destroyed. ApplyStages casts it to OpenGLTexture, so no other kind of texture may be passed.
    shared_->bound[stage] = texture;
    return true;
}

bool OpenGLDevice::SetVertexFormat(VertexFormat format) {
    vertexFormat_ = format;
    return true;
}

void OpenGLDevice::ApplyMatrices() {
    // Row-vector matrices read column by column are the column-vector
    // matrices OpenGL wants, so they load unchanged. The projection is
    // followed by two fixes: depth 0..1 becomes OpenGL's -1..1, and the
    // picture moves right and down by half a pixel so that pixel centres
    // fall on whole screen coordinates. Each move is a 256th of a pixel
    // short, so a centre never lies exactly on an edge of geometry drawn on
    // whole coordinates: rasterisers disagree about such centres (the other
    // device gives them to the triangle right of and below the edge), and
    // the shortfall gives them to those same triangles on every driver.
    if (!projectionDirty_ && !modelViewDirty_)
        return;
    float w = parameters_.width ? static_cast<float>(parameters_.width) : 1.0f;
    float h = parameters_.height ? static_cast<float>(parameters_.height) : 1.0f;
    const float shiftX = (1.0f - 1.0f / 128.0f) / w;
    const float shiftY = -(1.0f - 1.0f / 128.0f) / h;
    // Laid out column by column. Depth becomes 2z - w: at w = 1, 0 gives -1, 0.5 gives 0 and 1
    // gives 1. The shifts are multiplied by w and so survive the perspective divide. OpenGL's
    // range of 2 across 640 pixels makes half a pixel 1 / 640; shiftX is 127 / 128 of that.
    const float fix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2, 0, shiftX, shiftY, -1, 1};
    if (projectionDirty_) {
        projectionDirty_ = false;
        glMatrixMode(GL_PROJECTION);
        // Loading the fix and then multiplying by the projection makes OpenGL apply the projection
        // to a vertex first and the fix second. The same order below puts the world transform
        // before the view.
        glLoadMatrixf(fix);
        glMultMatrixf(projection_);
        glMatrixMode(GL_MODELVIEW);
    }
    if (modelViewDirty_) {
        modelViewDirty_ = false;
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(view_);
        glMultMatrixf(world_);
    }
}

// Sends the lights anew when one was set or switched or the view changed. OpenGL transforms a
// light's position and spot direction by the modelview matrix current at the call, so the view is
// loaded alone meanwhile. The push and pop preserve the combined matrix, which ApplyMatrices would
// not load again by itself.
void OpenGLDevice::ApplyLights() {
    if (!lightsDirty_)
        return;
    lightsDirty_ = false;
    // Lights are given in world space: place them under the view alone.
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadMatrixf(view_);
    for (size_t i = 0; i < lights_.size(); ++i) {
        GLenum id = static_cast<GLenum>(GL_LIGHT0 + i);
        const Light& light = lights_[i];
        if (!light.enabled) {
            glDisable(id);
            continue;
        }
        const LightRecord& r = light.record;
        glLightfv(id, GL_DIFFUSE, &r.diffuse.r);
        glLightfv(id, GL_SPECULAR, &r.specular.r);
        glLightfv(id, GL_AMBIENT, &r.ambient.r);
        if (r.type == LightType::Directional) {
            // OpenGL wants the direction towards the light, hence the sign. The fourth component 0
            // marks the light as directional, which also makes OpenGL ignore attenuation: a light
            // shining down, (0, -1, 0), is sent as (0, 1, 0, 0).
            const float toLight[4] = {-r.direction[0], -r.direction[1], -r.direction[2], 0.0f};
            glLightfv(id, GL_POSITION, toLight);
            // A cutoff of 180 switches the cone off; the same OpenGL light may have been a spot
            // before.
            glLightf(id, GL_SPOT_CUTOFF, 180.0f);
        } else {
            const float position[4] = {r.position[0], r.position[1], r.position[2], 1.0f};
            glLightfv(id, GL_POSITION, position);
            glLightf(id, GL_CONSTANT_ATTENUATION, r.attenuation0);
            glLightf(id, GL_LINEAR_ATTENUATION, r.attenuation1);
            glLightf(id, GL_QUADRATIC_ATTENUATION, r.attenuation2);
            if (r.type == LightType::Spot) {
                glLightfv(id, GL_SPOT_DIRECTION, r.direction);
                // phi is the full cone angle in radians, and OpenGL takes half of it in degrees:
                // phi = 1.0 gives 0.5 * 57.29578 = 28.6. Values between 90 and 180 are not
                // accepted, so the cutoff stops at 90.
                float cutoff = std::min(90.0f, r.phi * 0.5f * 57.29578f);
                glLightf(id, GL_SPOT_CUTOFF, cutoff);
                glLightf(id, GL_SPOT_EXPONENT, std::min(128.0f, std::max(0.0f, r.falloff)));
            } else {
                glLightf(id, GL_SPOT_CUTOFF, 180.0f);
            }
        }
        glEnable(id);
    }
    glPopMatrix();
}

// Decides which material colours follow the vertex colour. The format must carry one and
// ColorVertex must be on; otherwise tracking is off and wanted stays 0. Both sources set to Color1
// give GL_AMBIENT_AND_DIFFUSE, diffuse alone GL_DIFFUSE.
void OpenGLDevice::ApplyLightingColor(bool hasColor) {
    bool colorVertex = renderStates_[static_cast<size_t>(RenderState::ColorVertex)] != 0 && hasColor;
    bool diffuse = renderStates_[static_cast<size_t>(RenderState::DiffuseMaterialSource)] ==
                   static_cast<uint32_t>(MaterialSource::Color1);
    bool ambient = renderStates_[static_cast<size_t>(RenderState::AmbientMaterialSource)] ==
                   static_cast<uint32_t>(MaterialSource::Color1);
    int32_t wanted = 0;
    if (colorVertex && (diffuse || ambient))
        wanted = diffuse && ambient ? GL_AMBIENT_AND_DIFFUSE : diffuse ? GL_DIFFUSE : GL_AMBIENT;
    if (wanted == colorMaterial_)
        return;
    colorMaterial_ = wanted;
    if (wanted != 0) {
        // The parameter is chosen before tracking is enabled, since enabling copies the current
        // colour at once into whichever parameter is selected.
        glColorMaterial(GL_FRONT_AND_BACK, static_cast<GLenum>(wanted));
        glEnable(GL_COLOR_MATERIAL);
    } else {
        glDisable(GL_COLOR_MATERIAL);
    }
}

// Walks the stages from 0; one whose ColorOp is Disable ends the walk, and later stages are
// ignored whatever they hold. With textures on stages 0 and 2 only, used becomes 3: unit 1 is off
// and passes its input through, and units from 3 on are switched off after the loop. By the end
// each unit has gone through EnableUnit, so the mirror knows it.
void OpenGLDevice::ApplyStages() {
    uint32_t used = 0;
    uint32_t units = static_cast<uint32_t>(stages_.size());
    for (uint32_t i = 0; i < units; ++i) {
        const Stage& stage = stages_[i];
        if (stage.states[static_cast<size_t>(StageState::ColorOp)] == static_cast<uint32_t>(TextureOp::Disable))
            break;
        auto* texture = static_cast<OpenGLTexture*>(shared_->bound[i]);
        if (!texture) {
            // A stage without a texture hands its input on unchanged.
            EnableUnit(i, false);
            continue;
        }
        used = i + 1;
        EnableUnit(i, true);
        // Texture set-up overwrites these entries with an unknown mark, which makes the unit bind
        // again. The sampler is sent after the bind because it goes to the texture bound on the
        // unit.
        if (shared_->unitTextures[i] != texture->Id()) {
            SelectUnit(i);
            glBindTexture(GL_TEXTURE_2D, texture->Id());
            shared_->unitTextures[i] = texture->Id();
        }
        ApplySampler(i, *texture, stage);
        SendEnvironment(i, StageEnvironment(stage));
        SendTextureMatrix(i, stage);
    }
    // Units past the last textured stage sample nothing.
    for (uint32_t rest = used; rest < units; ++rest)
        EnableUnit(rest, false);
    // PointTexCoords takes this as the number of coordinate arrays to keep on, so unit 0 has one
    // even when nothing is textured.
    enabledUnits_ = std::max(used, 1u);
    SelectUnit(0);
}

// OpenGL folds the minification and mip filters into one value: Linear with mip Point gives
// GL_LINEAR_MIPMAP_NEAREST. Mip None yields a filter that reads level 0 alone. Anisotropic counts
// as linear and asks for a degree besides.
void OpenGLDevice::ApplySampler(uint32_t unit, OpenGLTexture& texture, const Stage& stage) {
    auto state = [&stage](StageState s) { return stage.states[static_cast<size_t>(s)]; };
    uint32_t minFilter = state(StageState::MinFilter);
    uint32_t magFilter = state(StageState::MagFilter);
    uint32_t mipFilter = state(StageState::MipFilter);
    bool linearMin = minFilter == static_cast<uint32_t>(TextureFilter::Linear) ||
                     minFilter == static_cast<uint32_t>(TextureFilter::Anisotropic);
    GLint glMin;
    if (mipFilter == static_cast<uint32_t>(TextureFilter::None))
        glMin = linearMin ? GL_LINEAR : GL_NEAREST;
    else if (mipFilter == static_cast<uint32_t>(TextureFilter::Point))
        glMin = linearMin ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    else
        glMin = linearMin ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    GLint glMag = magFilter == static_cast<uint32_t>(TextureFilter::Point) ? GL_NEAREST : GL_LINEAR;
    bool anisotropic = minFilter == static_cast<uint32_t>(TextureFilter::Anisotropic) ||
                       magFilter == static_cast<uint32_t>(TextureFilter::Anisotropic);
    float anisotropy = 1.0f;
    // The requested degree is held between 1 and the driver's limit: 0 becomes 1, and 16 on a
    // driver that allows 8 becomes 8.
    if (anisotropic)
        anisotropy =
            static_cast<float>(std::min(std::max(1u, state(StageState::MaxAnisotropy)), caps_.maxAnisotropy));
    auto wrap = [](uint32_t address) {
        return address == static_cast<uint32_t>(TextureAddress::Clamp) ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    };
    GLint wrapS = wrap(state(StageState::AddressU)), wrapT = wrap(state(StageState::AddressV));
    if (!texture.SamplerMatches(glMin, glMag, wrapS, wrapT, anisotropy, anisotropicFiltering_)) {
        SelectUnit(unit);
        texture.ApplySampler(glMin, glMag, wrapS, wrapT, anisotropy, anisotropicFiltering_);
    }
}

// Colour: texture combined with the stage's input; alpha likewise from its
// two arguments, or handed on when the stage leaves it.
OpenGLDevice::Environment OpenGLDevice::StageEnvironment(const Stage& stage) {
    auto state = [&stage](StageState s) { return stage.states[static_cast<size_t>(s)]; };
    // Sources an operation does not read still get a fixed value, GL_PREVIOUS, so settings with
    // the same effect compare equal in SendEnvironment and are not sent twice.
    Environment environment;
    uint32_t colorOp = state(StageState::ColorOp);
    if (colorOp == static_cast<uint32_t>(TextureOp::SelectArg1)) {
        environment.combineRgb = GL_REPLACE;
        environment.sourceRgb0 = GL_TEXTURE;
        environment.sourceRgb1 = GL_PREVIOUS;
    } else if (colorOp == static_cast<uint32_t>(TextureOp::SelectArg2)) {
        environment.combineRgb = GL_REPLACE;
        environment.sourceRgb0 = GL_PREVIOUS;
        environment.sourceRgb1 = GL_PREVIOUS;
    } else {
        environment.combineRgb = GL_MODULATE;
        environment.sourceRgb0 = GL_TEXTURE;
        environment.sourceRgb1 = GL_PREVIOUS;
    }
    uint32_t alphaOp = state(StageState::AlphaOp);
    GLenum arg1 = TextureArgToGL(state(StageState::AlphaArg1));
    GLenum arg2 = TextureArgToGL(state(StageState::AlphaArg2));
    if (alphaOp == static_cast<uint32_t>(TextureOp::Modulate)) {
        environment.combineAlpha = GL_MODULATE;
        environment.sourceAlpha0 = static_cast<int32_t>(arg1);
        environment.sourceAlpha1 = static_cast<int32_t>(arg2);
    } else {
        // SelectArg1 and SelectArg2 pick one argument; Disable and unknown values pass on the
        // alpha of the stage before.
        environment.combineAlpha = GL_REPLACE;
        environment.sourceAlpha0 = static_cast<int32_t>(
            alphaOp == static_cast<uint32_t>(TextureOp::SelectArg1)   ? arg1
            : alphaOp == static_cast<uint32_t>(TextureOp::SelectArg2) ? arg2
                                                                        : GL_PREVIOUS);
        environment.sourceAlpha1 = GL_PREVIOUS;
    }
    return environment;
}

void OpenGLDevice::SendEnvironment(uint32_t unit, const Environment& environment) {
    SentUnit& sent = sentUnits_[unit];
    if (sent.environment == environment)
        return;
    SelectUnit(unit);
    // A unit seen for the first time also gets the parts that never change.
    if (sent.environment.combineRgb == 0) {
        // A zero combineRgb is the mark EnableUnit leaves on a unit whose state is unknown.
        // GL_COMBINE must be the mode for the sources and operations below to count.
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_SRC_COLOR);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_ALPHA, GL_SRC_ALPHA);
    }
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, environment.combineRgb);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, environment.sourceRgb0);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, environment.sourceRgb1);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, environment.combineAlpha);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, environment.sourceAlpha0);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_ALPHA, environment.sourceAlpha1);
    sent.environment = environment;
}

void OpenGLDevice::SendTextureMatrix(uint32_t unit, const Stage& stage) {
    // With two counted coordinates the matrix works on (u, v, 1): its third
    // row is the offset, which OpenGL keeps in the fourth column.
    float t[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    if (stage.states[static_cast<size_t>(StageState::TextureTransformFlags)] ==
        static_cast<uint32_t>(TextureTransformFlags::Count2)) {
        const float* m = stage.textureMatrix;
        // The result is u' = u * m[0] + v * m[4] + m[8], and likewise v' with m[1], m[5] and m[9].
        // Scaling by 2 with an offset of 0.25 takes u = 0.5 to 1.25.
        const float counted[16] = {m[0], m[1], 0, 0, m[4], m[5], 0, 0, 0, 0, 1, 0, m[8], m[9], 0, 1};
        std::memcpy(t, counted, sizeof(t));
    }
    SentUnit& sent = sentUnits_[unit];
    if (std::memcmp(sent.textureMatrix, t, sizeof(t)) != 0) {
        SelectUnit(unit);
        glMatrixMode(GL_TEXTURE);
        glLoadMatrixf(t);
        glMatrixMode(GL_MODELVIEW);
        std::memcpy(sent.textureMatrix, t, sizeof(t));
    }
}

bool OpenGLDevice::DrawIndexedPrimitiveUP(PrimitiveType type, uint32_t minIndex, uint32_t vertexCount,
                                          uint32_t primitiveCount, const void* indices, IndexFormat indexFormat,
                                          const void* vertices, uint32_t stride) {
    if (!indices || !vertices || primitiveCount == 0 || vertexCount == 0) {
        lastError_ = "DrawIndexedPrimitiveUP: nothing to draw";
        return false;
    }
    // With a buffer bound, OpenGL would take the addresses as offsets into it, so the buffers of
    // an earlier kept draw are unbound first. Without buffer functions none can be bound.
    if (gl.bindBuffer)
        BindDrawBuffers(0, 0);
    DrawElements(type, minIndex, vertexCount, primitiveCount, reinterpret_cast<uintptr_t>(indices), indexFormat,
                 reinterpret_cast<uintptr_t>(vertices), stride);
    return CheckGL("DrawIndexedPrimitiveUP");
}

bool OpenGLDevice::DrawKeptIndexed(uint32_t slot, bool changed, PrimitiveType type, uint32_t minIndex,
                                   uint32_t vertexCount, uint32_t primitiveCount, const void* indices,
                                   IndexFormat indexFormat, const void* vertices, uint32_t stride) {
    // Without buffer functions, or with nothing to draw, the client-memory draw takes over and
    // also reports the empty case. Otherwise the slot's own pair of buffers is used, filled on
    // first use, on change or when a size differs. keptDraws_ grows to the highest slot seen, so
    // slot numbers should stay small.
    if (!gl.genBuffers || !gl.bindBuffer || !gl.bufferData || !indices || !vertices || primitiveCount == 0 ||
        vertexCount == 0)
        return DrawIndexedPrimitiveUP(type, minIndex, vertexCount, primitiveCount, indices, indexFormat, vertices,
                                      stride);
    if (keptDraws_.size() <= slot)
        keptDraws_.resize(static_cast<size_t>(slot) + 1);
    KeptDraw& kept = keptDraws_[slot];
    if (kept.vertexBuffer == 0) {
        gl.genBuffers(1, &kept.vertexBuffer);
        gl.genBuffers(1, &kept.indexBuffer);
    }
    // A strip of n triangles uses n + 2 indices, a list 3n: 10 triangles make 12 or 30, that is 24
    // or 60 bytes with 16-bit indices. Widening to size_t before the arithmetic keeps large counts
    // from wrapping.
    const size_t indexCount = type == PrimitiveType::TriangleStrip ? static_cast<size_t>(primitiveCount) + 2
                                                                    : static_cast<size_t>(primitiveCount) * 3;
    const size_t indexBytes = indexCount * (indexFormat == IndexFormat::Index32 ? 4 : 2);
    // Indices count from the start of the vertex data, not from minIndex, so the vertices before
    // it are copied too: minIndex 100 with 50 vertices of 32 bytes uploads 4800 bytes.
    const size_t vertexBytes = (static_cast<size_t>(minIndex) + vertexCount) * stride;
    BindDrawBuffers(kept.vertexBuffer, kept.indexBuffer);
    if (changed || !kept.filled || kept.vertexBytes != vertexBytes || kept.indexBytes != indexBytes) {
        gl.bufferData(GL_ARRAY_BUFFER, static_cast<std::ptrdiff_t>(vertexBytes), vertices, GL_DYNAMIC_DRAW);
        gl.bufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<std::ptrdiff_t>(indexBytes), indices, GL_DYNAMIC_DRAW);
        kept.vertexBytes = vertexBytes;
        kept.indexBytes = indexBytes;
    }
    DrawElements(type, minIndex, vertexCount, primitiveCount, 0, indexFormat, 0, stride);
    // A failed upload or draw leaves filled false, so the next call for this slot uploads again
    // even if nothing changed.
    kept.filled = CheckGL("DrawKeptIndexed");
    return kept.filled;
}

void OpenGLDevice::DrawElements(PrimitiveType type, uint32_t minIndex, uint32_t vertexCount, uint32_t primitiveCount,
                                uintptr_t indices, IndexFormat indexFormat, uintptr_t vertices, uint32_t stride) {
    // Both draw paths end here; indices and vertices are addresses with no buffer bound and
    // offsets with one. ApplyStages must run before PointArrays, because it sets enabledUnits_,
    // from which the coordinate arrays are chosen. The callers have ruled out a vertexCount of 0,
    // which would spoil the last index passed below.
    bool hasColor = vertexFormat_ == VertexFormat::PositionNormalColorTex;
    ApplyMatrices();
    ApplyLights();
    ApplyLightingColor(hasColor);
    ApplyStages();

    const bool lit = renderStates_[static_cast<size_t>(RenderState::Lighting)] != 0;
    PointArrays(vertices, stride, hasColor, lit);

    GLsizei count = static_cast<GLsizei>(type == PrimitiveType::TriangleStrip ? primitiveCount + 2
                                                                               : primitiveCount * 3);
    // The range given spares the driver a pass over the indices to find it.
    gl.drawRangeElements(type == PrimitiveType::TriangleStrip ? GL_TRIANGLE_STRIP : GL_TRIANGLES, minIndex,
                         minIndex + vertexCount - 1, count,
                         indexFormat == IndexFormat::Index32 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                         reinterpret_cast<const void*>(indices));
}

void OpenGLDevice::BindDrawBuffers(uint32_t vertexBuffer, uint32_t indexBuffer) {
    if (arrayBuffer_ != vertexBuffer) {
        gl.bindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
        arrayBuffer_ = vertexBuffer;
    }
    if (indexBuffer_ != indexBuffer) {
        gl.bindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
        indexBuffer_ = indexBuffer;
    }
}

void OpenGLDevice::PointArrays(uintptr_t vertices, uint32_t stride, bool hasColor, bool lit) {
    // A pointer holds the buffer bound when it was set, so a draw from the
    // same place (a held draw's copy, a kept buffer drawn again) reuses them.
    ArrayPlace place;
    // The place names the source by buffer, address, stride and layout. When it differs from the
    // last, the pointers are marked unset and are then set one by one as needed: an unlit draw
    // leaves the normal pointer unset, and a later lit draw from the same place fills in just that
    // one.
    place.buffer = gl.bindBuffer ? arrayBuffer_ : 0;
    place.vertices = vertices;
    place.stride = stride;
    place.hasColor = hasColor;
    if (!(place == arrayPlace_) || place.buffer == kUnknownBuffer) {
        arrayPlace_ = place;
        pointersSet_ = 0;
        for (SentUnit& sent : sentUnits_)
            sent.texCoordPointer = false;
    }
    constexpr uint32_t kVertexPointer = 1u, kNormalPointer = 2u, kColorPointer = 4u;
    // Offsets follow the vertex layouts: position takes bytes 0 to 11, the normal 12 to 23; then
    // u, v start at 24, or at 28 when a 4-byte colour comes between.
    auto at = [vertices](uintptr_t offset) { return reinterpret_cast<const void*>(vertices + offset); };
    GLsizei glStride = static_cast<GLsizei>(stride);
    EnableClientArray(GL_VERTEX_ARRAY, true);
    if (!(pointersSet_ & kVertexPointer)) {
        glVertexPointer(3, GL_FLOAT, glStride, at(0));
        pointersSet_ |= kVertexPointer;
    }
    // Only lighting reads normals; unlit draws leave them unfetched.
    EnableClientArray(GL_NORMAL_ARRAY, lit);
    if (lit && !(pointersSet_ & kNormalPointer)) {
        glNormalPointer(GL_FLOAT, glStride, at(12));
        pointersSet_ |= kNormalPointer;
    }
    const void* uv = at(hasColor ? 28 : 24);
    EnableClientArray(GL_COLOR_ARRAY, hasColor);
    if (hasColor) {
        if (!(pointersSet_ & kColorPointer)) {
            // An A8R8G8B8 colour lies in little-endian memory as blue, green, red, alpha, which
            // GL_BGRA describes.
            glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, glStride, at(24));
            pointersSet_ |= kColorPointer;
        }
        // Drawing from a colour array leaves the current colour undefined.
        whiteColor_ = false;
    } else if (!whiteColor_) {
        // A vertex without colour counts as opaque white.
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        whiteColor_ = true;
    }
    PointTexCoords(stride, uv);
}

void OpenGLDevice::PointTexCoords(uint32_t stride, const void* uv) {
    // Every stage in use reads coordinate set 0; the other units read no
    // array, so none of them can reach memory of an earlier draw.
    for (uint32_t i = 0; i < sentUnits_.size(); ++i) {
        // The array's on state and its pointer are tracked apart: moving to new vertex data resets
        // the pointer but leaves the array on. The entries are known here, since ApplyStages has
        // just gone over the units.
        SentUnit& sent = sentUnits_[i];
        bool wanted = i < enabledUnits_;
        if (wanted) {
            if (!sent.texCoordArray) {
                SelectClientUnit(i);
                glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            }
            if (!sent.texCoordPointer) {
                SelectClientUnit(i);
                glTexCoordPointer(2, GL_FLOAT, static_cast<GLsizei>(stride), uv);
                sent.texCoordPointer = true;
            }
        } else if (sent.texCoordArray) {
            SelectClientUnit(i);
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        }
        sent.texCoordArray = wanted;
    }
    SelectClientUnit(0);
}

std::unique_ptr<GraphicsTexture> OpenGLDevice::CreateTexture(uint32_t width, uint32_t height, uint32_t levels,
                                                             GraphicsFormat format) {
    if (width == 0 || height == 0 || width > caps_.maxTextureWidth || height > caps_.maxTextureHeight) {
        lastError_ = "CreateTexture: size out of range";
        return nullptr;
    }
    if (!SupportsTextureFormat(format)) {
        lastError_ = "CreateTexture: format not supported";
        return nullptr;
    }
    // A level count of 0, or one beyond the chain, becomes the full chain: 256 x 64 gives 9
    // levels, from 256 down to 1.
    uint32_t chain = FullChainLevels(width, height);
    if (levels == 0 || levels > chain)
        levels = chain;
    auto texture = std::make_unique<OpenGLTexture>(shared_, width, height, levels, format);
    // On an error the new texture is destroyed on the way out, which also deletes its OpenGL
    // object.
    if (!CheckGL("CreateTexture"))
        return nullptr;
    return texture;
}

bool OpenGLDevice::ReadBackBuffer(uint32_t& width, uint32_t& height, std::vector<uint8_t>& pixels) {
    // Reads the picture at its own size from the target being drawn to, so an off-screen picture
    // comes back unscaled. A size of 0 gives an empty result and counts as success.
    width = parameters_.width;
    height = parameters_.height;
    pixels.assign(static_cast<size_t>(width) * height * 4, 0);
    if (pixels.empty())
        return true;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height), GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels.data());
    // The buffers were asked for without alpha, so the value read carries nothing and is replaced
    // by opaque.
    for (size_t i = 3; i < pixels.size(); i += 4)
        pixels[i] = 255;
    return CheckGL("ReadBackBuffer");
}

}  // namespace Platform
