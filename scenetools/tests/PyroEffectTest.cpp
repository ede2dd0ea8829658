// The particle effect on a layer and its glue over the particle kit: the
// simulation steps, loading and unloading with the layer, pre-roll and the
// started variable, the manual loop, the vertex conversion, the blend codes,
// the padded textures and what a frame shows.

#include "PyroKitFixtures.h"

#include "tools/testsupport/engine/ThisFrame.h"
#include "tools/testsupport/scene/SceneTestWorld.h"

#include "engine/core/Error.h"
#include "engine/core/MessageManager.h"
#include "engine/graphics/IndexBuffer.h"
#include "engine/graphics/Model.h"
#include "engine/graphics/Texture2D.h"
#include "engine/graphics/TextureImage.h"
#include "engine/graphics/TextureManager.h"
#include "engine/graphics/images/Image.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/gui/GUIWindow.h"
#include "scenetools/effects/Pyro.h"
#include "scenetools/effects/SceneEffectsManager.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/managers/SceneVariableManager.h"
#include "scenetools/pyro/CPyroFile.h"
#include "scenetools/pyro/CPyroParticleEmitter.h"
#include "scenetools/pyro/CPyroParticleEmitterPrototype.h"
#include "scenetools/pyro/CPyroParticleLayerPrototype.h"
#include "scenetools/pyro/CPyroParticleShape.h"
#include "scenetools/pyro/GluePyroDevice.h"
#include "scenetools/pyro/GluePyroTexture.h"
#include "scenetools/pyro/GluePyroVertexBuffer.h"
#include "tools/pyrowriter/PyroEffectWriter.h"
#include "tools/testsupport/OpenGLRequired.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace SceneTests {
namespace {

using namespace PyroParticles;
using SceneTools::Pyro;
using SceneTools::PyroDevice;
using SceneTools::PyroTexture;
using SceneTools::PyroVertexBuffer;

// One emitter "e" with one layer. With a picture the layer draws it as its
// shape's one frame.
struct EffectSpec {
    float rate = 100.0f;
    // The rate falls to 0 after this time when it is positive (a burst).
    float burstUntil = 0.0f;
    float life = 0.5f;
    float speed = 0.0f;
    float size = 4.0f;
    bool immortal = false;
    std::vector<uint8_t> picture;
    // The picture lies beside the effect file, as "dot.tga", not in it.
    bool pictureBeside = false;
};

constexpr const char* kBesidePicture = "data/scenes/common/particles/dot.tga";

std::string EffectBytes(const EffectSpec& spec) {
    auto layer = std::make_unique<CPyroParticleLayerPrototype>();
    layer->name = "layer";
    if (spec.burstUntil > 0.0f) {
        layer->birthCurves[BirthRate].AddKey(0.0f, spec.rate);
        layer->birthCurves[BirthRate].AddKey(spec.burstUntil, spec.rate);
        layer->birthCurves[BirthRate].AddKey(spec.burstUntil + 0.0001f, 0.0f);
    } else {
        layer->birthCurves[BirthRate].SetConstant(spec.rate);
    }
    layer->birthCurves[BirthLife].SetConstant(spec.life);
    layer->birthCurves[BirthSpeed].SetConstant(spec.speed);
    layer->birthCurves[BirthSize].SetConstant(spec.size);
    if (spec.immortal) layer->options |= CPyroParticleLayerPrototype::kImmortalParticles;
    std::unique_ptr<CPyroParticleShape> shape;
    if (!spec.picture.empty()) {
        shape = std::make_unique<CPyroParticleShape>();
        shape->name = "dot";
        shape->id = 1;
        shape->frameCount = 1;
        shape->frames.resize(1);
        shape->frames[0].picture = spec.picture;
        if (spec.pictureBeside) {
            shape->flags = CPyroParticleShape::kFramesOutsideFile;
            shape->sourceName = "dot.tga";
        }
    }
    return PyroKitTests::OneLayerEffect(std::move(layer), std::move(shape));
}

// A picture whose top half is red and bottom half green, every pixel opaque.
std::vector<uint8_t> RedOverGreen(uint32_t side) {
    std::vector<uint8_t> rgba(size_t(side) * side * 4);
    for (uint32_t y = 0; y < side; ++y)
        for (uint32_t x = 0; x < side; ++x) {
            uint8_t* p = &rgba[(size_t(y) * side + x) * 4];
            p[0] = y < side / 2 ? 255 : 0;
            p[1] = y < side / 2 ? 0 : 255;
            p[2] = 0;
            p[3] = 255;
        }
    return PyroTools::EncodeTga(side, side, rgba);
}

size_t DummyTextures(const Kestrix::ShaderManager& shaders) {
    std::vector<Kestrix::Texture2D*> all;
    shaders.GetTextureManager()->GetTextures(all);
    size_t count = 0;
    for (const Kestrix::Texture2D* texture : all)
        if (texture->GetName().rfind("dummy_particle_texture_name_", 0) == 0) ++count;
    return count;
}

class PyroEffectTest : public ::testing::Test {
protected:
    explicit PyroEffectTest(Device device = Device::Recording) : world(WorldOptions{device, false}) {}

