/*
 * Drives the platform graphics device: it picks the video mode, creates and resets the device,
 * brackets frames and turns cached state into device calls. Between BeginDrawBatch and
 * EndDrawBatch, DrawIndexedPrimitive hands small unlit draws to HoldDraw, which gathers them until
 * FlushDraws sends them as one triangle list in world space. State changes other than the world
 * matrix flush first, so held draws go out under the state they were made with. Merged batches are
 * kept by number from frame to frame; when the same draws return in the same order, HoldDraw only
 * compares keys and the earlier buffers are used again.
 */
#include "engine/graphics/RenderSystem_D3D8.h"

#include "engine/core/Config.h"
#include "engine/core/EngineVariables.h"
#include "engine/core/Error.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/core/Window.h"
#include "engine/core/Window_WinOS.h"
#include "engine/graphics/Camera_D3D8.h"
#include "engine/graphics/images/Image.h"
#include "engine/graphics/IndexBuffer_D3D8.h"
#include "engine/graphics/Light_D3D8.h"
#include "engine/graphics/Texture2D_D3D8.h"
#include "engine/graphics/images/TextureFormat.h"
#include "engine/graphics/VertexBuffer_D3D8.h"
#include "platform/system/System.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace Kestrix {

namespace {

// The most vertices a draw may have to be held for merging.
constexpr uint32_t kMergedSpanLimit = 4096;

// Each channel truncated to 0..255, packed A8R8G8B8.
uint32_t PackColor(const Color& c) {
    auto channel = [](float v) -> uint32_t {
        float scaled = v * 255.0f;
        // The negated test also catches NaN, whose cast to an integer would be undefined. 0.5
        // gives 127.5 and so 127; 1.0 and above give 255, which keeps a channel from spilling into
        // its neighbour.
        if (!(scaled > 0.0f))
            return 0;
        if (scaled >= 255.0f)
            return 255;
        return static_cast<uint32_t>(scaled);
    };
    return channel(c.a) << 24 | channel(c.r) << 16 | channel(c.g) << 8 | channel(c.b);
}

Platform::ColorValue ToColorValue(const Color& c) { return Platform::ColorValue{c.r, c.g, c.b, c.a}; }

// Null when there is no window, when it is of another window class, or when it has no native
// window; the device factory receives that null as it is.
void* NativeWindowHandle() {
    auto* window = dynamic_cast<Window_WinOS*>(Window::Get());
    if (!window || !window->GetNativeWindow())
        return nullptr;
    return window->GetNativeWindow()->NativeHandle();
}

bool WindowMinimised() { return Window::Get() && Window::Get()->minimised; }

// The texture-format codes the device is asked about, with its formats.
struct FormatProbe {
    // Also the bit position in textureFormats, so codes must be distinct and below 32.
    uint32_t code;
    Platform::GraphicsFormat format;
};
const FormatProbe kFormatProbes[] = {
    {FormatRGB, Platform::GraphicsFormat::R8G8B8},       {2, Platform::GraphicsFormat::X8R8G8B8},
    {FormatRGBA, Platform::GraphicsFormat::A8R8G8B8},    {FormatRGBA4444, Platform::GraphicsFormat::A4R4G4B4},
    {6, Platform::GraphicsFormat::R5G6B5},               {FormatDXT1, Platform::GraphicsFormat::DXT1},
    {FormatDXT2, Platform::GraphicsFormat::DXT2},        {FormatDXT3, Platform::GraphicsFormat::DXT3},
    {FormatDXT4, Platform::GraphicsFormat::DXT4},        {FormatDXT5, Platform::GraphicsFormat::DXT5},
};


// A draw's indices, 16 or 32 bits wide, moved from the draw's vertex range
// to where its vertices land in the merged buffer; remembers whether any
// index lay outside the range.
struct MergedIndices {
    const uint8_t* data;
    bool index32;
    uint32_t minIndex;
    uint32_t span;
    // Vertices already in the merged buffer, which is where this draw's first vertex will land.
    uint32_t base;
    // Cleared by the first bad index and not set again, so one test after writing covers the whole
    // draw.
    bool inRange = true;

    // With minIndex 10, span 4 and base 100, index 12 becomes 102. Index 9 or 14 clears inRange
    // and returns a number that must not be drawn; MergeDraw then takes the whole draw back.
    uint32_t operator()(uint32_t i) {
        uint32_t value;
        if (index32) {
            std::memcpy(&value, data + static_cast<size_t>(i) * 4, 4);
        } else {
            uint16_t narrow;
            std::memcpy(&narrow, data + static_cast<size_t>(i) * 2, 2);
            value = narrow;
        }
        if (value < minIndex || value - minIndex >= span) inRange = false;
        return value - minIndex + base;
    }
};

// Writes the draw's triangles as a list; returns the end of what it wrote.
uint32_t* WriteTriangleList(MergedIndices& index, bool strip, uint32_t primitiveCount, uint32_t* write) {
    // The output needs room for primitiveCount * 3 entries; a strip may use fewer because of
    // dropped triangles.
    if (!strip) {
        for (uint32_t i = 0; i < primitiveCount * 3; ++i) *write++ = index(i);
        return write;
    }
    // Every other triangle of a strip winds the other way round; as a list
    // each keeps the winding it had, and triangles with a repeated corner
    // (the joins of a strip) cover nothing and are dropped.
    uint32_t a = primitiveCount > 0 ? index(0) : 0, b = primitiveCount > 0 ? index(1) : 0;
    // Strip 0, 1, 2, 3 gives triangle 0, 1, 2 and then 2, 1, 3. Parity follows k, the position in
    // the strip, so dropped triangles still count and the winding after a join stays right.
    for (uint32_t k = 0; k < primitiveCount; ++k) {
        const uint32_t c = index(k + 2);
        uint32_t x = a, y = b;
        if (k & 1) std::swap(x, y);
        // The window moves on before the repeated-corner test, so a dropped triangle still
        // supplies corners to the next ones.
        a = b;
        b = c;
        if (x == y || y == c || x == c) continue;
        write[0] = x;
        write[1] = y;
        write[2] = c;
        write += 3;
    }
    return write;
}

// Moves each vertex's position (its first three floats) by the matrix.
void TransformPositions(uint8_t* vertex, uint32_t count, uint32_t stride, const Matrix4& matrix) {
    // The matrix is read row by row with the translation in elements 3, 7 and 11. The bottom row
    // is ignored, which is right only for an affine matrix. A vertex at (1, 2, 3) under a pure
    // translation of (10, 0, 0) becomes (11, 2, 3).
    const float* m = matrix.m;
    for (uint32_t k = 0; k < count; ++k, vertex += stride) {
        float p[3];
        std::memcpy(p, vertex, sizeof(p));
        const float moved[3] = {m[0] * p[0] + m[1] * p[1] + m[2] * p[2] + m[3],
                                m[4] * p[0] + m[5] * p[1] + m[6] * p[2] + m[7],
                                m[8] * p[0] + m[9] * p[1] + m[10] * p[2] + m[11]};
        std::memcpy(vertex, moved, sizeof(moved));
    }
}

}  // namespace

