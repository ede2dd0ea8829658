// The render system over a recording device: mode choice, capabilities, the
// state cache and what each cached state sends, the frame brackets, the draw
// call and resets.

#include "engine/core/EngineVariables.h"
#include "engine/core/Error.h"
#include "engine/core/Window.h"
#include "engine/graphics/images/Image.h"
#include "engine/graphics/IndexBuffer.h"
#include "engine/graphics/RenderSystem_D3D8.h"
#include "engine/graphics/VertexBuffer.h"
#include "platform/graphics/RecordingGraphicsDevice.h"
#include "tools/testsupport/Picture.h"
#include "tools/testsupport/ScopedGlobal.h"
#include "tools/testsupport/engine/ScreenImage.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Kestrix;
using Platform::RecordingGraphicsDevice;
using Platform::RenderState;
using Platform::StageState;

namespace {

// The recorder keeps states and stages as plain integers, so enum values go through these casts
// before they are compared or counted.
uint32_t U(RenderState s) { return static_cast<uint32_t>(s); }
uint32_t U(StageState s) { return static_cast<uint32_t>(s); }
template <class E>
uint32_t V(E e) { return static_cast<uint32_t>(e); }

// The settings, the clock and the raw device pointer live in the fixture, and the render system
// built by Make holds pointers or captures into them. A test therefore changes settings or now
// directly and the render system sees it on its next call. The device pointer is borrowed: it
// holds only while the render system that owns the device is alive.
class RenderSystemTest : public ::testing::Test {
protected:
    void SetUp() override { settings.mode = "1024x768x32"; }

    std::unique_ptr<RenderSystem_D3D8> Make(bool compressedTextures = true) {
        // Takes the place of the real device creation. Whatever parameters the render system
        // picked are passed to Reset on the recorder, which is how a test can read them through
        // Parameters() straight after Make.
        auto factory = [this, compressedTextures](void*, const Platform::PresentParameters& parameters,
                                                  std::string*) -> std::unique_ptr<Platform::GraphicsDevice> {
            auto recording = std::make_unique<RecordingGraphicsDevice>(RecordingGraphicsDevice::DefaultCaps(),
                                                                       compressedTextures);
            recording->Reset(parameters);
            // Taken before ownership moves to the caller. A second Make in the same test redirects
            // this pointer to the newer device, so checks on the first one have to come earlier.
            device = recording.get();
            return recording;
        };
        // The clock lambda reads now through this at every call, so adding to now moves time
        // forward for a render system that already exists.
        return std::make_unique<RenderSystem_D3D8>(&settings, factory, [this] { return now; });
    }

    // For render states the recorder's target is the state itself, so one Count call is enough;
    // texture stage states need a walk over the calls instead.
    size_t StateCount(RenderState state) const { return device->Count("SetRenderState", U(state)); }