    // A scene of one layer "fx" at (x, y) with the given extra attributes,
    // its effect file written first; started.
    void Open(const EffectSpec& spec, const std::string& attributes, float x = 20.0f, float y = 24.0f) {
        world.Write("data/scenes/common/particles/fx.pyro", EffectBytes(spec));
        if (spec.pictureBeside) world.Write(kBesidePicture, std::string(spec.picture.begin(), spec.picture.end()));
        player = world.MakeScene("<scene><layers><fx position=\"" + std::to_string(x) + " " + std::to_string(y) +
                                 "\" size=\"8 8\" effect=\"pyro\" effect_file=\"fx.pyro\" " + attributes +
                                 "/></layers><animations/><maps/></scene>");
        player->Start();
        ASSERT_EQ(player->GetEffectsManager()->GetCount(), 1u);
        effect = dynamic_cast<Pyro*>(player->GetEffectsManager()->GetEffect(0));
        ASSERT_NE(effect, nullptr);
    }

    void Frame(float seconds = 0.1f) {
        world.BeginFrame(seconds);
        player->Update(TestSupport::ThisFrame());
    }

    Kestrix::GUIWindow& Window() { return *player->GetLayer("fx")->GetWindow(); }
    const std::string& Started() { return player->GetVariableManager()->GetVar("fx_already_started"); }