RenderSystem_D3D8::RenderSystem_D3D8(EngineVariables* settingsPointer, DeviceFactory deviceFactory,
                                     TickSource tickSource)
    : RenderSystem(settingsPointer), factory(std::move(deviceFactory)), ticks(std::move(tickSource)) {
    // A caller may pass its own device factory and clock; empty ones are replaced here, before
    // CreateDevice and ResetDevice call them.
    if (!factory)
        factory = [](void* window, const Platform::PresentParameters& parameters, std::string* error) {
            return Platform::CreateOpenGLDevice(window, parameters, error);
        };
    if (!ticks)
        ticks = [] { return static_cast<uint32_t>(Platform::MonotonicMilliseconds()); };

    LogMessageText(L"\nInitialization of the OpenGL renderer...");
    if (!BuildDeviceList())
        LogAbort(L"RenderSystem_D3D8: Failed to find any compatible Direct3D devices");
    if (!CreateDevice())
        LogAbort(L"RenderSystem_D3D8: Failed to create Direct3D device");
    // InitStates comes last, for it sends the defaults to the device and sizes its arrays from
    // textureUnits, which CreateDevice fills in. The virtual calls it makes already reach this
    // class's overrides, since this constructor is the one running.
    InitStates();
    LogMessageText(L" ");
}

RenderSystem_D3D8::~RenderSystem_D3D8() {
    LogMessageText(L"\nDirect3D Subsystem destroying:");
    if (device) {
        LogMessageText(L"...Releasing device...");
        device.reset();
    }
    LogMessageText(L"...Releasing interface...");
}

// Logs a failure and hands ok back unchanged, so it can wrap a device call inside a condition.
// Whether a failure makes the renderer unusable is up to the caller.
bool RenderSystem_D3D8::CheckD3DResult(const wchar_t* where, bool ok) {
    if (!ok) {
        std::string reason = device ? device->LastError() : std::string("no device");
        LogError(L"Direct3D Subsystem (" + std::wstring(where) + L"): " + FromUtf8(reason));
    }
    return ok;
}

// The caller may change device state or draw directly, so held draws are sent first. Code in this
// class that uses the device member has to flush by itself where order matters.
Platform::GraphicsDevice* RenderSystem_D3D8::GetDevice() {
    FlushDraws();
    return device.get();
}

void RenderSystem_D3D8::UseVertexFormat(Platform::VertexFormat format) {
    if (!device || (vertexFormatKnown && format == vertexFormat))
        return;
    // The held draws were made with the old format, so they go out before it changes. A failed
    // call leaves vertexFormatKnown false, and the next call then tries again even for the same
    // format.
    FlushDraws();
    vertexFormat = format;
    vertexFormatKnown = CheckD3DResult(L"VertexBuffer_D3D8::Use", device->SetVertexFormat(format));
}

Platform::BlendFactor RenderSystem_D3D8::BlendFactorOf(uint32_t code) {
    using Platform::BlendFactor;
    switch (code) {
    case BlendOne: return BlendFactor::One;
    case BlendDestColor: return BlendFactor::DestColor;
    case BlendInvDestColor: return BlendFactor::InvDestColor;
    case BlendSrcAlpha: return BlendFactor::SrcAlpha;
    case BlendInvSrcAlpha: return BlendFactor::InvSrcAlpha;
    case BlendDestAlpha: return BlendFactor::DestAlpha;
    case BlendInvDestAlpha: return BlendFactor::InvDestAlpha;
    case BlendSrcAlphaSat: return BlendFactor::SrcAlphaSat;
    case BlendSrcColor: return BlendFactor::SrcColor;
    case BlendInvSrcColor: return BlendFactor::InvSrcColor;
    // BlendZero has no case of its own: it and any unknown code end here.
    default: return BlendFactor::Zero;
    }
}

// Builds the single adapter, device and mode record that the rest of the class works on. The size
// is left for ChooseVideoMode to fill in, so that has to run afterwards.
bool RenderSystem_D3D8::BuildDeviceList() {
    ClearDeviceList();
    auto adapter = std::make_unique<AdapterInfo_D3D8>();
    auto deviceInfo = std::make_unique<DeviceInfo_D3D8>();
    deviceInfo->windowedCapable = true;
    deviceInfo->modes.push_back(std::make_unique<ModeInfo_D3D8>());
    deviceInfo->currentMode = deviceInfo->modes.back().get();
    // The plain pointer is taken before the move, which empties deviceInfo. The object itself does
    // not move, so the pointer stays good until ClearDeviceList. The adapter below is handled the
    // same way.
    adapter->currentDevice = deviceInfo.get();
    adapter->devices.push_back(std::move(deviceInfo));
    currentAdapter = adapter.get();
    adapters.push_back(std::move(adapter));
    return true;
}

ModeInfo RenderSystem_D3D8::ChooseMode(const std::string& modeText, bool fullscreen, int32_t desktopWidth,
                                       int32_t desktopHeight) {
    uint32_t w = 0, h = 0, bits = 0;
    ParseVideoMode(modeText, &w, &h, &bits);
    ModeInfo mode;
    if (fullscreen) {
        // The game keeps its own size in full screen: the window covers the
        // display and the graphics device scales the picture to fit it, so
        // a crash never leaves the desktop in another display mode.
        mode.width = w;
        mode.height = h;
        mode.bitsPerPixel = 32;
        return mode;
    }
    mode.bitsPerPixel = bits;
    // Done in 64 bits, so a size smaller than the desktop gives a negative difference instead of
    // wrapping. 800x600 on 1920x1080 gives -1120 and -480 and is kept; a window must be more than
    // 50 pixels smaller both ways.
    int64_t dx = static_cast<int64_t>(w) - desktopWidth;
    int64_t dy = static_cast<int64_t>(h) - desktopHeight;
    if (dx < -50 && dy < -50) {
        mode.width = w;
        mode.height = h;
        return mode;
    }
    // Too big for the desktop: shrink keeping the aspect.
    float aspect = h ? static_cast<float>(w) / static_cast<float>(h) : 1.0f;
    // The side that overshoots more is cut to roughly nine tenths of the desktop and the other
    // follows from the aspect. For 1920x1080 on a desktop of that size neither difference is
    // larger, so the height becomes 1080 - 10 * 10 = 980 and the width 1742.
    if (dx > dy) {
        int32_t width = desktopWidth - 10 * (desktopWidth / 100);
        mode.width = static_cast<uint32_t>(width);
        mode.height = static_cast<uint32_t>(static_cast<int32_t>(static_cast<float>(width) / aspect));
    } else {
        int32_t height = desktopHeight - 10 * (desktopHeight / 100);
        mode.height = static_cast<uint32_t>(height);
        mode.width = static_cast<uint32_t>(static_cast<int32_t>(static_cast<float>(height) * aspect));
    }
    return mode;
}