    EngineVariables settings;
    RecordingGraphicsDevice* device = nullptr;
    uint32_t now = 1000;
};

// A window with a given desktop that records the modes applied to it.
class FakeWindow : public Window {
public:
    FakeWindow(int32_t desktopWidth, int32_t desktopHeight)
        : Window(L"test", 4.0f / 3.0f, true, 0, 0, 1024, 768, false, false), desktop{desktopWidth, desktopHeight} {}
    void SetCursor(uint32_t) override {}
    const int32_t* GetDesktopSize() override { return desktop; }
    // The base class runs first so that width, height, fullscreen and widescreen hold the new mode
    // when a test reads them; the counter and the activate flag exist only for the tests.
    void SetMode(int32_t w, int32_t h, bool fs, bool ws, bool activate) override {
        Window::SetMode(w, h, fs, ws, activate);
        ++modeChanges;
        lastActivate = activate;
    }
    int32_t desktop[2];
    int modeChanges = 0;
    bool lastActivate = false;
};

// Covers the pure choice of a mode, with no device or window. In a window, a mode too close to the
// desktop's size is shrunk with its aspect kept and fractions dropped: at height 698 a 4:3 mode is
// 930.67 wide, giving 930, and at width 1160 a 16:9 mode is 652.5 high, giving 652. Full screen
// keeps the requested size and reports 32 bits even when the string asks for 16.
TEST(RenderSystemModeTest, ChoosesTheModeForTheDesktop) {
    struct Case {
        const char* mode;
        bool fullscreen;
        int32_t desktopWidth, desktopHeight;
        uint32_t width, height, bits;
    };
    const Case cases[] = {
        {"1024x768x32", false, 1920, 1080, 1024, 768, 32},  // fits with room to spare
        {"1024x768x32", false, 1024, 768, 930, 698, 32},    // dx = dy: height wins
        {"1280x720x32", false, 1280, 1024, 1160, 652, 32},  // width wins
        {"1024x768x16", false, 1074, 818, 984, 738, 16},    // exactly 50 short is too big
        {"garbage", false, 1920, 1080, 640, 480, 16},       // no separators: 640x480x16
        {"garbage", false, 640, 480, 586, 440, 16},         // ... then shrunk like any other
        {"1024x768x16", true, 1920, 1080, 1024, 768, 32},   // full screen: the mode, scaled by the device
        {"1024x768x32", true, 800, 600, 1024, 768, 32},     // ... even on a smaller display
    };
    for (const Case& c : cases) {
        ModeInfo mode = RenderSystem_D3D8::ChooseMode(c.mode, c.fullscreen, c.desktopWidth, c.desktopHeight);
        EXPECT_EQ(mode.width, c.width) << c.mode << " on " << c.desktopWidth << "x" << c.desktopHeight;
        EXPECT_EQ(mode.height, c.height) << c.mode << " on " << c.desktopWidth << "x" << c.desktopHeight;
        EXPECT_EQ(mode.bitsPerPixel, c.bits) << c.mode;
    }
}

// Codes 0 to 10 each have a factor of their own. The last two rows pin the fallback: the first
// code past the table and the largest possible value both give Zero.
TEST(RenderSystemBlendTest, BlendCodesMapToDeviceFactors) {
    using Platform::BlendFactor;
    const struct {
        uint32_t code;
        BlendFactor factor;
    } cases[] = {
        {0, BlendFactor::Zero},          {1, BlendFactor::One},          {2, BlendFactor::DestColor},
        {3, BlendFactor::InvDestColor},  {4, BlendFactor::SrcAlpha},     {5, BlendFactor::InvSrcAlpha},
        {6, BlendFactor::DestAlpha},     {7, BlendFactor::InvDestAlpha}, {8, BlendFactor::SrcAlphaSat},
        {9, BlendFactor::SrcColor},      {10, BlendFactor::InvSrcColor}, {11, BlendFactor::Zero},
        {0xFFFFFFFFu, BlendFactor::Zero},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RenderSystem_D3D8::BlendFactorOf(c.code), c.factor) << c.code;
}

// The recorder's default capabilities are the source of the expected limits, and vsync is set
// before Make because the parameters are built during creation.
TEST_F(RenderSystemTest, CreationReadsCapabilitiesAndProbesFormats) {
    settings.vsync = true;
    auto rs = Make();
    EXPECT_TRUE(rs->IsUsable());
    EXPECT_EQ(rs->GetTextureUnits(), 4u);
    EXPECT_EQ(rs->GetMaxTextureWidth(), 2048u);
    EXPECT_EQ(rs->GetMaxAnisotropy(), 16u);
    // Codes 1-4 and 6-11; never bits 0x1 and 0x20.
    EXPECT_EQ(rs->GetTextureFormats(), 0xFDEu);
    ASSERT_NE(rs->GetCurrentMode(), nullptr);
    EXPECT_EQ(rs->GetCurrentMode()->width, 1024u);
    EXPECT_EQ(device->Parameters().width, 1024u);
    EXPECT_EQ(device->Parameters().height, 768u);
    EXPECT_TRUE(device->Parameters().vsync);

    // Without compressed textures the mask drops from 0xFDE to 0x5E: bits 7 to 11 go, while bits 1
    // to 4 and 6 stay.
    auto withoutDxt = Make(false);
    EXPECT_EQ(withoutDxt->GetTextureFormats(), 0x5Eu);
}

// Follows one window through windowed, full screen, bars and wide again. CheckVideoMode only
// compares the settings with the mode in force and raises a request; the window and the device
// change in ResetDevice.
TEST_F(RenderSystemTest, AppliesTheChosenModeToTheWindow) {
    FakeWindow window(1024, 768);
    // Has to be in place before Make, since the constructor already applies the chosen mode to the
    // global window. Being declared earlier, it also outlives the render system.
    TestSupport::ScopedGlobal<Window> windowGlobal(&window);
    auto rs = Make();
    // Too big for the desktop: shrunk, and the window follows.
    EXPECT_EQ(window.width, 930);
    EXPECT_EQ(window.height, 698);
    EXPECT_FALSE(window.fullscreen);
    // Applying a windowed mode activates the window, while the full screen change further down
    // passes false.
    EXPECT_TRUE(window.lastActivate);
    EXPECT_EQ(device->Parameters().width, 930u);

    // Full screen: a borderless window of the desktop's size.
    settings.fullscreen = true;
    settings.widescreen = true;
    rs->CheckVideoMode();
    EXPECT_TRUE(rs->IsModeChangeRequested());
    rs->ResetDevice(1);
    EXPECT_EQ(window.width, 1024);
    EXPECT_EQ(window.height, 768);
    EXPECT_TRUE(window.fullscreen);
    EXPECT_TRUE(window.widescreen);
    EXPECT_FALSE(window.lastActivate);
    EXPECT_EQ(rs->GetCurrentMode()->bitsPerPixel, 32u);
    EXPECT_TRUE(rs->GetCurrentDevice()->fullscreen);
    EXPECT_TRUE(device->Parameters().fill);

    // Wide alone, cleared and ticked again, is a change of mode of its own:
    // the picture goes back between bars, then fills the screen again.
    for (bool wide : {false, true}) {
        SCOPED_TRACE(wide);
        settings.widescreen = wide;
        rs->CheckVideoMode();
        EXPECT_TRUE(rs->IsModeChangeRequested());
        rs->ResetDevice(1);
        EXPECT_EQ(window.widescreen, wide);
        EXPECT_EQ(device->Parameters().fill, wide);
        // Once applied, the same setting counts as the mode in force, so a repeated check must not
        // ask for another reset.
        rs->CheckVideoMode();
        EXPECT_FALSE(rs->IsModeChangeRequested());
    }

    // Nothing happens while the window is minimised.
    window.minimised = true;
    int changes = window.modeChanges;
    // The count of mode changes is compared rather than the size, because applying the same mode
    // again would leave the size as it was.
    rs->ResetDevice(1);
    EXPECT_EQ(window.modeChanges, changes);
}

// At a height of 90 a 4:3 picture is 120 wide, which leaves (160 - 120) / 2 = 20 columns on each
// side, so the band runs from column 20 to 139. The captured image must hold that band alone,
// stretched back to 160 columns.
TEST_F(RenderSystemTest, ScreenImageKeepsTheDesignBandOfAWideFullScreen) {
    // A 160 x 90 desktop (16:9) around a 4:3 design: the design band is the
    // middle 120 columns.
    FakeWindow window(160, 90);
    TestSupport::ScopedGlobal<Window> windowGlobal(&window);
    settings.fullscreen = true;
    settings.mode = "160x90x32";
    auto rs = Make();
    ASSERT_EQ(device->Parameters().width, 160u);
    std::vector<uint8_t> pixels(160 * 90 * 4, 255);
    for (uint32_t y = 0; y < 90; ++y)
        for (uint32_t x = 0; x < 160; ++x) {
            // Each region fills a different channel: the left bar the first, the band the second,
            // the right bar the third. A sample from the wrong region then shows at once. The
            // fourth channel keeps its initial 255.
            uint8_t* p = &pixels[(y * 160 + x) * 4];
            p[0] = x < 20 ? 255 : 0;
            p[1] = x >= 20 && x < 140 ? 255 : 0;
            p[2] = x >= 140 ? 255 : 0;
        }
    device->SetBackBuffer(160, 90, pixels);

    Image image;
    rs->GetScreenImage(image);
    ASSERT_EQ(image.bitsPerPixel, 32u);
    TestSupport::Picture band(160, 90);
    // The outermost columns are the telling ones: 0 and 159 would come from the bars if the
    // picture had not been cropped.
    for (uint32_t x : {0u, 80u, 159u}) band.Set(x, 45, {0, 255, 0});
    EXPECT_TRUE(TestSupport::MatchesPicture(band, TestSupport::PictureOf(image), 0, 0, "band"));

    // Windowed, the picture is kept whole.
    window.fullscreen = false;
    EXPECT_TRUE(TestSupport::MatchesPixel(TestSupport::ReadScreenImage(*rs), 0, 0,
                                          {255, TestSupport::kAnyChannel, TestSupport::kAnyChannel}));
}

// A factory reports failure by returning null and filling in the error text. The constructor must
// turn that into a FatalError rather than leave an object without a device.
TEST_F(RenderSystemTest, FailedDeviceCreationIsFatal) {
    auto failing = [](void*, const Platform::PresentParameters&, std::string* error) {
        *error = "no device";
        return std::unique_ptr<Platform::GraphicsDevice>();
    };
    EXPECT_THROW(RenderSystem_D3D8 rs(&settings, failing), FatalError);
}

// After Make the cache already holds these defaults, so ordinary setters would send nothing.
// SetDefaultStates must send them regardless, which is what brings a freshly reset device back in
// line with the cache.
TEST_F(RenderSystemTest, DefaultStatesSendEveryStateOnce) {
    auto rs = Make();
    device->ClearCalls();
    rs->SetDefaultStates();
    EXPECT_EQ(device->Count("SetMaterial"), 1u);
    EXPECT_EQ(device->Count("SetTransform", V(Platform::TransformKind::View)), 1u);
    EXPECT_EQ(device->Count("SetTransform", V(Platform::TransformKind::World)), 1u);
    EXPECT_EQ(device->Count("SetTransform", V(Platform::TransformKind::Projection)), 0u);
    for (RenderState s : {RenderState::Ambient, RenderState::AlphaBlendEnable, RenderState::SrcBlend,
                          RenderState::DestBlend, RenderState::CullMode, RenderState::Lighting,
                          RenderState::NormalizeNormals, RenderState::ZEnable, RenderState::ZWriteEnable,
                          RenderState::StencilEnable, RenderState::ColorVertex})
        EXPECT_EQ(StateCount(s), 1u) << U(s);
    // The stencil setup needs stencil bits, which the depth buffer lacks.
    EXPECT_EQ(StateCount(RenderState::StencilFunc), 0u);
    EXPECT_EQ(device->Count("SetTexture"), 4u);
    EXPECT_EQ(device->Count("SetTextureTransform"), 4u);
    for (uint32_t stage = 0; stage < 4; ++stage) {
        const Platform::RecordedCall* alphaOp = nullptr;
        size_t filters = 0;
        // Here target is the stage and state the stage state, so both have to be matched by hand.
        // The last AlphaOp seen is kept, while MinFilter calls are counted to catch a filter sent
        // twice.
        for (const auto& call : device->Calls()) {
            if (call.name != "SetTextureStageState" || call.target != stage)
                continue;
            if (call.state == U(StageState::AlphaOp))
                alphaOp = &call;
            if (call.state == U(StageState::MinFilter))
                ++filters;
        }
        ASSERT_NE(alphaOp, nullptr);
        // Only stage 0 takes part in alpha by default; the others are switched off.
        EXPECT_EQ(alphaOp->value, V(stage == 0 ? Platform::TextureOp::Modulate : Platform::TextureOp::Disable));
        EXPECT_EQ(filters, 1u);
    }
    EXPECT_EQ(rs->GetTextureFilter(0), static_cast<uint32_t>(FilterLinear));
    EXPECT_TRUE(rs->GetZWrite());
    EXPECT_FALSE(rs->GetZ());
    // Forcing must end with the call, or later setters would go on sending values that have not
    // changed.
    EXPECT_FALSE(rs->IsForceApply());
}

// Repeats must be dropped by comparison with the cache, with a small tolerance for floating point
// values. The first half repeats what creation left there, the second half makes real changes
// twice over.
TEST_F(RenderSystemTest, RepeatedValuesAreSentOnce) {
    auto rs = Make();
    // Drops what creation sent, so that the log holds nothing but this test's own calls.
    device->ClearCalls();
    Matrix4 nearlyIdentity;
    nearlyIdentity[3] = 0.00005f;  // within the tolerance of the cached identity
    rs->SetWorldMatrix(nearlyIdentity);
    rs->SetViewMatrix(Matrix4::Identity());
    rs->SetAmbientColor(Color(0.0f, 0.0f, 0.00009f, 1.0f));
    rs->SetZWrite(true);
    rs->SetCullMode(CullNone);
    rs->SetTextureMatrix(1, 1.0f, 1.00005f, 0.0f, 0.0f);
    rs->SetTextureFilter(2, FilterLinear);
    EXPECT_TRUE(device->Calls().empty());

    rs->SetZ(true);
    rs->SetZ(true);
    // One blend call carries two device states, source and destination, and each is counted
    // separately below.
    rs->SetBlend(BlendSrcAlpha, BlendInvSrcAlpha);
    rs->SetBlend(BlendSrcAlpha, BlendInvSrcAlpha);
    Matrix4 moved = Matrix4::Translation(Vector3(1, 0, 0));
    rs->SetWorldMatrix(moved);
    rs->SetWorldMatrix(moved);
    rs->SetTextureAddressU(0, AddressClamp);
    rs->SetTextureAddressU(0, AddressClamp);
    rs->SetTextureAddressU(1, AddressClamp);  // another stage is another state
    rs->SetTextureAddressU(99, AddressClamp);  // no such stage: ignored
    EXPECT_EQ(StateCount(RenderState::ZEnable), 1u);
    EXPECT_EQ(StateCount(RenderState::SrcBlend), 1u);
    EXPECT_EQ(StateCount(RenderState::DestBlend), 1u);
    EXPECT_EQ(device->Count("SetTransform", V(Platform::TransformKind::World)), 1u);
    // One call for stage 0 and one for stage 1; the repeat on stage 0 and the call for stage 99
    // add none.
    EXPECT_EQ(device->Count("SetTextureStageState"), 2u);
}

// Checks the conversions between the engine's values and the device's, looking at the last
// recorded call for each state.
TEST_F(RenderSystemTest, CachedStatesReachTheDeviceInItsTerms) {
    auto rs = Make();
    device->ClearCalls();

    Matrix4 world = Matrix4::Translation(Vector3(5, 6, 7));
    rs->SetWorldMatrix(world);
    const auto* call = device->Last("SetTransform", V(Platform::TransformKind::World));
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->matrix[12], 5.0f);  // transposed for row vectors
    EXPECT_EQ(call->matrix[3], 0.0f);

