// The generated models and particle files through the engine's readers, by
// the names the game asks for them: the item's large view with its four
// sequences, the inventory bar's curves (a page to either side, and up to
// the bar's rest), the map's unrolling scroll, and the sparks of a flying
// item in both file versions.

#include "engine/core/math/BoundingBox.h"
#include "engine/graphics/AnimationControl.h"
#include "engine/graphics/Model.h"
#include "engine/graphics/ParticleSystem.h"
#include "engine/graphics/ParticleSystemManager.h"
#include "gametools/DataKeeper.h"
#include "tools/testsupport/ScopedGlobal.h"
#include "tools/tests/SampleSceneWorld.h"

#include <gtest/gtest.h>

#include <string>

using namespace Kestrix;
using SampleSceneTests::SampleSceneWorld;

namespace {

class SampleModels : public ::testing::Test {
protected:
    SampleModels() {
        for (const char* list : {"data\\inventory\\resources.xml", "data\\ingame_ui\\resources.xml",
                                 "data\\map\\resources.xml"})
            world.keeper->LoadResources(list, true);
    }

    // A model the keeper read from its file, not its default stand-in.
    Model& Loaded(const std::string& name) {
        Model* model = world.keeper->GetModel(name);
        EXPECT_NE(model, world.keeper->GetDefaultModel()) << name << "\n" << world.Complaints();
        return *model;
    }
    static float CentreX(const Model& model, size_t frame) { return model.frameBoxes.at(frame).centre.x; }
    static float CentreY(const Model& model, size_t frame) { return model.frameBoxes.at(frame).centre.y; }
    static float Width(const Model& model, size_t frame) { return 2.0f * model.frameBoxes.at(frame).halfSize.x; }

    SampleSceneWorld world{ModelTests::Device::Recording};
    ParticleSystemManager particles;
    TestSupport::ScopedGlobal<ParticleSystemManager> particlesGlobal{&particles};
};

}  // namespace

TEST_F(SampleModels, TheItemViewRestsAtEachSequenceStartAndGrowsAsItOpens) {
    Model& item = Loaded("inventory/models/default_animation");
    ASSERT_NE(item.animationControl, nullptr);
    ASSERT_TRUE(item.flags & Model::MorphAnimated);
    ASSERT_EQ(item.animationControl->frameCount, 31u);
    ASSERT_EQ(item.frameBoxes.size(), 31u);
    EXPECT_EQ(item.morphFrames.size(), 31u * 4u * Model::MorphFloats);
    const float rest = Width(item, 0);
    EXPECT_GT(rest, 64.0f);
    for (size_t frame : {10u, 20u}) {
        EXPECT_FLOAT_EQ(Width(item, frame), rest) << frame;
        EXPECT_NEAR(CentreX(item, frame), 0.0f, 1e-3f) << frame;
    }
    // The refusal shakes sideways; the opening ends half as large again.
    EXPECT_GT(CentreX(item, 11), 1.0f);
    EXPECT_FLOAT_EQ(Width(item, 30), rest * 1.5f);
}

TEST_F(SampleModels, TheBarsCurvesMoveAPageEachWayAndRiseToRest) {
    struct Case {
        const char* name;
        float firstX, lastX, firstY, lastY;
    };
    const Case cases[] = {
        {"gameplay/ui/inventory/scroll_left", 0.0f, -511.0f, 0.0f, 0.0f},
        {"gameplay/ui/inventory/scroll_right", 0.0f, 511.0f, 0.0f, 0.0f},
        {"gameplay/ui/inventory/slide", 0.0f, 0.0f, -64.0f, 0.0f},
    };
    for (const Case& c : cases) {
        Model& curve = Loaded(c.name);
        ASSERT_TRUE(curve.flags & Model::MorphAnimated) << c.name;
        // Only a visible model's box follows its frames.
        EXPECT_TRUE(curve.flags & Model::Visible) << c.name;
        const size_t last = curve.frameBoxes.size() - 1;
        ASSERT_GT(last, 1u) << c.name;
        EXPECT_NEAR(CentreX(curve, 0), c.firstX, 1e-3f) << c.name;
        EXPECT_NEAR(CentreX(curve, last), c.lastX, 1e-3f) << c.name;
        EXPECT_NEAR(CentreY(curve, 0), c.firstY, 1e-3f) << c.name;
        EXPECT_NEAR(CentreY(curve, last), c.lastY, 1e-3f) << c.name;
        // Never back: each frame is at least as far along as the one before.
        for (size_t f = 1; f <= last; ++f) {
            const float step = (CentreX(curve, f) - CentreX(curve, f - 1)) * (c.lastX - c.firstX) +
                               (CentreY(curve, f) - CentreY(curve, f - 1)) * (c.lastY - c.firstY);
            EXPECT_GE(step, 0.0f) << c.name << " frame " << f;
        }
    }
    // The bar, fully raised, sets the position to the frame count, one past
    // the last frame, on a curve that does not loop.
    Model& slide = Loaded("gameplay/ui/inventory/slide");
    slide.animationControl->loop = false;
    slide.animationControl->position = float(slide.animationControl->frameCount);
    Model::Update(&slide, false);
    EXPECT_NEAR(slide.boundingBox.centre.y, 0.0f, 1e-3f);
}

TEST_F(SampleModels, TheMapScrollUnrollsToItsWholePictureInItsOwnMaterial) {
    Model& scroll = Loaded("map/scroll");
    ASSERT_EQ(scroll.frameBoxes.size(), 24u);
    // Rolled up for the first frames, then as wide as the titles the map
    // shows each frame for.
    for (size_t f = 1; f < 24; ++f) EXPECT_GE(Width(scroll, f), Width(scroll, f - 1)) << f;
    EXPECT_FLOAT_EQ(Width(scroll, 0), 48.0f);
    EXPECT_GT(Width(scroll, 12), Width(scroll, 11));
    EXPECT_FLOAT_EQ(Width(scroll, 23), 512.0f);
    EXPECT_NE(scroll.shader, nullptr);
    EXPECT_NE(world.keeper->GetShader("map/scroll"), world.keeper->GetDefaultShader());
}

TEST_F(SampleModels, BothSparkFilesReadInTheirVersions) {
    struct Case {
        const char* name;
        float speedSpread;
    };
    // Version 203 has no speed spread; 204 gives its own.
    const Case cases[] = {{"gameplay/ui/inventory/item_fly", 0.0f}, {"gameplay/ui/ho/particles_item_fly", 0.15f}};
    for (const Case& c : cases) {
        ParticleSystem* sparks = world.keeper->GetParticleSystem(c.name);
        ASSERT_NE(sparks, world.keeper->GetDefaultParticleSystem()) << c.name << "\n" << world.Complaints();
        EXPECT_EQ(sparks->GetParticleCount(), 64u) << c.name;
        EXPECT_FLOAT_EQ(sparks->emissionKeys[0], 40.0f) << c.name;
        EXPECT_FLOAT_EQ(sparks->speedSpreadKeys[5], c.speedSpread) << c.name;
        // Fading out over each spark's life.
        EXPECT_FLOAT_EQ(sparks->colorKeys[5].a, 0.0f) << c.name;
    }
    EXPECT_EQ(world.Complaints(), "");
}
