// The particle kit's emitters on a clock the test steps: emission by rate,
// birth values, motion over life, death, the particle limit, and the quads
// drawn through the device.

#include "PyroKitFixtures.h"

#include "scenetools/pyro/CPyroParticleEmitter.h"
#include "tools/pyrowriter/PyroPresetEffects.h"
#include "tools/testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>

namespace PyroKitTests {
namespace {

constexpr float kStep = 0.02f;

// One emitter "e" whose one layer the test shapes through `setup`.
class EmitterWorld {
public:
    template <class Setup>
    explicit EmitterWorld(Setup setup, std::vector<std::vector<uint8_t>> pictures = {})
    {
        CPyroFile source(nullptr);
        auto layer = std::make_unique<CPyroParticleLayerPrototype>();
        if (!pictures.empty()) {
            source.shapes.push_back(PictureShape("dot", 1, std::move(pictures)));
            source.shapes[0]->frames[0].scale[0] = source.shapes[0]->frames[0].scale[1] = 1.0f;
            layer->hasShape = true;
            layer->shapeId = 1;
        }
        setup(*layer);
        auto emitter = std::make_unique<CPyroParticleEmitterPrototype>();
        emitter->name = "e";
        emitter->layers.push_back(std::move(layer));
        source.emitters.push_back(std::move(emitter));

        library.Init(&device);
        CPyroMemoryFileIO io(Write(source, 0x28000));
        file.reset(library.LoadPyroFile(&io));
        file->CreateTextures();
        emitter_.reset(file->CreateEmitter("e"));
    }
    ~EmitterWorld()
    {
        emitter_.reset();
        file.reset();
    }

    // Advances and emits at (x, y) until `until` seconds, as the layer effect does.
    void Run(float until, float x = 0.0f, float y = 0.0f, bool emit = true)
    {
        while (time + kStep / 2 < until) {
            emitter_->Advance(time, kStep);
            emitter_->Emit(time, kStep, x, y, 0.0f, emit);
            time += kStep;
        }
    }
    CPyroParticleEmitter& Emitter() { return *emitter_; }
    const std::vector<CPyroParticle>& Particles() { return emitter_->GetParticles(0); }