// Writes the choice into the records BuildDeviceList made, where CheckVideoMode later compares it
// with the settings. Returns false and changes nothing when the records or settings are missing.
bool RenderSystem_D3D8::ChooseVideoMode() {
    ModeInfo* mode = GetCurrentMode();
    DeviceInfo* deviceInfo = GetCurrentDevice();
    if (!mode || !deviceInfo || !settings)
        return false;
    Window* window = Window::Get();
    ModeInfo chosen;
    const int32_t* desktop = window ? window->GetDesktopSize() : nullptr;
    if (desktop && desktop[0] > 0 && desktop[1] > 0) {
        chosen = ChooseMode(settings->mode, settings->fullscreen, desktop[0], desktop[1]);
    } else {
        // Without a window or a known desktop (tools, tests) the mode text
        // is taken as it is.
        uint32_t w = 0, h = 0, bits = 0;
        ParseVideoMode(settings->mode, &w, &h, &bits);
        chosen.width = w;
        chosen.height = h;
        chosen.bitsPerPixel = settings->fullscreen ? 32 : bits;
    }
    mode->width = chosen.width;
    mode->height = chosen.height;
    mode->bitsPerPixel = chosen.bitsPerPixel;
    deviceInfo->fullscreen = settings->fullscreen;
    deviceInfo->stretched = settings->fullscreen && settings->widescreen;
    return true;
}

// Rebuilds the parameters from their defaults each time, so nothing from an earlier mode lingers.
// The argument is remembered in allowFullscreen, which ResetDevice passes back in.
void RenderSystem_D3D8::FillPresentParameters(bool allowFullscreenMode) {
    allowFullscreen = allowFullscreenMode;
    presentParameters = Platform::PresentParameters();
    if (ModeInfo* mode = GetCurrentMode()) {
        presentParameters.width = mode->width;
        presentParameters.height = mode->height;
    }
    // Full screen is a borderless desktop-sized window either way; the
    // vertical-blank wait follows v_vsync in both modes.
    presentParameters.vsync = settings && settings->vsync;
    // Wide: the picture stretched over the whole screen in full screen.
    presentParameters.fill = settings && settings->fullscreen && settings->widescreen;
}

// Sizes the window first, then creates the device on it, then copies its capabilities into the
// base class fields. A failed attempt is logged and repeated once; false means that both failed.
bool RenderSystem_D3D8::CreateDevice() {
    LogMessageText(L"...Creating device...");
    if (!ChooseVideoMode())
        LogAbort(L"RenderSystem_D3D8: Failed to find compatible video mode");
    // ChooseVideoMode succeeds only with a mode record and settings present, so both are used
    // unchecked below.
    ModeInfo* mode = GetCurrentMode();
    if (Window* window = Window::Get())
        window->SetMode(static_cast<int32_t>(mode->width), static_cast<int32_t>(mode->height), settings->fullscreen,
                        settings->widescreen, true);

    LogMessageText(L"...1...");
    FillPresentParameters(false);
    std::string error;
    device = factory(NativeWindowHandle(), presentParameters, &error);
    if (!device) {
        LogError(L"Direct3D Subsystem (RenderSystem_D3D8::CreateDevice): " + FromUtf8(error));
        LogMessageText(L"...2...");
        FillPresentParameters(true);
        device = factory(NativeWindowHandle(), presentParameters, &error);
        if (!device) {
            LogError(L"Direct3D Subsystem (RenderSystem_D3D8::CreateDevice): " + FromUtf8(error));
            return false;
        }
    }

    const Platform::GraphicsCaps& caps = device->Caps();
    LogMessageText(L"......Renderer: " + FromUtf8(caps.renderer) + L", OpenGL " + FromUtf8(caps.version));
    LogMessageText(caps.hardwareTransform ? L"......Vertex Processing: Hardware"
                                          : L"......Vertex Processing: Software");
    LogMessageText(L"........................................................");
    LogMessageText(L"......Capabilities:");
    // These values steer later work: textureUnits sets the size of the per-stage arrays in
    // InitStates, and maxAnisotropy caps the setting in RenderSystem::Update.
    textureUnits = caps.textureUnits;
    LogMessageText(L".........Maximal texture units: " + UIntToWString(textureUnits));
    maxTextureWidth = caps.maxTextureWidth;
    maxTextureHeight = caps.maxTextureHeight;
    LogMessageText(L".........Maximal texture size: " + UIntToWString(maxTextureWidth) + L"x" +
                   UIntToWString(maxTextureHeight));
    maxAnisotropy = caps.maxAnisotropy;
    LogMessageText(L".........Maximal texture anisotropy: " + UIntToWString(maxAnisotropy));

    // Bit n stands for texture-format code n. A device that supported only codes 2 and 6 of the
    // table would give 0x44.
    textureFormats = 0;
    for (const FormatProbe& probe : kFormatProbes)
        if (device->SupportsTextureFormat(probe.format))
            textureFormats |= 1u << probe.code;
    return true;
}

void RenderSystem_D3D8::Update() {
    // The platform device is never lost, so there is no cooperative level to
    // test; only a failed frame call or reset makes it unusable.
    RenderSystem::Update();
    if (!usable && resetPending && !WindowMinimised()) {
        if (Window* window = Window::Get())
            window->Restore();
        if (modeChangeRequested)
            ResetDevice(1);
        if (usable)
            if (Window* window = Window::Get())
                window->Restore();
    }
}

// Without bit value 1 only the retry bookkeeping at the end runs. A minimised window leaves
// everything as it was.
void RenderSystem_D3D8::ResetDevice(uint32_t flags) {
    if (WindowMinimised())
        return;
    if (flags & 1) {
        // Held draws must leave before the reset, while the device still has the state they were
        // made under.
        FlushDraws();
        uint32_t now = ticks();
        // Subtracting before comparing keeps the test right when the millisecond counter wraps:
        // with nextResetTime 500 and now 4294967000 the signed difference is -796, so it still
        // waits.
        if (resetTries != 0 && static_cast<int32_t>(now - nextResetTime) <= 0)
            return;
        // The records are built anew, so pointers taken from GetCurrentMode or GetCurrentDevice
        // before a reset are dead after it.
        BuildDeviceList();
        ChooseVideoMode();
        ModeInfo* mode = GetCurrentMode();
        if (Window* window = Window::Get())
            window->SetMode(static_cast<int32_t>(mode->width), static_cast<int32_t>(mode->height),
                            settings && settings->fullscreen, settings && settings->widescreen, false);
        FillPresentParameters(allowFullscreen);
        // A reset device keeps none of its copies of earlier batches.
        keptBatches.clear();
        // A null device counts as a failed reset. On success InitStates sets usable, resends the
        // defaults and drops the bound textures from the cache.
        if (CheckD3DResult(L"RenderSystem_D3D8::ResetDevice", device && device->Reset(presentParameters)))
            InitStates();
        else
            usable = false;
    }
    if (usable) {
        resetTries = 0;
        resetPending = false;
    } else {
        // Up to the fifteenth, each failure puts the next attempt 3000 ms off. At the fifteenth
        // the window is minimised and the pending flag dropped.
        if (resetTries < 15) {
            ++resetTries;
            nextResetTime = ticks() + 3000;
        }
        if (resetTries >= 15) {
            if (Window* window = Window::Get())
                window->Minimize();
            resetPending = false;
        }
    }
    // The request stays up after a failed reset, so the mode change is not lost.
    if (usable && (flags & 1))
        modeChangeRequested = false;
}