    Matrix4 view;
    for (int i = 0; i < 16; ++i)
        view[i] = static_cast<float>(i + 1);
    rs->SetViewMatrix(view);
    call = device->Last("SetTransform", V(Platform::TransformKind::View));
    ASSERT_NE(call, nullptr);
    for (int i = 0; i < 16; ++i) {
        // The view keeps its element order, unlike the world matrix, and only indices 2, 6, 10 and
        // 14 change sign. Index 2 holds 3 and is sent as -3, while GetView still returns 3.
        bool flipped = i == 2 || i == 6 || i == 10 || i == 14;
        EXPECT_EQ(call->matrix[i], flipped ? -(i + 1.0f) : i + 1.0f) << i;
    }
    EXPECT_EQ(rs->GetView()[2], 3.0f);  // the cache keeps the engine's own view

    rs->SetTextureMatrix(0, 0.5f, 0.25f, 0.125f, 0.75f);
    call = device->Last("SetTextureTransform", 0);
    ASSERT_NE(call, nullptr);
    // The two scales land at indices 0 and 5 and the two offsets at 8 and 9; the rest is the
    // identity.
    const float expected[16] = {0.5f, 0, 0, 0, 0, 0.25f, 0, 0, 0.125f, 0.75f, 1, 0, 0, 0, 0, 1};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(call->matrix[i], expected[i]) << i;

