/*
 * Stands in for a real graphics device in tests: a call is turned into a record of its name and
 * arguments and appended to a log, and nothing is drawn. The device methods build the record with
 * Named and hand it to Record, whose result they return, so a failure a test queued with FailNext
 * surfaces where a driver's would. Count and Last then search that log. Textures are plain memory
 * behind the lock and unlock interface, and they share the device's keep-texels flag. Reading the
 * back buffer gives the picture a test supplied, or an opaque black one of the size last passed to
 * Reset.
 */
#include "platform/graphics/RecordingGraphicsDevice.h"

#include "platform/system/AddressPoison.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

namespace Platform {

namespace {

// Levels live in memory, each made (zeroed) when it is first locked: the
// many textures a test creates and never fills cost no memory. A device
// that keeps no texels lends every lock one scratch array instead, shared by
// all such devices of the program and grown to the largest level: the
// pictures a test uploads and never reads back are not given fresh memory
// each (faulted in page by page, a large part of a test's system time).
// The scratch array is poisoned for the address checker while no lock holds
// it, so a write after the unlock is still reported.
class MemoryTexture : public GraphicsTexture {
public:
    // The flag is shared rather than copied, so a texture sees its current value at each lock and
    // may outlive the device that made it.
    MemoryTexture(uint32_t width, uint32_t height, uint32_t levels, GraphicsFormat format,
                  std::shared_ptr<const bool> keepTexels)
        : width_(width), height_(height), format_(format), keepTexels_(std::move(keepTexels)), levels_(levels),
          locked_(levels, false) {}
    // A level that is locked but owns no memory is the one holding the scratch array. Giving it
    // back here matters: otherwise the array would stay lent for the rest of the program and later
    // locks could not borrow it.
    ~MemoryTexture() override {
        for (uint32_t level = 0; level < locked_.size(); ++level)
            if (locked_[level] && !levels_[level])
                ReturnScratch();
    }
    uint32_t Width() const override { return width_; }
    uint32_t Height() const override { return height_; }
    uint32_t LevelCount() const override { return static_cast<uint32_t>(levels_.size()); }
    GraphicsFormat Format() const override { return format_; }
    // Returns null for a level out of range or already locked, and when no memory can be had; the
    // lock is not taken then, so no unlock is due. Borrowed scratch memory is not cleared and may
    // hold an earlier upload's bytes, while a level's own memory starts zeroed.
    void* LockLevel(uint32_t level, uint32_t* pitch) override {
        if (level >= levels_.size() || locked_[level])
            return nullptr;
        // At least one byte is asked for, since an allocation of zero bytes may return null and
        // would look like a failure.
        const size_t bytes = std::max<size_t>(LevelByteSize(level), 1);
        uint8_t* texels = levels_[level].get();
        // A level once kept stays kept; a second lock at once gets its own.
        if (texels == nullptr && !*keepTexels_)
            texels = BorrowScratch(bytes);
        // Reached with texels to be kept, or with the scratch array already lent or impossible to
        // grow. The level owns its memory from here on, which also tells UnlockLevel that there is
        // nothing to give back.
        if (texels == nullptr) {
            // calloc: fresh pages come zeroed without being written.
            levels_[level].reset(static_cast<uint8_t*>(std::calloc(bytes, 1)));
            texels = levels_[level].get();
            if (texels == nullptr)
                return nullptr;
        }
        locked_[level] = true;
        if (pitch)
            *pitch = LevelPitch(level);
        return texels;
    }
    bool UnlockLevel(uint32_t level) override {
        if (level >= levels_.size() || !locked_[level])
            return false;
        locked_[level] = false;
        // No memory of its own means this lock had borrowed the scratch array.
        if (!levels_[level])
            ReturnScratch();
        return true;
    }

private:
    // The blocks come from calloc and malloc, so they must go back through free and not delete.
    struct Free {
        void operator()(uint8_t* bytes) const { std::free(bytes); }
    };
    // The mutex covers only the bookkeeping of a borrow or a return; between the two, `lent` keeps
    // the array to a single lock while its texels are written.
    struct Scratch {
        std::mutex mutex;
        std::unique_ptr<uint8_t, Free> bytes;
        size_t size = 0;
        bool lent = false;
    };
    // Never destroyed: a texture let go of while the program ends still
    // finds it.
    static Scratch& TheScratch() {
        static Scratch* scratch = new Scratch();
        return *scratch;
    }
    static uint8_t* BorrowScratch(size_t bytes) {
        Scratch& scratch = TheScratch();
        std::lock_guard<std::mutex> lock(scratch.mutex);
        // Null here is no error: LockLevel falls back to memory of the level's own.
        if (scratch.lent)
            return nullptr;
        // The array only grows, and its old contents are dropped. With 1024 bytes held, a request
        // for 4096 replaces the block, and a later one for 64 reuses it.
        if (scratch.size < bytes) {
            // The poison is lifted before the old block is freed, so that no marks are left on
            // memory the allocator may hand out again.
            KX_UNPOISON(scratch.bytes.get(), scratch.size);
            scratch.bytes.reset(static_cast<uint8_t*>(std::malloc(bytes)));
            scratch.size = scratch.bytes ? bytes : 0;
            if (!scratch.bytes)
                return nullptr;
            KX_POISON(scratch.bytes.get(), scratch.size);
        }
        scratch.lent = true;
        // Just the bytes asked for are opened: a 64-byte level in a 4096-byte array still has a
        // write past its end reported.
        KX_UNPOISON(scratch.bytes.get(), bytes);
        return scratch.bytes.get();
    }
    static void ReturnScratch() {
        Scratch& scratch = TheScratch();
        std::lock_guard<std::mutex> lock(scratch.mutex);
        scratch.lent = false;
        KX_POISON(scratch.bytes.get(), scratch.size);
    }