void RenderSystem_D3D8::BeginScene() {
    if (!usable)
        return;
    // Comes before batchNumber goes back to 0, so a batch left over from before the frame cannot
    // take number 0 from the new frame's first batch.
    FlushDraws();
    drawCalls = 0;
    // The merged batches are numbered anew every frame, so that a frame
    // drawn like the last one meets its batches under the same numbers.
    batchNumber = 0;
    if (clearFlags != 0) {
        // Depth is cleared to 1 and stencil to 0. A failed clear is only logged, while a failed
        // BeginScene turns usable off, and later draws then return at once.
        bool ok = device->Clear((clearFlags & ClearColorTarget) != 0, (clearFlags & ClearDepth) != 0, stencilPresent,
                                PackColor(clearColor), 1.0f, 0);
        CheckD3DResult(L"RenderSystem_D3D8::BeginScene", ok);
    }
    if (!CheckD3DResult(L"RenderSystem_D3D8::BeginScene", device->BeginScene()))
        usable = false;
}

void RenderSystem_D3D8::EndScene() {
    if (!usable)
        return;
    // Held draws belong to this scene and must reach the device before it is closed.
    FlushDraws();
    if (!CheckD3DResult(L"RenderSystem_D3D8::EndScene", device->EndScene()))
        usable = false;
}

void RenderSystem_D3D8::SwapBuffers() {
    if (!usable)
        return;
    FlushDraws();
    if (!CheckD3DResult(L"RenderSystem_D3D8::SwapBuffers", device->Present()))
        usable = false;
}

void RenderSystem_D3D8::DrawIndexedPrimitive(uint32_t strip, IndexBuffer* indices, VertexBuffer* vertices,
                                             uint32_t primitiveCount) {
    if (!usable || !indices || !vertices || primitiveCount == 0)
        return;
    vertices->Use();
    indices->Use();
    // The bounds test below rests on the recorded index range, so a stale one is recomputed first.
    if (indices->IsRangeDirty())
        indices->UpdateRange();
    // The device reads client memory directly: a draw that would run past
    // either buffer is refused instead of reading beyond it.
    uint64_t needed = strip ? static_cast<uint64_t>(primitiveCount) + 2 : static_cast<uint64_t>(primitiveCount) * 3;
    // The sums are done in 64 bits so that large counts cannot wrap and pass the test. Ten
    // triangles need 12 indices as a strip and 30 as a list; minIndex 100 with a span of 20 needs
    // at least 120 vertices.
    uint64_t lastVertex = static_cast<uint64_t>(indices->GetMinIndex()) + indices->GetVertexSpan();
    if (static_cast<uint64_t>(indices->GetFirst()) + needed > indices->GetCount() ||
        lastVertex > vertices->GetCount()) {
        LogError(L"RenderSystem_D3D8::DrawIndexedPrimitive: the draw runs past its buffers");
        return;
    }
    const IndexBuffer& readIndices = *indices;
    // Only the index pointer moves to the draw's first index; the vertex pointer stays at the
    // start of its buffer, since the indices count from there.
    const uint8_t* indexData =
        readIndices.GetData() + static_cast<size_t>(indices->GetFirst()) * indices->GetIndexSize();
    // Unlit draws under an affine world matrix can be merged: their vertices
    // move to world space here, and without lighting nothing else about a
    // vertex depends on the matrix.
    const bool affine = world[12] == 0.0f && world[13] == 0.0f && world[14] == 0.0f && world[15] == 1.0f;
    // A draw of thousands of vertices (a particle effect) is worth a call of
    // its own: holding it would only copy all of it once more.
    if (batching && !lighting && affine && indices->GetVertexSpan() <= kMergedSpanLimit) {
        // A held draw usually returns without a device call of its own, so its failure shows up
        // only when FlushDraws sends it.
        HoldDraw(strip, *indices, *vertices, primitiveCount, indexData);
        return;
    }
    // Earlier held draws go first to keep the order of drawing. The world matrix is then sent here
    // because UpdateWorldMatrix holds it back while batching.
    FlushDraws();
    SendWorldMatrix(world);
    ++drawCalls;
    bool ok = device->DrawIndexedPrimitiveUP(
        strip ? Platform::PrimitiveType::TriangleStrip : Platform::PrimitiveType::TriangleList, indices->GetMinIndex(),
        indices->GetVertexSpan(), primitiveCount, indexData,
        indices->Is32Bit() ? Platform::IndexFormat::Index32 : Platform::IndexFormat::Index16,
        static_cast<const VertexBuffer*>(vertices)->GetData(),
        vertices->GetStride());
    CheckD3DResult(L"RenderSystem_D3D8::DrawIndexedPrimitive", ok);
}

void RenderSystem_D3D8::BeginDrawBatch() { batching = true; }

// Flushing as the batch ends keeps a rule that UpdateWorldMatrix relies on: outside a batch no
// draw is held.
void RenderSystem_D3D8::EndDrawBatch() {
    FlushDraws();
    batching = false;
}

// The matrices are compared byte by byte, with no tolerance. Equal values stored differently, such
// as 0.0 and -0.0, count as a mismatch, which at worst costs a fresh merge.
bool RenderSystem_D3D8::DrawKey::operator==(const DrawKey& other) const {
    return vertexSerial == other.vertexSerial && vertexRevision == other.vertexRevision &&
           indexSerial == other.indexSerial && indexRevision == other.indexRevision &&
           primitives == other.primitives && strip == other.strip &&
           std::memcmp(world.m, other.world.m, sizeof(world.m)) == 0;
}

