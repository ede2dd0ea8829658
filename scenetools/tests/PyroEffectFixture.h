#pragma once
// Particle effects written by the test and played on a layer of a scene
// world: the effect's bytes, a small picture and the fixture.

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
namespace PyroEffects {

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

inline std::string EffectBytes(const EffectSpec& spec) {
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
inline std::vector<uint8_t> RedOverGreen(uint32_t side) {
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

inline size_t DummyTextures(const Kestrix::ShaderManager& shaders) {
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

}  // namespace PyroEffects
}  // namespace SceneTests