    rs->SetAmbientColor(Color(1.0f, 0.5f, 0.999f, 0.25f));
    ASSERT_NE(device->Last("SetRenderState", U(RenderState::Ambient)), nullptr);
    // Alpha comes first, then red, green and blue. 0.25 * 255 = 63.75 gives 3F, 1.0 gives FF, 0.5
    // * 255 = 127.5 gives 7F and 0.999 * 255 = 254.7 gives FE. Rounding to nearest would give 40,
    // 80 and FF instead.
    EXPECT_EQ(device->Last("SetRenderState", U(RenderState::Ambient))->value, 0x3FFF7FFEu);  // truncated channels

    const struct {
        uint32_t code;
        Platform::CullMode mode;
    } culls[] = {{CullClockwise, Platform::CullMode::Clockwise},
                 {CullCounterClockwise, Platform::CullMode::CounterClockwise},
                 {7, Platform::CullMode::None}};
    // Each row differs from the state before it, so none is swallowed by the cache. The unknown
    // code 7 comes last and must turn culling off, not keep the previous mode.
    for (const auto& c : culls) {
        rs->SetCullMode(c.code);
        EXPECT_EQ(device->Last("SetRenderState", U(RenderState::CullMode))->value, V(c.mode)) << c.code;
    }
}

// Anisotropy changes only the mip mapped code, and only when the setting is above 1: magnification
// and minification become anisotropic while mip selection stays linear. A code without a meaning
// sends nothing.
TEST_F(RenderSystemTest, FilterCodesFollowTheConfiguredAnisotropy) {
    using Platform::TextureFilter;
    struct Case {
        uint32_t code;
        int32_t anisotropy;
        bool sent;
        TextureFilter mag, min, mip;
    };
    const Case cases[] = {
        {FilterPoint, 1, true, TextureFilter::Point, TextureFilter::Point, TextureFilter::Point},
        {FilterLinear, 4, true, TextureFilter::Linear, TextureFilter::Linear, TextureFilter::None},
        {FilterMipMapped, 1, true, TextureFilter::Linear, TextureFilter::Linear, TextureFilter::Linear},
        {FilterMipMapped, 4, true, TextureFilter::Anisotropic, TextureFilter::Anisotropic, TextureFilter::Linear},
        {3, 1, false, TextureFilter::None, TextureFilter::None, TextureFilter::None},
    };
    auto rs = Make();
    for (const Case& c : cases) {
        settings.textureAnisotropy = c.anisotropy;
        // Rows three and four use the same code with different settings; without this step the
        // fourth would equal the cached code and send nothing.
        rs->SetTextureFilter(0, 99);  // anything else first, so the case's code is a change
        device->ClearCalls();
        rs->SetTextureFilter(0, c.code);
        // Searches from the newest call back and ignores the stage, which is enough because only
        // stage 0 is touched after the log is cleared.
        auto sent = [&](StageState s) -> const Platform::RecordedCall* {
            for (auto it = device->Calls().rbegin(); it != device->Calls().rend(); ++it)
                if (it->name == "SetTextureStageState" && it->state == U(s))
                    return &*it;
            return nullptr;
        };
        if (!c.sent) {
            EXPECT_TRUE(device->Calls().empty()) << c.code;
            continue;
        }
        ASSERT_NE(sent(StageState::MagFilter), nullptr);
        EXPECT_EQ(sent(StageState::MagFilter)->value, V(c.mag)) << c.code << "/" << c.anisotropy;
        EXPECT_EQ(sent(StageState::MinFilter)->value, V(c.min)) << c.code << "/" << c.anisotropy;
        EXPECT_EQ(sent(StageState::MipFilter)->value, V(c.mip)) << c.code << "/" << c.anisotropy;
    }
}