// Takes one draw into the held batch. A draw that repeats the kept batch of this number is only
// counted; otherwise it is merged behind the held ones. If neither works, the held batch is
// flushed and this draw starts a new one.
void RenderSystem_D3D8::HoldDraw(uint32_t strip, const IndexBuffer& indices, const VertexBuffer& vertices,
                                 uint32_t primitiveCount, const uint8_t* indexData) {
    const uint32_t stride = vertices.GetStride();
    // A merged buffer has one vertex size, so a draw with another stride ends the batch.
    if (held.count > 0 && held.stride != stride)
        FlushDraws();
    DrawKey key;
    key.vertexSerial = vertices.GetSerial();
    key.vertexRevision = vertices.GetRevision();
    key.indexSerial = indices.GetSerial();
    key.indexRevision = indices.GetRevision();
    key.primitives = primitiveCount;
    key.strip = strip != 0;
    key.world = world;
    const uint32_t indexCount = strip ? primitiveCount + 2 : primitiveCount * 3;
    const uint32_t minIndex = indices.GetMinIndex(), span = indices.GetVertexSpan();
    const bool index32 = indices.Is32Bit();
    if (held.count > 0) {
        if (held.reusing) {
            const KeptBatch& kept = keptBatches[batchNumber];
            // held.count is the number of draws matched so far, and so the place in the kept batch
            // that this draw must equal: with two matched, it is compared with keys[2]. On a match
            // nothing is copied, as the kept buffers already hold the draw.
            if (held.count < kept.keys.size() && kept.keys[held.count] == key) {
                held.keys.push_back(key);
                held.merged = true;
                ++held.count;
                return;
            }
            // The run of repeats ends here. The matching part is copied back so that this draw can
            // be merged behind it.
            TakeKeptPrefix();
        }
        // The first draw is merged only now that a second has come; one that stays alone goes out
        // unchanged. The held copies are the source, as the draw's own buffers may have been
        // refilled since.
        if (!held.merged) {
            held.merged = MergeDraw(held.vertices.data(), held.indices.data(), held.index32, held.strip,
                                    held.primitives, held.minIndex, held.span, held.world);
        }
        if (held.merged &&
            MergeDraw(vertices.GetData(), indexData, index32, strip != 0, primitiveCount, minIndex, span, world)) {
            // The key goes in only after the merge succeeded, so that a merged batch has one key
            // for each entry in vertexEnds and indexEnds.
            held.keys.push_back(key);
            ++held.count;
            return;
        }
        // A draw whose indices leave their recorded range is never merged.
        FlushDraws();
    }
    held.stride = stride;
    held.strip = strip != 0;
    held.index32 = index32;
    held.minIndex = minIndex;
    held.span = span;
    held.primitives = primitiveCount;
    held.world = world;
    // The buffers may be refilled before the draw is sent: keep copies.
    held.indices.assign(indexData, indexData + static_cast<size_t>(indexCount) * indices.GetIndexSize());
    // Copied from vertex 0, not from minIndex, so the untouched indices still point at the right
    // vertices if this draw is sent alone. With minIndex 100, span 20 and stride 24 that is 2880
    // bytes.
    held.vertices.assign(vertices.GetData(),
                         vertices.GetData() + static_cast<size_t>(minIndex + span) * stride);
    held.count = 1;
    held.keys.assign(1, key);
    held.vertexEnds.clear();
    held.indexEnds.clear();
    // batchNumber is the number this batch will take if it is merged, so this must come after the
    // flushes above, which may advance it. Matching the first key only opens the comparison; each
    // later draw is checked in its turn.
    held.reusing = batchNumber < keptBatches.size() && keptBatches[batchNumber].merged &&
                   keptBatches[batchNumber].keys.front() == key;
}

// Turns a batch that was only being compared into one that can grow. If three of five kept draws
// matched, everything up to vertexEnds[2] and indexEnds[2] is copied into the held buffers.
void RenderSystem_D3D8::TakeKeptPrefix() {
    held.reusing = false;
    // A lone first draw has nothing merged yet.
    if (!held.merged)
        return;
    const KeptBatch& kept = keptBatches[batchNumber];
    const size_t last = held.count - 1;
    // The ends are running totals, so the last matched draw's entry is the size of the whole
    // prefix. 960 bytes at stride 24 make 40 vertices, and the next draw's vertices start at
    // number 40.
    held.mergedVertexBytes = kept.vertexEnds[last];
    held.mergedIndexCount = kept.indexEnds[last];
    held.mergedVertexCount = static_cast<uint32_t>(held.mergedVertexBytes / held.stride);
    // A buffer may be longer than what is in use; mergedVertexBytes and mergedIndexCount tell how
    // much of it counts.
    if (held.mergedVertices.size() < held.mergedVertexBytes)
        held.mergedVertices.resize(held.mergedVertexBytes);
    if (held.mergedIndices.size() < held.mergedIndexCount)
        held.mergedIndices.resize(held.mergedIndexCount);
    std::memcpy(held.mergedVertices.data(), kept.vertices.data(), held.mergedVertexBytes);
    std::memcpy(held.mergedIndices.data(), kept.indices.data(), held.mergedIndexCount * sizeof(uint32_t));
    held.vertexEnds.assign(kept.vertexEnds.begin(), kept.vertexEnds.begin() + static_cast<std::ptrdiff_t>(held.count));
    held.indexEnds.assign(kept.indexEnds.begin(), kept.indexEnds.begin() + static_cast<std::ptrdiff_t>(held.count));
}

// Appends one draw to the merged buffers: first its indices as a list, shifted by the vertices
// already there, then its vertices moved to world space. Returns false with the counts unchanged
// if an index leaves the draw's range, so the draws merged before stay intact.
bool RenderSystem_D3D8::MergeDraw(const uint8_t* vertexData, const uint8_t* indexData, bool index32, bool strip,
                                  uint32_t primitiveCount, uint32_t minIndex, uint32_t span, const Matrix4& matrix) {
    const uint32_t stride = held.stride;
    MergedIndices index{indexData, index32, minIndex, span, held.mergedVertexCount};

    // The triangles go in first: a draw with an index out of its range is
    // taken back before any of its vertices are copied.
    std::vector<uint32_t>& out = held.mergedIndices;
    const size_t indicesBefore = held.mergedIndexCount;
    // Room for the most this draw can need; a strip with repeated corners uses less, and the true
    // end is taken from write. Growing to at least double spares a run of small draws a resize
    // each time.
    const size_t indicesAfter = indicesBefore + static_cast<size_t>(primitiveCount) * 3;
    if (out.size() < indicesAfter) out.resize(std::max(indicesAfter, out.size() * 2));
    uint32_t* write = WriteTriangleList(index, strip, primitiveCount, out.data() + indicesBefore);
    // Indices past mergedIndexCount do not count, so leaving that number alone is enough to take
    // the draw back.
    if (!index.inRange) return false;
    held.mergedIndexCount = static_cast<size_t>(write - out.data());

    const size_t offset = held.mergedVertexBytes;
    const size_t bytes = static_cast<size_t>(span) * stride;
    if (held.mergedVertices.size() < offset + bytes)
        held.mergedVertices.resize(std::max(offset + bytes, held.mergedVertices.size() * 2));
    uint8_t* vertex = held.mergedVertices.data() + offset;
    // An empty span is skipped because memcpy must not be given null pointers even for zero bytes.
    // Only the draw's own range is copied, which is why its indices had minIndex taken off.
    if (bytes > 0) std::memcpy(vertex, vertexData + static_cast<size_t>(minIndex) * stride, bytes);
    held.mergedVertexBytes = offset + bytes;
    TransformPositions(vertex, span, stride, matrix);
    // Raised only after the indices were written, since they used the old count as their base.
    held.mergedVertexCount += span;
    // Running totals after each draw, which let TakeKeptPrefix and FlushDraws cut a batch back to
    // its first draws. Two quads of 4 vertices at stride 24 record 96 and 192 bytes, and 6 and 12
    // indices.
    held.vertexEnds.push_back(held.mergedVertexBytes);
    held.indexEnds.push_back(held.mergedIndexCount);
    return true;
}