    SceneTestWorld world;
    std::unique_ptr<SceneTools::ScenePlayer> player;
    Pyro* effect = nullptr;
};

TEST(PyroSteps, FramesSplitIntoStepsOfAtMostTwentyMilliseconds) {
    const struct {
        float frame;
        std::vector<float> steps;
    } cases[] = {
        {0.05f, {0.02f, 0.02f, 0.01f}},
        {0.02f, {0.02f}},
        {0.013f, {0.013f}},
        {0.0f, {}},
        {0.1f, {0.02f, 0.02f, 0.02f, 0.02f, 0.02f}},
        // Rounding leaves no step of its own behind a whole number of steps.
        {0.2f, std::vector<float>(10, 0.02f)},
    };
    for (const auto& c : cases) {
        const std::vector<float> steps = Pyro::SubSteps(c.frame);
        ASSERT_EQ(steps.size(), c.steps.size()) << c.frame;
        for (size_t i = 0; i < steps.size(); ++i) EXPECT_NEAR(steps[i], c.steps[i], 1e-6f) << c.frame << " step " << i;
    }
}

TEST(PyroBlend, CodesOneToTenStayAndEveryOtherCodeBecomesZero) {
    const struct {
        int32_t kit;
        uint32_t engine;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {4, 4}, {5, 5}, {9, 9}, {10, 10}, {11, 0}, {-1, 0}, {0x7FFFFFFF, 0}};
    PyroDevice device(nullptr, false, nullptr);
    EXPECT_EQ(device.GetSourceBlend(), 4u);
    EXPECT_EQ(device.GetDestinationBlend(), 5u);
    for (const auto& c : cases) {
        EXPECT_EQ(PyroDevice::ToEngineBlend(c.kit), c.engine) << c.kit;
        device.SetBlendMode(c.kit, 5);
        EXPECT_EQ(device.GetSourceBlend(), c.engine) << c.kit;
    }
}

TEST(PyroGlue, VerticesAreReorderedAndTheirAlphaMultipliedByTheLayers) {
    SceneTestWorld world;
    PyroDevice device(nullptr, false, nullptr);
    IVertexBuffer* made = nullptr;
    ASSERT_EQ(device.CreateVertexBuffer(&made, 8, sizeof(CPyroVertex), kPyroVertexFormat), 0);
    std::unique_ptr<IVertexBuffer> owned(made);
    auto& buffer = static_cast<PyroVertexBuffer&>(*made);

    // Corner k of quad q sits at (10q + k, -k), alpha 0xFF for quad 0 and
    // 0x64 for quad 1; u = k / 4, v = k / 8.
    auto* kit = static_cast<CPyroVertex*>(buffer.GetBuffer());
    for (uint32_t q = 0; q < 2; ++q)
        for (uint32_t k = 0; k < 4; ++k)
            kit[q * 4 + k] = CPyroVertex{float(10 * q + k), -float(k), 0.0f, 1.0f,
                                         (q == 0 ? 0xFF000000u : 0x64000000u) | 0x00112233u, float(k) / 4.0f,
                                         float(k) / 8.0f};
    buffer.CopyVertices(0.5f);

    const Kestrix::VertexBuffer& engine = *buffer.GetVertices();
    const uint32_t engineOfKit[4] = {0, 2, 3, 1};
    const uint32_t alphaOfQuad[2] = {0x7F, 0x32};  // 255 * 0.5 and 100 * 0.5, truncated
    for (uint32_t q = 0; q < 2; ++q)
        for (uint32_t k = 0; k < 4; ++k) {
            const uint8_t* v = engine.GetData() + (q * 4 + engineOfKit[k]) * engine.GetStride();
            float xyz[3], uv[2];
            uint32_t colour;
            std::memcpy(xyz, v, sizeof(xyz));
            std::memcpy(&colour, v + Kestrix::VertexBuffer::ColorOffset, sizeof(colour));
            std::memcpy(uv, v + engine.TexCoordOffset(), sizeof(uv));
            EXPECT_EQ(xyz[0], float(10 * q + k));
            EXPECT_EQ(xyz[1], -float(k));
            EXPECT_EQ(xyz[2], 0.0f);
            EXPECT_EQ(colour, (alphaOfQuad[q] << 24) | 0x00112233u) << q << " " << k;
            // The engine's textures hold the picture's top row highest.
            EXPECT_FLOAT_EQ(uv[0], float(k) / 4.0f);
            EXPECT_FLOAT_EQ(uv[1], 1.0f - float(k) / 8.0f);
        }

    const Kestrix::IndexBuffer& indices = *buffer.GetIndices();
    const uint32_t expected[12] = {0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7};
    ASSERT_EQ(indices.GetCapacity(), 12u);
    for (uint32_t i = 0; i < 12; ++i) EXPECT_EQ(indices.GetIndex(i), expected[i]);
}

TEST(PyroGlue, BuffersRefuseShortStridesAndTakeWideIndicesWhenTheCountNeedsThem) {
    SceneTestWorld world;
    PyroDevice device(nullptr, false, nullptr);
    IVertexBuffer* made = nullptr;
    EXPECT_EQ(device.CreateVertexBuffer(&made, 8, 16, kPyroVertexFormat), -1);
    EXPECT_EQ(made, nullptr);
    ASSERT_EQ(device.CreateVertexBuffer(&made, 65536, sizeof(CPyroVertex), kPyroVertexFormat), 0);
    std::unique_ptr<IVertexBuffer> owned(made);
    const Kestrix::IndexBuffer& indices = *static_cast<PyroVertexBuffer*>(made)->GetIndices();
    EXPECT_TRUE(indices.Is32Bit());
    EXPECT_EQ(indices.GetIndex(indices.GetCapacity() - 1), 65535u);
}

TEST(PyroGlue, BitmapsArePaddedToPowersOfTwoAndLeaveTheTextureManagerWithTheirTexture) {
    SceneTestWorld world;
    PyroDevice device(nullptr, false, nullptr);
    std::vector<uint8_t> pixels(100 * 30 * 4, 0);
    pixels[0] = 0xAB;  // red of the top-left pixel
    pixels[(29 * 100 + 99) * 4 + 3] = 0xCD;  // alpha of the bottom-right one

    ITexture* made = nullptr;
    ASSERT_EQ(device.CreateTexture(&made, CBitmap{pixels.data(), 100, 30, kPyroBitmapRGBA}), 0);
    auto* texture = static_cast<PyroTexture*>(made);
    EXPECT_EQ(device.GetCurrentTexture(), texture);
    EXPECT_EQ(texture->GetWidth(), 128u);
    EXPECT_EQ(texture->GetHeight(), 32u);
    EXPECT_EQ(texture->GetName().rfind("dummy_particle_texture_name_", 0), 0u);
    EXPECT_EQ(DummyTextures(*world.shaders), 1u);
    const Kestrix::Image* image = texture->GetTexture()->GetImage()->image.get();
    // The recording device keeps the pixels: bottom-up rows, so the
    // picture's top row is the image's row 31.
    ASSERT_NE(image, nullptr);
    ASSERT_NE(image->pixels, nullptr);
    EXPECT_EQ(image->GetRow(31)[0], 0xAB);
    EXPECT_EQ(image->GetRow(2)[99 * 4 + 3], 0xCD);
    EXPECT_EQ(image->GetRow(1)[99 * 4 + 3], 0);
    EXPECT_EQ(image->GetRow(31)[100 * 4 + 3], 0);

    delete made;
    EXPECT_EQ(device.GetCurrentTexture(), nullptr);
    EXPECT_EQ(DummyTextures(*world.shaders), 0u);

    // Wider or taller than 32768 is refused, never copied past a texture.
    const struct {
        uint32_t width, height;
    } refused[] = {{40000, 1}, {1, 32769}, {0, 4}};
    for (const auto& r : refused) {
        made = nullptr;
        EXPECT_EQ(device.CreateTexture(&made, CBitmap{pixels.data(), r.width, r.height, kPyroBitmapRGBA}), -1);
        EXPECT_EQ(made, nullptr);
    }
    EXPECT_EQ(PyroTexture::PaddedSide(32768), 32768u);
    EXPECT_EQ(PyroTexture::PaddedSide(1), 1u);
}

TEST_F(PyroEffectTest, LoadsWhileTheLayerShowsAndUnloadsWhenHiddenDisabledOrTransparent) {
    EffectSpec spec;
    spec.picture = RedOverGreen(4);
    Open(spec, "");
    Frame();
    ASSERT_TRUE(effect->IsLoaded());
    ASSERT_TRUE(effect->HasEmitter());
    EXPECT_GT(effect->GetParticleCount(), 0u);
    EXPECT_EQ(DummyTextures(*world.shaders), 1u);

    const struct {
        const char* what;
        bool visible, enabled;
        float alpha;
    } hiding[] = {{"hidden", false, true, 1.0f}, {"disabled", true, false, 1.0f}, {"transparent", true, true, 0.0f}};
    for (const auto& h : hiding) {
        Kestrix::GUIWindow& window = Window();
        window.visible = h.visible;
        window.UpdateVisibility();
        window.enabled = h.enabled;
        window.UpdateEnabled();
        window.SetAlpha(h.alpha);
        Frame();
        EXPECT_FALSE(effect->IsLoaded()) << h.what;
        EXPECT_FALSE(effect->HasEmitter()) << h.what;
        EXPECT_EQ(effect->GetEffectTime(), 0.0f) << h.what;
        EXPECT_EQ(DummyTextures(*world.shaders), 0u) << h.what;

        window.visible = true;
        window.UpdateVisibility();
        window.enabled = true;
        window.UpdateEnabled();
        window.SetAlpha(1.0f);
        Frame();
        EXPECT_TRUE(effect->HasEmitter()) << h.what;
        EXPECT_EQ(DummyTextures(*world.shaders), 1u) << h.what;
    }

    // A paused update keeps the effect loaded but stands still.
    const float time = effect->GetEffectTime();
    world.BeginFrame(0.1f);
    effect->Update(true);
    EXPECT_EQ(effect->GetEffectTime(), time);
}

TEST_F(PyroEffectTest, FirstLoadStartsAtZeroAndSetsTheStartedVariableLaterLoadsPreRoll) {
    Open(EffectSpec(), "start_time=\"1\"");
    EXPECT_EQ(Started(), "");
    Frame(0.05f);
    EXPECT_NEAR(effect->GetEffectTime(), 0.05f, 1e-5f);
    EXPECT_EQ(Started(), "1");

    // Shown again (as after a restored scene): the load pre-rolls in 0.2 s
    // steps to the start time, then the frame runs.
    Window().visible = false;
    Window().UpdateVisibility();
    Frame(0.05f);
    Window().visible = true;
    Window().UpdateVisibility();
    Frame(0.05f);
    EXPECT_NEAR(effect->GetEffectTime(), 1.0f + 0.05f, 1e-4f);
}

TEST_F(PyroEffectTest, HotStartPreRollsOnTheFirstLoad) {
    Open(EffectSpec(), "hot_start=\"1\" start_time=\"0.5\"");
    EXPECT_EQ(Started(), "1");
    Frame(0.02f);
    // 0.5 is reached after three 0.2 s steps.
    EXPECT_NEAR(effect->GetEffectTime(), 0.6f + 0.02f, 1e-4f);
    EXPECT_GT(effect->GetParticleCount(), 0u);
}

TEST_F(PyroEffectTest, ManualLoopRestartsOnlyOnceEveryEmittedParticleHasDied) {
    EffectSpec spec;
    spec.rate = 500.0f;
    spec.burstUntil = 0.01f;
    spec.life = 0.25f;
    Open(spec, "manual_loop=\"1\"");
    Frame(0.1f);
    EXPECT_GT(effect->GetPeakParticleCount(), 0u);
    EXPECT_NEAR(effect->GetEffectTime(), 0.1f, 1e-5f);
    Frame(0.1f);
    EXPECT_NEAR(effect->GetEffectTime(), 0.2f, 1e-5f);
    // The burst has died by 0.3 s: the effect starts again from 0.
    Frame(0.1f);
    EXPECT_EQ(effect->GetEffectTime(), 0.0f);
    EXPECT_EQ(effect->GetPeakParticleCount(), 0u);
    Frame(0.1f);
    EXPECT_GT(effect->GetParticleCount(), 0u);
}

TEST_F(PyroEffectTest, WithoutManualLoopOrWithImmortalParticlesTheEffectRunsOn) {
    const struct {
        const char* attributes;
        bool immortal;
    } cases[] = {{"", false}, {"manual_loop=\"1\"", true}};
    for (const auto& c : cases) {
        EffectSpec spec;
        spec.rate = 500.0f;
        spec.burstUntil = 0.01f;
        spec.life = 0.05f;
        spec.immortal = c.immortal;
        Open(spec, c.attributes);
        for (int i = 0; i < 4; ++i) Frame(0.1f);
        EXPECT_NEAR(effect->GetEffectTime(), 0.4f, 1e-4f) << c.attributes;
        EXPECT_EQ(effect->GetParticleCount() > 0, c.immortal) << c.attributes;
    }
}

// A damaged effect file, or one whose shape's picture beside it is missing,
// costs the layer its effect, once logged with the file's name.
TEST_F(PyroEffectTest, ARefusedEffectFileIsLoggedAndTheLayerShowsNoEffect) {
    EffectSpec beside;
    beside.picture = RedOverGreen(6);
    beside.pictureBeside = true;
    struct Case {
        const char* what;
        std::string bytes;
        const wchar_t* logged;
    };
    const Case cases[] = {
        {"a byte after the trailer", EffectBytes(EffectSpec()) + "x",
         L"Invalid or corrupted .pyro file 'data\\scenes\\common\\particles\\fx.pyro'"},
        {"the picture beside it missing", EffectBytes(beside),
         L"shape 'dot': its frame picture 'data\\scenes\\common\\particles\\dot.tga' is missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        world.ClearLog();
        world.Write("data/scenes/common/particles/fx.pyro", c.bytes);
        player = world.MakeScene(
            "<scene><layers><fx position=\"0 0\" size=\"8 8\" effect=\"pyro\" effect_file=\"fx.pyro\"/></layers>"
            "<animations/><maps/></scene>");
        player->Start();
        effect = dynamic_cast<Pyro*>(player->GetEffectsManager()->GetEffect(0));
        ASSERT_NE(effect, nullptr);
        Frame();
        Frame();
        EXPECT_FALSE(effect->HasEmitter());
        EXPECT_TRUE(world.Logged(Kestrix::MessageError, c.logged));
        size_t reports = 0;
        for (const std::wstring& message : world.Messages(Kestrix::MessageError))
            if (message.find(L"Pyro effect") != std::wstring::npos) ++reports;
        EXPECT_EQ(reports, 1u);
        world.Draw();
        player.reset();
    }
}

TEST_F(PyroEffectTest, OffsetMovementEmitsAtTheOriginAndMovesTheCarrierWithTheLayer) {
    const struct {
        const char* attributes;
        bool offset;
    } cases[] = {{"", false}, {"offset_movement=\"1\"", true}};
    for (const auto& c : cases) {
        EffectSpec spec;
        spec.rate = 60.0f;
        spec.burstUntil = 0.005f;
        spec.life = 10.0f;
        Open(spec, c.attributes, 20.0f, 24.0f);
        Frame();
        Window().SetPosition(Kestrix::Vector2(30.0f, 10.0f));
        Frame();
        // The kit's y axis points down; the carrier turns it up.
        ASSERT_EQ(effect->GetParticleCount(), 1u) << c.attributes;
        const CPyroParticle& particle = effect->GetEmitter()->GetParticles(0)[0];
        EXPECT_EQ(particle.x, c.offset ? 0.0f : 20.0f) << c.attributes;
        EXPECT_EQ(particle.y, c.offset ? 0.0f : -24.0f) << c.attributes;
        const Kestrix::Model& carrier = *effect->GetDevice()->GetCarrier();
        EXPECT_EQ(carrier.transform[3], c.offset ? 30.0f : 0.0f) << c.attributes;
        EXPECT_EQ(carrier.transform[7], c.offset ? 10.0f : 0.0f) << c.attributes;
        EXPECT_EQ(carrier.transform[5], -1.0f) << c.attributes;
        EXPECT_TRUE(carrier.HasFlags(PyroDevice::CarrierFlags | PyroDevice::CarrierVisibleFlag)) << c.attributes;
    }
}

TEST_F(PyroEffectTest, OnlyPyroAndEyeLayersGetAnEffectFromTheScenesFactory) {
    world.Write("data/scenes/common/particles/fx.pyro", EffectBytes(EffectSpec()));
    player = world.MakeScene("<scene><layers><plain/><other effect=\"sparkles\"/>"
                             "<fx effect=\"pyro\" effect_file=\"fx.pyro\"/></layers><animations/><maps/></scene>");
    ASSERT_EQ(player->GetEffectsManager()->GetCount(), 1u);
    EXPECT_NE(dynamic_cast<Pyro*>(player->GetEffectsManager()->GetEffect(0)), nullptr);
}

TEST_F(PyroEffectTest, ALayerWithoutEffectFileAborts) {
    EXPECT_THROW(world.MakeScene("<scene><layers><fx effect=\"pyro\"/></layers><animations/><maps/></scene>"),
                 Kestrix::FatalError);
    EXPECT_TRUE(world.Logged(Kestrix::MessageFatal, L"Pyro effect hasnt effect file_name (fx)"));
}

class PyroPixelTest : public PyroEffectTest {
protected:
    PyroPixelTest() : PyroEffectTest(Device::OpenGL) {}

    // One particle of 12 units showing red over green, born in the first
    // step at the layer's position and living on. The picture is 6 x 6, so
    // it fills only the top-left corner of its padded texture.
    static EffectSpec OneParticle(float speed) {
        EffectSpec spec;
        spec.rate = 60.0f;
        spec.burstUntil = 0.005f;
        spec.life = 10.0f;
        spec.speed = speed;
        spec.size = 12.0f;
        spec.picture = RedOverGreen(6);
        return spec;
    }
};

// A particle flies right at 100 units a second; each frame shows its square
// (red over green) where it is, and nothing where it was.
TEST_F(PyroPixelTest, ParticlesFlyAcrossTheLayerOverFramesOfASteppedClock) {
    KX_REQUIRE_OPENGL(world.GetDevice());
    Open(OneParticle(100.0f), "", 10.0f, 24.0f);

    const TestSupport::Rgb black{0, 0, 0}, red{255, 0, 0}, green{0, 255, 0};
    for (int frame = 1; frame <= 3; ++frame) {
        Frame(0.1f);
        world.Draw();
        // Born in the first step, moved in every later one.
        const float centre = 10.0f + 100.0f * (0.1f * float(frame) - 0.02f);
        const uint32_t cx = uint32_t(centre);
        TestSupport::Picture expected(SceneTestWorld::Width, SceneTestWorld::Height);
        expected.Fill(cx - 4, 27, cx + 4, 29, red);
        expected.Fill(cx - 4, 20, cx + 4, 22, green);
        expected.Fill(cx - 4, 32, cx + 4, 34, black);
        expected.Fill(cx - 4, 14, cx + 4, 16, black);
        if (frame > 1) expected.Fill(cx - 18, 19, cx - 12, 29, black);
        EXPECT_TRUE(TestSupport::MatchesPicture(expected, TestSupport::ReadBack(*world.GetDevice()), 8, 0,
                                                "frame" + std::to_string(frame)));
    }
}

// The layer's alpha scales the particles' alpha.
TEST_F(PyroPixelTest, TheLayersAlphaFadesItsParticles) {
    KX_REQUIRE_OPENGL(world.GetDevice());
    Open(OneParticle(0.0f), "", 32.0f, 24.0f);
    Window().SetAlpha(0.5f);
    Frame(0.1f);
    world.Draw();
    const TestSupport::Picture actual = TestSupport::ReadBack(*world.GetDevice());
    EXPECT_TRUE(TestSupport::MatchesPixel(actual, 32, 28, {127, 0, 0}, 8));
    EXPECT_TRUE(TestSupport::MatchesPixel(actual, 32, 20, {0, 127, 0}, 8));
}

// The same particle with its picture in a file beside the effect: it draws
// the picture as it would from inside the file.
TEST_F(PyroPixelTest, APictureBesideTheEffectIsDrawnAsItsShapesFrame) {
    KX_REQUIRE_OPENGL(world.GetDevice());
    EffectSpec spec = OneParticle(0.0f);
    spec.pictureBeside = true;
    Open(spec, "", 32.0f, 24.0f);
    Frame(0.1f);
    world.Draw();
    ASSERT_TRUE(effect->HasEmitter());
    const TestSupport::Picture actual = TestSupport::ReadBack(*world.GetDevice());
    EXPECT_TRUE(TestSupport::MatchesPixel(actual, 32, 28, {255, 0, 0}, 8));
    EXPECT_TRUE(TestSupport::MatchesPixel(actual, 32, 20, {0, 255, 0}, 8));
}

// An emitter "name" whose one untextured layer throws one square of 4 units
// in the first step, of `rgb`, at 50 units a second along `direction`.
std::unique_ptr<CPyroParticleEmitterPrototype> OneSquare(const std::string& name, float direction,
                                                         const float (&rgb)[3]) {
    auto layer = std::make_unique<CPyroParticleLayerPrototype>();
    layer->name = name;
    layer->birthCurves[BirthRate].AddKey(0.0f, 60.0f);
    layer->birthCurves[BirthRate].AddKey(0.005f, 60.0f);
    layer->birthCurves[BirthRate].AddKey(0.0051f, 0.0f);
    layer->birthCurves[BirthLife].SetConstant(10.0f);
    layer->birthCurves[BirthSpeed].SetConstant(50.0f);
    layer->birthCurves[BirthDirection].SetConstant(direction);
    layer->birthCurves[BirthSize].SetConstant(4.0f);
    layer->lifeCurves[LifeRed].SetConstant(rgb[0]);
    layer->lifeCurves[LifeGreen].SetConstant(rgb[1]);
    layer->lifeCurves[LifeBlue].SetConstant(rgb[2]);
    auto emitter = std::make_unique<CPyroParticleEmitterPrototype>();
    emitter->name = name;
    emitter->layers.push_back(std::move(layer));
    return emitter;
}

std::string FileOf(std::unique_ptr<CPyroParticleEmitterPrototype> emitter) {
    CPyroFile file(nullptr);
    file.emitters.push_back(std::move(emitter));
    return PyroTools::WritePyroFile(file, CPyroFile::kNewestVersion).bytes;
}

// A red square flying up carries a child throwing a green one right, which
// carries one throwing a blue one down. Each frame of a stepped clock shows
// what three layers at the same place show, each playing one of the three
// emitters alone.
TEST_F(PyroPixelTest, ChildEmittersTwoDeepDrawWhatTheSameEmittersDrawSideBySide) {
    KX_REQUIRE_OPENGL(world.GetDevice());
    const float red[3] = {1, 0, 0}, green[3] = {0, 1, 0}, blue[3] = {0, 0, 1};
    auto top = OneSquare("top", -90.0f, red);
    auto child = OneSquare("child", 0.0f, green);
    child->layers[0]->children.push_back(OneSquare("grandchild", 90.0f, blue));
    top->layers[0]->children.push_back(std::move(child));
    world.Write("data/scenes/common/particles/nested.pyro", FileOf(std::move(top)));
    world.Write("data/scenes/common/particles/top.pyro", FileOf(OneSquare("top", -90.0f, red)));
    world.Write("data/scenes/common/particles/child.pyro", FileOf(OneSquare("child", 0.0f, green)));
    world.Write("data/scenes/common/particles/grandchild.pyro", FileOf(OneSquare("grandchild", 90.0f, blue)));
    auto layer = [](const std::string& name, const std::string& file) {
        return "<" + name + " position=\"24 24\" size=\"8 8\" effect=\"pyro\" effect_file=\"" + file + "\"/>";
    };
    auto frames = [&](const std::string& layers) {
        player = world.MakeScene("<scene><layers>" + layers + "</layers><animations/><maps/></scene>");
        player->Start();
        std::vector<TestSupport::Picture> pictures;
        for (int frame = 0; frame < 3; ++frame) {
            Frame(0.1f);
            world.Draw();
            pictures.push_back(TestSupport::ReadBack(*world.GetDevice()));
        }
        player.reset();
        return pictures;
    };
    const auto nested = frames(layer("fx", "nested.pyro"));
    const auto sideBySide =
        frames(layer("fx", "top.pyro") + layer("fx2", "child.pyro") + layer("fx3", "grandchild.pyro"));
    for (size_t i = 0; i < nested.size(); ++i)
        EXPECT_TRUE(TestSupport::MatchesPicture(sideBySide[i], nested[i], 8, 0, "frame" + std::to_string(i + 1)));
    // In the last frame the squares have flown 14 units from (24, 24) since
    // their birth in the first step (GUI y up, the kit's down).
    EXPECT_TRUE(TestSupport::MatchesPixel(nested.back(), 24, 24 + 14, {255, 0, 0}, 8));
    EXPECT_TRUE(TestSupport::MatchesPixel(nested.back(), 24 + 14, 24, {0, 255, 0}, 8));
    EXPECT_TRUE(TestSupport::MatchesPixel(nested.back(), 24, 24 - 14, {0, 0, 255}, 8));
}

}  // namespace
}  // namespace SceneTests