// Update writes the clamped value back into the settings, between 1 and the device's limit of 16.
// The rows depend on their order: 0 and -5 both become 1, which the stages already have, so
// nothing is sent, while 8 and then 99, clamped to 16, are each new to all four stages.
TEST_F(RenderSystemTest, UpdateClampsTheAnisotropySettingAndSendsItPerStage) {
    auto rs = Make();
    // Each case follows the one before; stages start at 1.
    const struct {
        int32_t configured, clamped;
        size_t stagesSent;
    } cases[] = {{0, 1, 0}, {-5, 1, 0}, {8, 8, 4}, {99, 16, 4}};
    for (const auto& c : cases) {
        settings.textureAnisotropy = c.configured;
        device->ClearCalls();
        rs->Update();
        EXPECT_EQ(settings.textureAnisotropy, c.clamped) << c.configured;
        rs->Update();  // unchanged the second time: nothing more sent
        size_t sent = 0;
        for (const auto& call : device->Calls())
            if (call.name == "SetTextureStageState" && call.state == U(StageState::MaxAnisotropy)) {
                EXPECT_EQ(call.value, static_cast<uint32_t>(c.clamped));
                ++sent;
            }
        EXPECT_EQ(sent, c.stagesSent) << c.configured;
    }
}

// A failed BeginScene must mark the device unusable and keep the rest of the frame away from it,
// so callers may run EndScene and SwapBuffers without testing for the failure themselves.
TEST_F(RenderSystemTest, FrameBracketsClearAndStopAfterAFailure) {
    auto rs = Make();
    rs->SetClearColor(Color(1.0f, 0.5f, 0.0f, 1.0f));
    device->ClearCalls();
    rs->BeginScene();
    ASSERT_NE(device->Last("Clear"), nullptr);
    EXPECT_EQ(device->Last("Clear")->target, 3u);  // colour and depth, no stencil
    // Packed with alpha on top and fractions dropped: 0.5 * 255 = 127.5 becomes 7F.
    EXPECT_EQ(device->Last("Clear")->value, 0xFFFF7F00u);
    rs->EndScene();
    rs->SwapBuffers();
    EXPECT_EQ(device->Count("Present"), 1u);

    rs->SetClearFlags(0);
    device->ClearCalls();
    device->FailNext("BeginScene");
    rs->BeginScene();
    EXPECT_EQ(device->Count("Clear"), 0u);
    EXPECT_FALSE(rs->IsUsable());
    rs->EndScene();
    rs->SwapBuffers();
    EXPECT_EQ(device->Count("EndScene"), 0u);
    EXPECT_EQ(device->Count("Present"), 0u);

    // A reset makes it usable again.
    rs->ResetDevice(1);
    EXPECT_TRUE(rs->IsUsable());
}