// Sends whatever is held, in one device call at most, and empties the hold. With nothing held it
// returns at once, so flushing before every state change costs little.
void RenderSystem_D3D8::FlushDraws() {
    if (held.count == 0)
        return;
    bool ok = true;
    if (!held.merged) {
        // Sent alone, the draw goes out as it came, under its own world matrix.
        SendWorldMatrix(held.world);
        ok = device->DrawIndexedPrimitiveUP(
            held.strip ? Platform::PrimitiveType::TriangleStrip : Platform::PrimitiveType::TriangleList, held.minIndex,
            held.span, held.primitives, held.indices.data(),
            held.index32 ? Platform::IndexFormat::Index32 : Platform::IndexFormat::Index16, held.vertices.data(),
            held.stride);
        ++drawCalls;
    } else {
        if (keptBatches.size() <= batchNumber)
            keptBatches.resize(batchNumber + 1);
        KeptBatch& kept = keptBatches[batchNumber];
        bool changed = true;
        if (held.reusing) {
            // The kept batch's first draws came again; the draws it had past
            // them are dropped from it.
            changed = held.count != kept.keys.size();
            // Cutting these three lists is enough: vertex and index data past the new ends is no
            // longer counted. On this path changed is true only when the batch became shorter.
            kept.keys.resize(held.count);
            kept.vertexEnds.resize(held.count);
            kept.indexEnds.resize(held.count);
        } else {
            // Swapping hands the merged buffers over without copying and gives the hold the old
            // ones, whose memory serves a later batch.
            kept.merged = true;
            kept.keys.swap(held.keys);
            kept.vertexEnds.swap(held.vertexEnds);
            kept.indexEnds.swap(held.indexEnds);
            kept.vertices.swap(held.mergedVertices);
            kept.indices.swap(held.mergedIndices);
        }
        // Read from the ends and not from the buffer sizes, which may be larger than what is used.
        // Zero means that every triangle was dropped for a repeated corner, and then no device
        // call is made.
        const size_t indexCount = kept.indexEnds.back();
        if (indexCount > 0) {
            // The vertices are already in world space; any other matrix would move them a second
            // time.
            SendWorldMatrix(Matrix4::Identity());
            ok = device->DrawKeptIndexed(static_cast<uint32_t>(batchNumber), changed,
                                         Platform::PrimitiveType::TriangleList, 0,
                                         static_cast<uint32_t>(kept.vertexEnds.back() / held.stride),
                                         static_cast<uint32_t>(indexCount / 3), kept.indices.data(),
                                         Platform::IndexFormat::Index32, kept.vertices.data(), held.stride);
            ++drawCalls;
        }
        // A draw that failed may have left the device's copy half made.
        if (!ok)
            kept.merged = false;
        // Only merged batches take a number, so single draws in between do not shift the
        // numbering.
        ++batchNumber;
    }
    held.count = 0;
    held.merged = false;
    held.reusing = false;
    held.mergedVertexBytes = 0;
    held.mergedIndexCount = 0;
    held.mergedVertexCount = 0;
    // Unlike a failed frame call, a failed draw is only logged; usable stays as it is.
    CheckD3DResult(L"RenderSystem_D3D8::DrawIndexedPrimitive", ok);
}

// Skips the call when the device already has these exact bytes, unless always is set. After a
// failed call deviceWorldKnown is false, so the next matrix is sent whatever it is.
void RenderSystem_D3D8::SendWorldMatrix(const Matrix4& matrix, bool always) {
    if (!always && deviceWorldKnown && std::memcmp(deviceWorld.m, matrix.m, sizeof(matrix.m)) == 0)
        return;
    deviceWorld = matrix;
    // Engine matrices act on column vectors, the device's on row vectors.
    Matrix4 transposed = matrix;
    // The translation moves from elements 3, 7 and 11 to 12, 13 and 14. This works on a copy, as
    // deviceWorld keeps the engine's layout for the comparison above.
    Matrix4::Transpose(transposed);
    deviceWorldKnown = CheckD3DResult(L"RenderSystem_D3D8::UpdateWorldMatrix",
                                      device->SetTransform(Platform::TransformKind::World, transposed.m));
}

Camera* RenderSystem_D3D8::CreateCamera(int32_t kind) { return new Camera_D3D8(this, kind); }

VertexBuffer* RenderSystem_D3D8::CreateVertexBuffer(uint32_t usage, uint32_t hasColor, uint32_t count) {
    return new VertexBuffer_D3D8(this, usage, hasColor, count);
}

VertexBuffer* RenderSystem_D3D8::CreateVertexBuffer(uint32_t usage, uint32_t hasColor, const VertexBuffer& source) {
    auto* buffer = new VertexBuffer_D3D8(this, usage, hasColor, source.GetCount());
    buffer->ConvertFrom(source);
    return buffer;
}

VertexBuffer* RenderSystem_D3D8::CreateVertexBuffer(const VertexBuffer& source) {
    return CreateVertexBuffer(source.GetUsage(), source.HasColor(), source);
}

IndexBuffer* RenderSystem_D3D8::CreateIndexBuffer(uint32_t usage, uint32_t count) {
    return new IndexBuffer_D3D8(usage, count);
}

IndexBuffer* RenderSystem_D3D8::CreateIndexBuffer(uint32_t usage, const IndexBuffer& source) {
    return new IndexBuffer_D3D8(usage, source);
}

IndexBuffer* RenderSystem_D3D8::CreateIndexBuffer(const IndexBuffer& source) {
    return new IndexBuffer_D3D8(source.GetUsage(), source);
}

Texture2D* RenderSystem_D3D8::CreateTexture(const std::string& name, Image* image, Image* alphaImage, bool mipMaps,
                                            bool onDemand, bool mipDisplay) {
    return new Texture2D_D3D8(device.get(), name, image, alphaImage, mipMaps, onDemand, mipDisplay);
}

Texture2D* RenderSystem_D3D8::CreateTexture(const std::string& name, bool mipMaps, bool noInfo, bool onDemand,
                                            bool mipDisplay) {
    return new Texture2D_D3D8(device.get(), name, mipMaps, noInfo, onDemand, mipDisplay);
}

Light* RenderSystem_D3D8::CreateLight(int32_t index) { return new Light_D3D8(this, index); }