    RecordingDevice device;
    CPyroParticleLibrary library{CPyroParticleLibrary::kVersion, 0};
    std::unique_ptr<CPyroFile> file;
    float time = 0.0f;

private:
    std::unique_ptr<CPyroParticleEmitter> emitter_;
};

TEST(PyroEmitter, EmitsByRateAndParticlesDieAtTheEndOfTheirLife)
{
    EmitterWorld world([](CPyroParticleLayerPrototype& layer) {
        SetBurst(layer.birthCurves[BirthRate], 10.0f, 0.5f);
        layer.birthCurves[BirthLife].SetConstant(1.0f);
    });
    EXPECT_EQ(nullptr, world.file->CreateEmitter("none"));
    EXPECT_FALSE(world.Emitter().HasInfiniteLife());
    // Table of (time, live particles): ten a second for half a second (born
    // at about 0.1, 0.2 ... 0.5 s), each living one second.
    const std::pair<float, uint32_t> table[] = {{0.15f, 1}, {0.55f, 5}, {1.0f, 5}, {1.25f, 3}, {1.6f, 0}};
    for (const auto& row : table) {
        world.Run(row.first);
        EXPECT_EQ(row.second, world.Emitter().GetNumParticles()) << row.first;
    }
    EXPECT_FALSE(world.Emitter().HasParticles());
}

TEST(PyroEmitter, BirthValuesAndMotionFollowTheCurves)
{
    EmitterWorld world([](CPyroParticleLayerPrototype& layer) {
        // One particle, in the first step.
        SetBurst(layer.birthCurves[BirthRate], 60.0f, 0.01f);
        layer.birthCurves[BirthLife].SetConstant(10.0f);
        layer.birthCurves[BirthSpeed].SetConstant(100.0f);
        layer.birthCurves[BirthDirection].SetConstant(90.0f);  // down
        layer.birthCurves[BirthSpin].SetConstant(45.0f);
        layer.birthCurves[BirthSize].SetConstant(8.0f);
        // The speed falls linearly to nothing over the ten seconds of life.
        layer.lifeCurves[LifeSpeed].AddKey(0.0f, 1.0f);
        layer.lifeCurves[LifeSpeed].AddKey(1.0f, 0.0f);
    });
    world.Run(1.0f + kStep, 30.0f, 40.0f);
    ASSERT_EQ(1u, world.Emitter().GetNumParticles());
    const CPyroParticle& p = world.Particles()[0];
    EXPECT_NEAR(1.0f, p.age, 1e-4f);
    EXPECT_NEAR(30.0f, p.x, 1e-3f);
    // 100 units a second slowing by a tenth a second: 95 units in the
    // first second (within a step's error).
    EXPECT_NEAR(40.0f + 95.0f, p.y, 0.2f);
    EXPECT_NEAR(45.0f, p.angle, 0.01f);
    EXPECT_EQ(8.0f, p.size);
}

TEST(PyroEmitter, GravityAndSpreadWithAFixedSeedRepeat)
{
    const auto setup = [](CPyroParticleLayerPrototype& layer) {
        layer.birthCurves[BirthRate].SetConstant(50.0f);
        layer.birthCurves[BirthLife].SetConstant(5.0f);
        layer.birthCurves[BirthLifeVariation].SetConstant(0.5f);
        layer.birthCurves[BirthSpeed].SetConstant(60.0f);
        layer.birthCurves[BirthSpread].SetConstant(90.0f);
        layer.birthCurves[BirthGravity].SetConstant(100.0f);
    };
    EmitterWorld first(setup);
    EmitterWorld second(setup);
    first.Run(1.0f);
    second.Run(1.0f);
    const uint32_t count = first.Emitter().GetNumParticles();
    ASSERT_GE(count, 49u);
    ASSERT_EQ(count, second.Emitter().GetNumParticles());
    for (size_t i = 0; i < count; ++i) {
        const CPyroParticle& a = first.Particles()[i];
        const CPyroParticle& b = second.Particles()[i];
        EXPECT_EQ(a.x, b.x);
        EXPECT_EQ(a.life, b.life);
        // Within +-45 degrees of +x, lives within 2.5..7.5 s.
        EXPECT_GE(a.velocityX, 60.0f * std::cos(3.14159f / 4) - 1e-3f);
        EXPECT_GE(a.life, 2.5f);
        EXPECT_LE(a.life, 7.5f);
        // Gravity has gathered 100 units a second for each second of age.
        EXPECT_NEAR(100.0f * a.age, a.fallSpeed, 1e-3f);
    }
    // Another seed gives other particles.
    EmitterWorld third(setup);
    third.Emitter().SetRandomSeed(77);
    third.Run(1.0f);
    EXPECT_NE(first.Particles()[3].life, third.Particles()[3].life);
}

TEST(PyroEmitter, ImmortalLayersResetAndTheParticleLimit)
{
    EmitterWorld world([](CPyroParticleLayerPrototype& layer) {
        layer.options = CPyroParticleLayerPrototype::kImmortalParticles;
        layer.birthCurves[BirthRate].SetConstant(1e9f);
        layer.birthCurves[BirthLife].SetConstant(0.1f);
    });
    EXPECT_TRUE(world.Emitter().HasInfiniteLife());
    world.Run(0.5f);
    EXPECT_EQ(CPyroParticleEmitter::kMaxParticlesPerLayer, world.Emitter().GetNumParticles());
    world.Emitter().Reset();
    EXPECT_EQ(0u, world.Emitter().GetNumParticles());
    world.Run(world.time + 0.1f, 0.0f, 0.0f, false);
    EXPECT_EQ(0u, world.Emitter().GetNumParticles());

    // A rate no arithmetic survives emits nothing.
    EmitterWorld broken([](CPyroParticleLayerPrototype& layer) {
        layer.birthCurves[BirthRate].SetConstant(std::nanf(""));
        layer.birthCurves[BirthLife].SetConstant(std::nanf(""));
    });
    broken.Run(0.2f);
    EXPECT_EQ(0u, broken.Emitter().GetNumParticles());
}

TEST(PyroEmitter, RendersQuadsWithBlendTextureColourAndPaddedCoordinates)
{
    EmitterWorld world(
        [](CPyroParticleLayerPrototype& layer) {
            layer.blendSource = 4;
            layer.blendDestination = 1;
            layer.birthCurves[BirthRate].SetConstant(60.0f);  // 1.2 a step
            layer.birthCurves[BirthLife].SetConstant(2.0f);
            layer.birthCurves[BirthSize].SetConstant(10.0f);
            layer.lifeCurves[LifeAlpha].SetConstant(0.5f);
            layer.lifeCurves[LifeRed].SetConstant(1.0f);
            layer.lifeCurves[LifeGreen].SetConstant(0.0f);
            layer.lifeCurves[LifeBlue].SetConstant(0.2f);
        },
        {GradientPicture(100, 30), GradientPicture(4, 4)});
    world.Run(kStep, 50.0f, 60.0f);
    ASSERT_EQ(1u, world.Emitter().GetNumParticles());
    world.Emitter().Render();
    EXPECT_EQ(sizeof(CPyroVertex), world.device.strideSeen);
    EXPECT_EQ(kPyroVertexFormat, world.device.formatSeen);
    ASSERT_EQ(1u, world.device.draws.size());
    const RecordingDevice::Draw& draw = world.device.draws[0];
    EXPECT_EQ(4, draw.source);
    EXPECT_EQ(1, draw.destination);
    EXPECT_EQ(world.file->FindShape(1)->frames[0].texture, draw.texture);
    // Round the quad from its top-left; the picture fills 100/128 by 30/32
    // of its padded texture.
    const float expected[4][4] = {{45, 55, 0, 0}, {55, 55, 100.0f / 128, 0}, {55, 65, 100.0f / 128, 30.0f / 32},
                                  {45, 65, 0, 30.0f / 32}};
    ASSERT_EQ(4u, draw.vertices.size());
    for (int i = 0; i < 4; ++i) {
        const CPyroVertex& v = draw.vertices[i];
        EXPECT_NEAR(expected[i][0], v.x, 1e-4f) << i;
        EXPECT_NEAR(expected[i][1], v.y, 1e-4f) << i;
        EXPECT_FLOAT_EQ(expected[i][2], v.u) << i;
        EXPECT_FLOAT_EQ(expected[i][3], v.v) << i;
        EXPECT_EQ(0x80FF0033u, v.colour) << i;
    }

    // In the second half of its life the particle shows the second frame.
    world.device.draws.clear();
    world.Emitter().Reset();
    world.Run(world.time + kStep, 50.0f, 60.0f);
    world.Run(world.time + 1.1f, 0.0f, 0.0f, false);
    world.Emitter().Render();
    ASSERT_EQ(1u, world.device.draws.size());
    EXPECT_EQ(world.file->FindShape(1)->frames[1].texture, world.device.draws[0].texture);
}

TEST(PyroEmitter, VertexBufferGrowsWithTheParticlesAndOutlivesItsFile)
{
    EmitterWorld world([](CPyroParticleLayerPrototype& layer) {
        layer.birthCurves[BirthRate].SetConstant(5010.0f);  // 100.2 a step
        layer.birthCurves[BirthLife].SetConstant(10.0f);
    });
    world.Run(kStep);
    world.Emitter().Render();
    world.Run(0.5f);
    world.Emitter().Render();
    // Untextured: the layer has no shape.
    EXPECT_EQ(nullptr, world.device.draws.back().texture);
    EXPECT_EQ(world.Emitter().GetNumParticles() * 4, world.device.draws.back().vertices.size());
    ASSERT_EQ(2u, world.device.bufferSizes.size());
    EXPECT_EQ(100u * 4, world.device.bufferSizes[0]);
    EXPECT_GE(world.device.bufferSizes[1], world.Emitter().GetNumParticles() * 4);
    // The layer effect deletes the file before the emitter.
    world.file->DestroyTextures();
    world.file.reset();
}

// An emitter "name" whose one layer emits `rate` particles a second along
// `direction` for ever; `immortal` keeps them.
std::unique_ptr<CPyroParticleEmitterPrototype> Thrower(const std::string& name, float rate, float direction,
                                                       bool immortal = false)
{
    auto layer = std::make_unique<CPyroParticleLayerPrototype>();
    layer->name = name;
    layer->birthCurves[BirthRate].SetConstant(rate);
    layer->birthCurves[BirthLife].SetConstant(0.5f);
    layer->birthCurves[BirthSpeed].SetConstant(40.0f);
    layer->birthCurves[BirthSpeedVariation].SetConstant(0.5f);
    layer->birthCurves[BirthDirection].SetConstant(direction);
    layer->birthCurves[BirthSpread].SetConstant(30.0f);
    if (immortal) layer->options = CPyroParticleLayerPrototype::kImmortalParticles;
    auto emitter = std::make_unique<CPyroParticleEmitterPrototype>();
    emitter->name = name;
    emitter->layers.push_back(std::move(layer));
    return emitter;
}

// Runs the emitters on the same clock and point.
void RunSideBySide(const std::vector<CPyroParticleEmitter*>& emitters, int steps, bool emit = true)
{
    for (int i = 0; i < steps; ++i) {
        const float t = kStep * static_cast<float>(i);
        for (CPyroParticleEmitter* emitter : emitters) {
            emitter->Advance(t, kStep);
            emitter->Emit(t, kStep, 30.0f, 20.0f, 0.0f, emit);
        }
    }
}

std::vector<RecordingDevice::Draw> DrawsOf(RecordingDevice& device, CPyroParticleEmitter& emitter)
{
    device.draws.clear();
    emitter.Render();
    return device.draws;
}

// A child emitter is carried by the emitter that holds its layer: it emits
// at the same point and time and is drawn after that layer, before the
// next. Nested two deep, it draws what the same emitters draw run side by
// side without nesting.
TEST(PyroEmitter, ChildEmittersRunWithTheirParentAndDrawAfterTheirLayer)
{
    RecordingDevice device;
    CPyroParticleLibrary library(CPyroParticleLibrary::kVersion, 0);
    library.Init(&device);
    auto load = [&](std::vector<std::unique_ptr<CPyroParticleEmitterPrototype>> emitters) {
        CPyroFile source(nullptr);
        source.emitters = std::move(emitters);
        CPyroMemoryFileIO io(Write(source, CPyroFile::kNewestVersion));
        return std::unique_ptr<CPyroFile>(library.LoadPyroFile(&io));
    };
    // "top" of layers "top" and "last" (which shares its generator), and
    // "child" and "grandchild"; nested, layer "top" holds "child", which
    // holds "grandchild".
    auto topOfLayers = [] {
        auto top = Thrower("top", 50.0f, -90.0f);
        top->layers.push_back(std::move(Thrower("last", 10.0f, 180.0f)->layers[0]));
        return top;
    };
    std::vector<std::unique_ptr<CPyroParticleEmitterPrototype>> flatEmitters;
    flatEmitters.push_back(topOfLayers());
    flatEmitters.push_back(Thrower("child", 30.0f, 0.0f));
    flatEmitters.push_back(Thrower("grandchild", 20.0f, 90.0f));
    const auto flatFile = load(std::move(flatEmitters));
    std::vector<std::unique_ptr<CPyroParticleEmitterPrototype>> nestedEmitters;
    nestedEmitters.push_back(topOfLayers());
    auto child = Thrower("child", 30.0f, 0.0f);
    child->layers[0]->children.push_back(Thrower("grandchild", 20.0f, 90.0f));
    nestedEmitters[0]->layers[0]->children.push_back(std::move(child));
    const auto nestedFile = load(std::move(nestedEmitters));

    std::unique_ptr<CPyroParticleEmitter> nested(nestedFile->CreateEmitter("top"));
    std::unique_ptr<CPyroParticleEmitter> flat[3] = {std::unique_ptr<CPyroParticleEmitter>(flatFile->CreateEmitter("top")),
                                                     std::unique_ptr<CPyroParticleEmitter>(flatFile->CreateEmitter("child")),
                                                     std::unique_ptr<CPyroParticleEmitter>(flatFile->CreateEmitter("grandchild"))};
    nested->SetRandomSeed(9);
    for (auto& emitter : flat) emitter->SetRandomSeed(9);
    RunSideBySide({nested.get()}, 30);
    RunSideBySide({flat[0].get(), flat[1].get(), flat[2].get()}, 30);

    EXPECT_EQ(flat[0]->GetNumParticles() + flat[1]->GetNumParticles() + flat[2]->GetNumParticles(),
              nested->GetNumParticles());
    const auto top = DrawsOf(device, *flat[0]);
    const auto children = DrawsOf(device, *flat[1]);
    const auto grandchildren = DrawsOf(device, *flat[2]);
    ASSERT_EQ(2u, top.size());
    ASSERT_EQ(1u, children.size());
    ASSERT_EQ(1u, grandchildren.size());
    const RecordingDevice::Draw expected[] = {top[0], children[0], grandchildren[0], top[1]};
    const auto drawn = DrawsOf(device, *nested);
    ASSERT_EQ(4u, drawn.size());
    for (size_t i = 0; i < 4; ++i) {
        ASSERT_EQ(expected[i].vertices.size(), drawn[i].vertices.size()) << i;
        EXPECT_GE(drawn[i].vertices.size(), 4u) << i;
        for (size_t v = 0; v < drawn[i].vertices.size(); ++v) {
            EXPECT_EQ(expected[i].vertices[v].x, drawn[i].vertices[v].x) << i << " " << v;
            EXPECT_EQ(expected[i].vertices[v].y, drawn[i].vertices[v].y) << i << " " << v;
        }
    }

    // The switch and the reset reach the children: switched off, every
    // particle has died after the half second of its life.
    RunSideBySide({nested.get()}, 30, false);
    EXPECT_EQ(0u, nested->GetNumParticles());
    RunSideBySide({nested.get()}, 5);
    EXPECT_GT(nested->GetNumParticles(), 0u);
    nested->Reset();
    EXPECT_EQ(0u, nested->GetNumParticles());

    // So does immortality.
    EXPECT_FALSE(nested->HasInfiniteLife());
    std::vector<std::unique_ptr<CPyroParticleEmitterPrototype>> immortalEmitters;
    immortalEmitters.push_back(Thrower("mortal", 1.0f, 0.0f));
    immortalEmitters[0]->layers[0]->children.push_back(Thrower("immortal", 1.0f, 0.0f, true));
    const auto immortalFile = load(std::move(immortalEmitters));
    EXPECT_TRUE(std::unique_ptr<CPyroParticleEmitter>(immortalFile->CreateEmitter("mortal"))->HasInfiniteLife());
}

size_t LayersOf(const CPyroParticleEmitterPrototype& emitter)
{
    size_t count = emitter.layers.size();
    for (const auto& layer : emitter.layers)
        for (const auto& child : layer->children) count += LayersOf(*child);
    return count;
}

// The writer's effects, as kx_pyrowrite writes them (with the pictures it
// puts beside them), in the oldest and newest versions: each loads by its
// path, emits and draws its own pictures, child emitters' included.
TEST(PyroEmitter, PresetEffectsLoadEmitAndDraw)
{
    EXPECT_EQ(nullptr, PyroTools::MakePresetEffect("fireworks"));
    EXPECT_EQ(3u, LayersOf(*PyroTools::MakePresetEffect("campfire")->emitters.at(0)));
    for (const std::string& name : PyroTools::PresetEffectNames()) {
        for (int32_t version : {CPyroFile::kOldestVersion, CPyroFile::kNewestVersion}) {
            SCOPED_TRACE(name + " " + std::to_string(version));
            RecordingDevice device;
            CPyroParticleLibrary library(CPyroParticleLibrary::kVersion, 0);
            library.Init(&device);
            TestSupport::TempDir dir;
            const auto effect = PyroTools::MakePresetEffect(name);
            dir.Write("fx/" + name + ".pyro", Write(*effect, version));
            if (version == CPyroFile::kNewestVersion)
                for (const auto& picture : PyroTools::OutsidePictures(*effect))
                    dir.Write("fx/" + picture.first, std::string(picture.second.begin(), picture.second.end()));
            std::unique_ptr<CPyroFile> file(library.LoadPyroFileFromPath(dir.Path() + "/fx/" + name + ".pyro"));
            file->CreateTextures();
            EXPECT_EQ(file->shapes.size(), size_t(device.textures));
            std::unique_ptr<CPyroParticleEmitter> emitter(file->CreateEmitter(name));
            ASSERT_NE(nullptr, emitter);
            for (float t = 0.0f; t < 1.0f; t += kStep) {
                emitter->Advance(t, kStep);
                emitter->Emit(t, kStep, 100.0f, 100.0f, 0.0f, true);
            }
            EXPECT_GE(emitter->GetNumParticles(), 5u);
            emitter->Render();
            ASSERT_EQ(LayersOf(*file->GetFileEmitter(0)), device.draws.size());
            for (const RecordingDevice::Draw& draw : device.draws) EXPECT_NE(nullptr, draw.texture);
            file->DestroyTextures();
        }
    }
}

}  // namespace
}  // namespace PyroKitTests