// Two limits guard a draw: the primitives may not need more indices than remain after the first
// one, and the indices used may not reach past the vertices.
TEST_F(RenderSystemTest, DrawsFromTheBuffersAndRefusesDrawsPastThem) {
    auto rs = Make();
    std::unique_ptr<VertexBuffer> vertices(rs->CreateVertexBuffer(0, 1, 10));
    std::unique_ptr<IndexBuffer> indices(rs->CreateIndexBuffer(0, 6));
    const uint32_t values[6] = {4, 5, 6, 4, 6, 7};
    indices->SetIndices(6, values);
    device->ClearCalls();
    // Two list triangles use all six indices. They range from 4 to 7, so the device is told a
    // smallest index of 4 and a span of 7 - 4 + 1 = 4 vertices.
    rs->DrawIndexedPrimitive(0, indices.get(), vertices.get(), 2);
    const auto* draw = device->Last("DrawIndexedPrimitiveUP");
    ASSERT_NE(draw, nullptr);
    EXPECT_EQ(draw->target, V(Platform::PrimitiveType::TriangleList));
    EXPECT_EQ(draw->value, 2u);
    EXPECT_EQ(draw->pointer, indices->GetData());
    EXPECT_EQ(draw->matrix[0], 4.0f);   // smallest index
    EXPECT_EQ(draw->matrix[1], 4.0f);   // vertex span
    EXPECT_EQ(draw->matrix[2], 16.0f);  // index width
    EXPECT_EQ(draw->matrix[3], 36.0f);  // stride
    EXPECT_EQ(device->Last("SetVertexFormat")->value, V(Platform::VertexFormat::PositionNormalColorTex));

    // A strip of four indices from index 2 on.
    indices->SetFirst(2);
    rs->DrawIndexedPrimitive(1, indices.get(), vertices.get(), 2);
    draw = device->Last("DrawIndexedPrimitiveUP");
    EXPECT_EQ(draw->target, V(Platform::PrimitiveType::TriangleStrip));
    // Two indices of 16 bits each are skipped, which is four bytes.
    EXPECT_EQ(draw->pointer, indices->GetData() + 4);

    // Too many primitives for the indices, or indices past the vertices.
    device->ClearCalls();
    // Three strip triangles need 3 + 2 = 5 indices, but from index 2 only four of the six are
    // left.
    rs->DrawIndexedPrimitive(1, indices.get(), vertices.get(), 3);
    indices->SetFirst(0);
    std::unique_ptr<VertexBuffer> small(rs->CreateVertexBuffer(0, 0, 7));
    // Six indices are enough here, but the largest is 7 and a buffer of seven vertices ends at 6.
    rs->DrawIndexedPrimitive(0, indices.get(), small.get(), 2);
    rs->DrawIndexedPrimitive(0, nullptr, small.get(), 2);
    EXPECT_EQ(device->Count("DrawIndexedPrimitiveUP"), 0u);

    std::unique_ptr<IndexBuffer> wide(rs->CreateIndexBuffer(0, 70000));
    // Only three indices are in use, yet the draw must still report 32 bits: the width follows
    // from the 70000 the buffer was created for.
    wide->SetCount(3);
    const uint32_t three[3] = {0, 1, 2};
    wide->SetIndices(3, three);
    rs->DrawIndexedPrimitive(0, wide.get(), small.get(), 1);
    ASSERT_NE(device->Last("DrawIndexedPrimitiveUP"), nullptr);
    EXPECT_EQ(device->Last("DrawIndexedPrimitiveUP")->matrix[2], 32.0f);
    EXPECT_EQ(device->Last("SetVertexFormat")->value, V(Platform::VertexFormat::PositionNormalTex));
}