void RenderSystem_D3D8::GetScreenImage(Image& image) {
    if (!device)
        return;
    // Held draws would otherwise be missing from the picture.
    FlushDraws();
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> pixels;
    if (!CheckD3DResult(L"RenderSystem_D3D8::GetScreenImage", device->ReadBackBuffer(width, height, pixels)) ||
        width == 0 || height == 0)
        return;
    ModeInfo* mode = GetCurrentMode();
    // Any depth other than 32 gives a 24-bit image, and so does a missing mode record.
    uint32_t bits = mode && mode->bitsPerPixel == 32 ? 32 : 24;
    uint32_t bytes = bits / 8;
    image.Create(width, height, bits, true, 0, Image::LayoutForDepth(bits));
    if (image.empty || !image.pixels)
        return;
    // Both are stored bottom row first.
    for (uint32_t y = 0; y < height; ++y) {
        // The device's pixels take 4 bytes each; a 24-bit image takes the first 3 of them and
        // leaves out the fourth.
        const uint8_t* from = pixels.data() + static_cast<size_t>(y) * width * 4;
        uint8_t* to = image.GetRow(y);
        for (uint32_t x = 0; x < width; ++x)
            std::memcpy(to + x * bytes, from + x * 4, bytes);
    }

    Window* window = Window::Get();
    if (!window || !window->fullscreen)
        return;
    float windowAspect = window->GetAspect();
    float design = window->designAspect;
    // Aspects within 0.01 of each other need no crop, and an aspect of zero or less must not reach
    // the divisions below.
    if (std::fabs(windowAspect - design) <= 0.01f || design <= 0.0f || windowAspect <= 0.0f)
        return;
    // Keep the centred band of the design aspect, then scale it back to
    // the whole picture.
    Image band;
    // Wider than designed: the sides are cut. Window aspect 2.0, design 1.5 and width 1200 give a
    // band of 900 starting at column 150. A band of nothing or of the whole width leaves the
    // picture as read.
    if (windowAspect > design) {
        uint32_t bandWidth = static_cast<uint32_t>(static_cast<float>(width) * design / windowAspect);
        if (bandWidth == 0 || bandWidth >= width)
            return;
        Image::Crop(band, image, (width - bandWidth) / 2, 0, bandWidth, height);
    } else {
        // Narrower than designed: top and bottom are cut. Window aspect 1.0, design 1.25 and
        // height 1000 give a band of 800 starting at row 100.
        uint32_t bandHeight = static_cast<uint32_t>(static_cast<float>(height) * windowAspect / design);
        if (bandHeight == 0 || bandHeight >= height)
            return;
        Image::Crop(band, image, 0, (height - bandHeight) / 2, width, bandHeight);
    }
    Image::ResizeFrom(image, band, width, height);
}

// Flushes first, so that draws held under the old value are still drawn with it. The last argument
// names the caller in the log.
void RenderSystem_D3D8::SetRenderState(Platform::RenderState state, uint32_t value, const wchar_t* where) {
    FlushDraws();
    CheckD3DResult(where, device->SetRenderState(state, value));
}

void RenderSystem_D3D8::SetStageState(uint32_t stage, Platform::StageState state, uint32_t value,
                                      const wchar_t* where) {
    FlushDraws();
    CheckD3DResult(where, device->SetTextureStageState(stage, state, value));
}

void RenderSystem_D3D8::SetDefaultStates() {
    // The base class goes first with the cached states; the ones set below have no cache behind
    // them.
    RenderSystem::SetDefaultStates();
    using Platform::StageState;
    const wchar_t* where = L"RenderSystem_D3D8::SetDefaultStates";
    for (uint32_t stage = 0; stage < textureUnits; ++stage) {
        SetStageState(stage, StageState::TextureTransformFlags,
                      static_cast<uint32_t>(Platform::TextureTransformFlags::Count2), where);
        SetStageState(stage, StageState::TexCoordIndex, 0, where);
        SetStageState(stage, StageState::ColorOp, static_cast<uint32_t>(Platform::TextureOp::Modulate), where);
        SetStageState(stage, StageState::AlphaArg1, static_cast<uint32_t>(Platform::TextureArg::Texture), where);
        SetStageState(stage, StageState::AlphaArg2, static_cast<uint32_t>(Platform::TextureArg::Diffuse), where);
        // Only stage 0 multiplies texture alpha by diffuse alpha; the alpha operation is disabled
        // on the later stages.
        SetStageState(stage, StageState::AlphaOp,
                      static_cast<uint32_t>(stage == 0 ? Platform::TextureOp::Modulate : Platform::TextureOp::Disable),
                      where);
    }
    using Platform::RenderState;
    SetRenderState(RenderState::ColorVertex, 1, where);
    SetRenderState(RenderState::DiffuseMaterialSource, static_cast<uint32_t>(Platform::MaterialSource::Color1), where);
    SetRenderState(RenderState::AmbientMaterialSource, static_cast<uint32_t>(Platform::MaterialSource::Color1), where);
    if (stencilPresent) {
        // With the stencil cleared to 0, the first draw over a pixel passes and raises it to 1;
        // later ones find 1 instead of 0 and fail. Each pixel is thus drawn once while the stencil
        // test is on.
        SetRenderState(RenderState::StencilFunc, static_cast<uint32_t>(Platform::CompareFunc::Equal), where);
        SetRenderState(RenderState::StencilRef, 0, where);
        SetRenderState(RenderState::StencilMask, 0xFFFFFFFFu, where);
        SetRenderState(RenderState::StencilFail, static_cast<uint32_t>(Platform::StencilOp::Keep), where);
        SetRenderState(RenderState::StencilZFail, static_cast<uint32_t>(Platform::StencilOp::Keep), where);
        SetRenderState(RenderState::StencilPass, static_cast<uint32_t>(Platform::StencilOp::Increment), where);
    }
}

void RenderSystem_D3D8::SetMaterial(const Color& ambient, const Color& diffuse, const Color& specular,
                                    const Color& emissive, float power) {
    Platform::MaterialRecord material;
    material.diffuse = ToColorValue(diffuse);
    material.ambient = ToColorValue(ambient);
    material.specular = ToColorValue(specular);
    material.emissive = ToColorValue(emissive);
    material.power = power;
    // There is no cache to compare with, so each call breaks up a batch, even when the material is
    // the same.
    FlushDraws();
    CheckD3DResult(L"RenderSystem_D3D8::SetMaterial", device->SetMaterial(material));
}

void RenderSystem_D3D8::UpdateProjectionMatrix() {
    FlushDraws();
    CheckD3DResult(L"RenderSystem_D3D8::UpdateProjectionMatrix",
                   device->SetTransform(Platform::TransformKind::Projection, projection.m));
}

void RenderSystem_D3D8::UpdateViewMatrix() {
    // The device's view space looks down +z: flip the z axis.
    Matrix4 flipped = view;
    // In the device's row-vector form these four elements produce z, so a point at view depth -5
    // comes out at 5. The flip is made on a copy, leaving the cached view as the caller set it.
    flipped[2] = -flipped[2];
    flipped[6] = -flipped[6];
    flipped[10] = -flipped[10];
    flipped[14] = -flipped[14];
    FlushDraws();
    CheckD3DResult(L"RenderSystem_D3D8::UpdateViewMatrix",
                   device->SetTransform(Platform::TransformKind::View, flipped.m));
}

