#pragma once
// Scenes for the sub-animation kinds' tests: a scene file made of the layers
// and animations a test gives, instructions played on a layer with a chosen
// offset and delay, and layer updates on 0.1 s frames of the stepped clock.

#include "tools/testsupport/scene/SceneTestWorld.h"

#include "engine/core/math/Random.h"
#include "engine/graphics/AnimationControl.h"
#include "engine/graphics/Model.h"
#include "engine/graphics/Skeleton.h"
#include "engine/gui/GUIWindow.h"
#include "gametools/Sprite2D.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/animation/SceneAnimation.h"
#include "scenetools/animation/SceneAnimationContainer.h"
#include "scenetools/animation/SceneAnimationDescription.h"
#include "scenetools/animation/SceneAnimationState.h"
#include "scenetools/animation/SceneSubAnimation.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/layers/SceneLayerContainer.h"
#include "scenetools/managers/SceneVariableManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace SceneTests {

class SceneKindsTest : public ::testing::Test {
protected:
    // A scene of these layers and animations, built afresh.
    void Build(const std::string& layers, const std::string& animations = "") {
        scene = world.MakeScene("<test><layers>" + layers + "</layers><animations>" + animations +
                                "</animations><maps/></test>");
    }

    SceneTools::SceneLayer& Layer(const std::string& path = "pic") const {
        SceneTools::SceneLayer* layer = scene->GetLayerContainer()->FindLayer("", path);
        if (layer == nullptr) throw std::runtime_error("no layer " + path);
        return *layer;
    }
    GameTools::Sprite2D& Sprite(const std::string& path = "pic") const { return *Layer(path).GetSprite(); }
    Kestrix::GUIWindow& Window(const std::string& path = "pic") const { return *Sprite(path).GetControl(); }

    template <typename Kind = SceneTools::SceneSubAnimation>
    Kind& KindOf(int32_t type, const std::string& path = "pic") const {
        auto* kind = dynamic_cast<Kind*>(Layer(path).GetAnimation()->GetSubAnimation(type));
        if (kind == nullptr) throw std::runtime_error("no kind " + std::to_string(type) + " on " + path);
        return *kind;
    }

    // Plays an animation of the scene on a layer at the layer's time.
    void Play(const std::string& animation, const std::string& path = "pic", float offset = 0.0f,
              float delay = 0.0f) const {
        const SceneTools::SceneAnimationDescription* description =
            scene->GetAnimationContainer()->FindAnimation(animation);
        ASSERT_NE(description, nullptr) << animation;
        SceneTools::SceneLayer& layer = Layer(path);
        layer.GetAnimation()->Change(*description, layer.GetLayerTime(), offset, delay);
    }

    // One frame of 0.1 s: the clock, then every layer's update.
    void Frame() {
        world.BeginFrame(0.1f);
        for (const auto& layer : scene->GetLayerContainer()->GetLayers()) layer->UpdateAnimation();
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) Frame();
    }

    // Model "arm": one bone moving 10 units to the right over two frames.
    void AddArmModel() {
        auto* arm = new Kestrix::Model();
        arm->flags = Kestrix::Model::Skinned;
        arm->animationControl = std::make_unique<Kestrix::AnimationControl>(2);
        arm->skeleton = std::make_unique<Kestrix::Skeleton>(1);
        arm->boneKeyframes = {0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 10, 0, 0, 0, 0, 0, 1, 1, 1, 1};
        world.keeper->AddModel("arm", arm);
    }

    // The next value of the engine's shared generator, computed apart.
    static float NextRandomUnit(uint32_t& seed) {
        seed = seed * 1664525u + 1013904223u;
        return float((seed >> 16) & 0x7FFF) / 32767.0f;
    }

    // The layer's saved animation state, applied to the same layer of a
    // fresh scene of the same file.
    void RestoreIntoFreshScene(const std::string& path = "pic") {
        std::unique_ptr<SceneTools::SceneAnimationState> state(Layer(path).GetAnimation()->CreateState());
        Layer(path).GetAnimation()->SaveState(*state);
        scene.reset();
        scene = world.OpenScene(SceneTestWorld::DefaultScene);
        Layer(path).GetAnimation()->LoadState(*state);
    }

    SceneTestWorld world;
    std::unique_ptr<SceneTools::ScenePlayer> scene;
};

}  // namespace SceneTests