// First a normal change of mode, then the retry timing after failures. A request is cleared by the
// reset that fulfils it.
TEST_F(RenderSystemTest, VideoModeChecksAndResets) {
    auto rs = Make();
    rs->CheckVideoMode();
    EXPECT_FALSE(rs->IsModeChangeRequested());  // the mode in force is v_mode
    settings.mode = "800x600x32";
    settings.vsync = false;
    rs->CheckVideoMode();
    EXPECT_TRUE(rs->IsModeChangeRequested());
    device->ClearCalls();
    rs->ResetDevice(1);
    EXPECT_FALSE(rs->IsModeChangeRequested());
    EXPECT_EQ(device->Parameters().width, 800u);
    EXPECT_FALSE(device->Parameters().vsync);  // honoured in a window too
    EXPECT_EQ(device->Count("SetMaterial"), 1u);  // every state re-applied

    // A failing reset is retried no sooner than three seconds later.
    device->FailNext("Reset", 2);
    device->ClearCalls();
    rs->ResetDevice(1);
    EXPECT_FALSE(rs->IsUsable());
    now += 2999;
    rs->ResetDevice(1);
    EXPECT_EQ(device->Count("Reset"), 1u);
    // 2999 + 2 = 3001 ms since the failure, so the wait is over. The second failure starts a new
    // wait of its own.
    now += 2;
    rs->ResetDevice(1);
    EXPECT_EQ(device->Count("Reset"), 2u);
    now += 3001;
    rs->ResetDevice(1);
    EXPECT_EQ(device->Count("Reset"), 3u);
    EXPECT_TRUE(rs->IsUsable());
}

// Each pass moves the clock past the retry wait, so every ResetDevice reaches the device. The 100
// armed failures are more than the loop can use up, which leaves the limit of fifteen as the only
// thing that ends the attempts.
TEST_F(RenderSystemTest, AResetThatKeepsFailingMinimisesTheWindowAfterFifteenTries) {
    FakeWindow window(1920, 1080);
    TestSupport::ScopedGlobal<Window> windowGlobal(&window);
    auto rs = Make();
    device->FailNext("Reset", 100);
    device->ClearCalls();
    for (int attempt = 1; attempt <= 15; ++attempt) {
        SCOPED_TRACE(attempt);
        // Checked before each attempt, so that minimising after fewer than fifteen tries fails the
        // test too.
        EXPECT_FALSE(window.minimised);
        rs->ResetDevice(1);
        EXPECT_EQ(device->Count("Reset"), size_t(attempt));
        EXPECT_FALSE(rs->IsUsable());
        now += 3001;
    }
    EXPECT_TRUE(window.minimised);
    EXPECT_FALSE(rs->IsResetPending());
    // A minimised window is left alone.
    rs->ResetDevice(1);
    EXPECT_EQ(device->Count("Reset"), 15u);
}

}  // namespace