void RenderSystem_D3D8::UpdateWorldMatrix() {
    // While draws may be merged the matrix goes out with the draw that needs
    // it: merged draws carry their vertices in world space.
    if (batching)
        return;
    // Sent even when it equals the last matrix, because a forced default must reach a device whose
    // own matrix may have been reset. No flush is needed, since outside a batch nothing is held.
    SendWorldMatrix(world, true);
}

void RenderSystem_D3D8::UpdateAmbientColor() {
    SetRenderState(Platform::RenderState::Ambient, PackColor(ambientColor), L"RenderSystem_D3D8::UpdateAmbientColor");
}

void RenderSystem_D3D8::UpdateAlphaBlend() {
    SetRenderState(Platform::RenderState::AlphaBlendEnable, alphaBlend ? 1 : 0, L"RenderSystem_D3D8::UpdateAlphaBlend");
}

void RenderSystem_D3D8::UpdateBlend() {
    SetRenderState(Platform::RenderState::SrcBlend, static_cast<uint32_t>(BlendFactorOf(srcBlend)),
                   L"RenderSystem_D3D8::UpdateBlend");
    SetRenderState(Platform::RenderState::DestBlend, static_cast<uint32_t>(BlendFactorOf(destBlend)),
                   L"RenderSystem_D3D8::UpdateBlend");
}

void RenderSystem_D3D8::UpdateTexture(uint32_t stage) {
    FlushDraws();
    Platform::GraphicsTexture* deviceTexture = nullptr;
    // Null, or a texture of another class, fails the cast and leaves deviceTexture null, which
    // clears the stage. A texture without a device copy gets one made here, when it is bound.
    if (auto* texture = dynamic_cast<Texture2D_D3D8*>(textures[stage])) {
        if (!texture->HasDeviceTexture())
            texture->CreateDeviceTexture();
        deviceTexture = texture->GetDeviceTexture();
    }
    CheckD3DResult(L"RenderSystem_D3D8::UpdateTexture", device->SetTexture(stage, deviceTexture));
}

void RenderSystem_D3D8::UpdateMaxTextureAnisotropy(uint32_t stage) {
    SetStageState(stage, Platform::StageState::MaxAnisotropy, maxAnisotropies[stage],
                  L"RenderSystem_D3D8::UpdateMaxTextureAnisotropy");
}

void RenderSystem_D3D8::UpdateTextureFilter(uint32_t stage) {
    using Platform::StageState;
    using Platform::TextureFilter;
    const wchar_t* where = L"RenderSystem_D3D8::UpdateTextureFilter";
    TextureFilter mag, min, mip;
    switch (textureFilter[stage]) {
    case FilterPoint: mag = min = mip = TextureFilter::Point; break;
    case FilterLinear:
        mag = min = TextureFilter::Linear;
        mip = TextureFilter::None;
        break;
    case FilterMipMapped:
        // The anisotropy setting is read at the moment the filter is sent; a value of 1 or missing
        // settings give linear.
        mag = min = settings && settings->textureAnisotropy > 1 ? TextureFilter::Anisotropic : TextureFilter::Linear;
        mip = TextureFilter::Linear;
        break;
    // An unknown code returns before mag, min and mip, still unset, could be used; the device
    // keeps its earlier filters.
    default: return;
    }
    SetStageState(stage, StageState::MagFilter, static_cast<uint32_t>(mag), where);
    SetStageState(stage, StageState::MinFilter, static_cast<uint32_t>(min), where);
    SetStageState(stage, StageState::MipFilter, static_cast<uint32_t>(mip), where);
}

void RenderSystem_D3D8::UpdateTextureAdressU(uint32_t stage) {
    SetStageState(stage, Platform::StageState::AddressU,
                  static_cast<uint32_t>(addressU[stage] == AddressClamp ? Platform::TextureAddress::Clamp
                                                                        : Platform::TextureAddress::Wrap),
                  L"RenderSystem_D3D8::UpdateTextureAdressU");
}

void RenderSystem_D3D8::UpdateTextureAdressV(uint32_t stage) {
    SetStageState(stage, Platform::StageState::AddressV,
                  static_cast<uint32_t>(addressV[stage] == AddressClamp ? Platform::TextureAddress::Clamp
                                                                        : Platform::TextureAddress::Wrap),
                  L"RenderSystem_D3D8::UpdateTextureAdressV");
}

void RenderSystem_D3D8::UpdateTextureMatrix(uint32_t stage) {
    const TextureMatrix& t = textureMatrices[stage];
    // The offsets sit in the third row, which a coordinate pair treated as (u, v, 1) multiplies by
    // 1. Scale 2 and offset 0.5 take u 0.25 to 1.0.
    const float matrix[16] = {t.scaleU, 0, 0, 0, 0, t.scaleV, 0, 0, t.offsetU, t.offsetV, 1, 0, 0, 0, 0, 1};
    FlushDraws();
    CheckD3DResult(L"RenderSystem_D3D8::UpdateTextureMatrix", device->SetTextureTransform(stage, matrix));
}

void RenderSystem_D3D8::UpdateCullMode() {
    Platform::CullMode mode = cullMode == CullClockwise          ? Platform::CullMode::Clockwise
                              : cullMode == CullCounterClockwise ? Platform::CullMode::CounterClockwise
                                                                 : Platform::CullMode::None;
    SetRenderState(Platform::RenderState::CullMode, static_cast<uint32_t>(mode), L"RenderSystem_D3D8::UpdateCullMode");
}

void RenderSystem_D3D8::UpdateLighting() {
    // Turning lighting on also stops merging: DrawIndexedPrimitive then sends each draw by itself.
    SetRenderState(Platform::RenderState::Lighting, lighting ? 1 : 0, L"RenderSystem_D3D8::UpdateLighting");
}

void RenderSystem_D3D8::UpdateNormalizeNormals() {
    SetRenderState(Platform::RenderState::NormalizeNormals, normalizeNormals ? 1 : 0,
                   L"RenderSystem_D3D8::UpdateNormalizeNormals");
}

void RenderSystem_D3D8::UpdateZ() {
    SetRenderState(Platform::RenderState::ZEnable, zEnable ? 1 : 0, L"RenderSystem_D3D8::UpdateZ");
}

void RenderSystem_D3D8::UpdateZWrite() {
    SetRenderState(Platform::RenderState::ZWriteEnable, zWrite ? 1 : 0, L"RenderSystem_D3D8::UpdateZWrite");
}

void RenderSystem_D3D8::UpdateStencil() {
    SetRenderState(Platform::RenderState::StencilEnable, stencil ? 1 : 0, L"RenderSystem_D3D8::UpdateStencil");
}

}  // namespace Kestrix