    uint32_t width_, height_;
    GraphicsFormat format_;
    std::shared_ptr<const bool> keepTexels_;
    std::vector<std::unique_ptr<uint8_t, Free>> levels_;
    std::vector<bool> locked_;
};

RecordedCall Named(const char* name) {
    RecordedCall call;
    call.name = name;
    return call;
}

}  // namespace

RecordingGraphicsDevice::RecordingGraphicsDevice(GraphicsCaps caps, bool compressedTextures)
    : caps_(caps), compressedTextures_(compressedTextures), keepTexels_(std::make_shared<bool>(true)), lights_(8) {}

GraphicsCaps RecordingGraphicsDevice::DefaultCaps() {
    GraphicsCaps caps;
    caps.textureUnits = 4;
    caps.maxTextureWidth = 2048;
    caps.maxTextureHeight = 2048;
    caps.maxAnisotropy = 16;
    caps.hardwareTransform = true;
    return caps;
}

void RecordingGraphicsDevice::FailNext(const std::string& name, int times) {
    failures_.emplace_back(name, times);
}

// Logs the call whether or not it fails, so Count and Last see failed calls too. The first queued
// entry with this name and failures left is used up by one; spent entries stay in the list and are
// skipped. After FailNext("Present", 2), two Presents return false and the third returns true.
bool RecordingGraphicsDevice::Record(RecordedCall call) {
    for (auto& failure : failures_) {
        if (failure.first == call.name && failure.second > 0) {
            --failure.second;
            lastError_ = call.name + ": failure asked for by the test";
            calls_.push_back(std::move(call));
            return false;
        }
    }
    calls_.push_back(std::move(call));
    return true;
}

size_t RecordingGraphicsDevice::Count(const std::string& name) const {
    return static_cast<size_t>(
        std::count_if(calls_.begin(), calls_.end(), [&](const RecordedCall& c) { return c.name == name; }));
}

size_t RecordingGraphicsDevice::Count(const std::string& name, uint32_t target) const {
    return static_cast<size_t>(std::count_if(calls_.begin(), calls_.end(), [&](const RecordedCall& c) {
        return c.name == name && c.target == target;
    }));
}

// Searches from the newest call backwards. The result points into the log itself and is null when
// no call matches.
const RecordedCall* RecordingGraphicsDevice::Last(const std::string& name) const {
    for (auto it = calls_.rbegin(); it != calls_.rend(); ++it)
        if (it->name == name)
            return &*it;
    return nullptr;
}

const RecordedCall* RecordingGraphicsDevice::Last(const std::string& name, uint32_t target) const {
    for (auto it = calls_.rbegin(); it != calls_.rend(); ++it)
        if (it->name == name && it->target == target)
            return &*it;
    return nullptr;
}

bool RecordingGraphicsDevice::SupportsTextureFormat(GraphicsFormat format) const {
    return !IsCompressedFormat(format) || compressedTextures_;
}

bool RecordingGraphicsDevice::Reset(const PresentParameters& parameters) {
    // Stored even when the call is made to fail; ReadBackBuffer takes its default size from here.
    parameters_ = parameters;
    RecordedCall call = Named("Reset");
    call.target = parameters.width;
    call.state = parameters.height;
    call.value = parameters.vsync ? 1 : 0;
    return Record(std::move(call));
}

bool RecordingGraphicsDevice::Clear(bool color, bool depth, bool stencil, uint32_t argb, float, uint32_t) {
    RecordedCall call = Named("Clear");
    // One bit for each buffer: clearing colour and stencil but not depth gives 1 | 4 = 5. The
    // depth and stencil values are not logged.
    call.target = (color ? 1u : 0u) | (depth ? 2u : 0u) | (stencil ? 4u : 0u);
    call.value = argb;
    return Record(std::move(call));
}

bool RecordingGraphicsDevice::BeginScene() { return Record(Named("BeginScene")); }
bool RecordingGraphicsDevice::EndScene() { return Record(Named("EndScene")); }
bool RecordingGraphicsDevice::Present() { return Record(Named("Present")); }

bool RecordingGraphicsDevice::SetTransform(TransformKind kind, const float matrix[16]) {
    RecordedCall call = Named("SetTransform");
    call.target = static_cast<uint32_t>(kind);
    call.matrix.assign(matrix, matrix + 16);
    return Record(std::move(call));
}

bool RecordingGraphicsDevice::SetTextureTransform(uint32_t stage, const float matrix[16]) {
    RecordedCall call = Named("SetTextureTransform");
    call.target = stage;
    call.matrix.assign(matrix, matrix + 16);
    return Record(std::move(call));
}

bool RecordingGraphicsDevice::SetRenderState(RenderState state, uint32_t value) {
    RecordedCall call = Named("SetRenderState");
    call.target = static_cast<uint32_t>(state);
    call.value = value;
    return Record(std::move(call));
}

bool RecordingGraphicsDevice::SetTextureStageState(uint32_t stage, StageState state, uint32_t value) {
    RecordedCall call = Named("SetTextureStageState");
    call.target = stage;
    call.state = static_cast<uint32_t>(state);
    call.value = value;
    return Record(std::move(call));
}

bool RecordingGraphicsDevice::SetMaterial(const MaterialRecord& material) {
    material_ = material;
    return Record(Named("SetMaterial"));
}

bool RecordingGraphicsDevice::SetLight(uint32_t index, const LightRecord& light) {
    // Lights past the eight slots are logged but not stored.
    if (index < lights_.size())
        lights_[index] = light;
    RecordedCall call = Named("SetLight");
    call.target = index;
    call.value = static_cast<uint32_t>(light.type);
    return Record(std::move(call));
}

bool RecordingGraphicsDevice::LightEnable(uint32_t index, bool enable) {
    RecordedCall call = Named("LightEnable");
    call.target = index;
    call.value = enable ? 1 : 0;
    return Record(std::move(call));
}

bool RecordingGraphicsDevice::SetTexture(uint32_t stage, GraphicsTexture* texture) {
    RecordedCall call = Named("SetTexture");
    call.target = stage;
    call.pointer = texture;
    return Record(std::move(call));
}

bool RecordingGraphicsDevice::SetVertexFormat(VertexFormat format) {
    RecordedCall call = Named("SetVertexFormat");
    call.value = static_cast<uint32_t>(format);
    return Record(std::move(call));
}

bool RecordingGraphicsDevice::DrawIndexedPrimitiveUP(PrimitiveType type, uint32_t minIndex, uint32_t vertexCount,
                                                     uint32_t primitiveCount, const void* indices,
                                                     IndexFormat indexFormat, const void*, uint32_t stride) {
    RecordedCall call = Named("DrawIndexedPrimitiveUP");
    call.target = static_cast<uint32_t>(type);
    call.value = primitiveCount;
    call.pointer = indices;
    // The matrix field is borrowed for four numbers, in this order: lowest index, vertex count,
    // index width in bits, stride. Of the vertices nothing is kept, and of the indices only the
    // address.
    call.matrix = {static_cast<float>(minIndex), static_cast<float>(vertexCount),
                   static_cast<float>(indexFormat == IndexFormat::Index32 ? 32 : 16), static_cast<float>(stride)};
    return Record(std::move(call));
}

std::unique_ptr<GraphicsTexture> RecordingGraphicsDevice::CreateTexture(uint32_t width, uint32_t height,
                                                                        uint32_t levels, GraphicsFormat format) {
    RecordedCall call = Named("CreateTexture");
    call.target = width;
    call.state = height;
    call.value = levels;
    // Recording comes first, so a refused texture still appears in the log, with the level count
    // as asked and not as adjusted below.
    if (!Record(std::move(call)) || width == 0 || height == 0 || !SupportsTextureFormat(format))
        return nullptr;
    uint32_t chain = FullChainLevels(width, height);
    // Zero asks for the full chain, and larger requests are cut to it: with a chain of 9, both 0
    // and 12 give 9, while 3 stays 3.
    if (levels == 0 || levels > chain)
        levels = chain;
    return std::make_unique<MemoryTexture>(width, height, levels, format, keepTexels_);
}

void RecordingGraphicsDevice::SetBackBuffer(uint32_t width, uint32_t height, std::vector<uint8_t> pixels) {
    backWidth_ = width;
    backHeight_ = height;
    backBuffer_ = std::move(pixels);
}

bool RecordingGraphicsDevice::ReadBackBuffer(uint32_t& width, uint32_t& height, std::vector<uint8_t>& pixels) {
    // An empty picture counts as none set. In both cases the outputs are filled before the call is
    // recorded, so they are written even when it returns false.
    if (!backBuffer_.empty()) {
        width = backWidth_;
        height = backHeight_;
        pixels = backBuffer_;
        return Record(Named("ReadBackBuffer"));
    }
    width = parameters_.width;
    height = parameters_.height;
    // Widened before multiplying, so that a large size does not overflow 32 bits.
    pixels.assign(static_cast<size_t>(width) * height * 4, 0);
    // Sets the fourth byte of each pixel: a 2 by 1 picture has 8 bytes, and those at 3 and 7
    // become 255.
    for (size_t i = 3; i < pixels.size(); i += 4)
        pixels[i] = 255;
    return Record(Named("ReadBackBuffer"));
}

}  // namespace Platform
