// The particle effect on a layer: loading and unloading with the layer,
// pre-roll and the started variable, the manual loop, refused files and
// the carrier's movement.

#include "PyroEffectFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace SceneTests {
namespace {

using namespace PyroEffects;

// Hiding the layer must take away the emitter, the effect's time and the dummy texture by the next
// frame, and showing it must bring them back. The texture count is checked at both 0 and 1, so a
// texture left behind by an unload would show.
TEST_F(PyroEffectTest, LoadsWhileTheLayerShowsAndUnloadsWhenHiddenDisabledOrTransparent) {
    EffectSpec spec;
    spec.picture = RedOverGreen(4);
    Open(spec, "");
    Frame();
    ASSERT_TRUE(effect->IsLoaded());
    ASSERT_TRUE(effect->HasEmitter());
    EXPECT_GT(effect->GetParticleCount(), 0u);
    EXPECT_EQ(DummyTextures(*world.shaders), 1u);

    // A row turns one condition against the layer and leaves the other two as they were, so h.what
    // names the condition that failed.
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

        // All three are put back, though the row changed just one, so that the next row starts
        // from a layer that shows.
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
    // The update is called by hand to pass true for paused. The 0.1 s step given to this frame
    // would otherwise show up in the effect's time.
    world.BeginFrame(0.1f);
    effect->Update(true);
    EXPECT_EQ(effect->GetEffectTime(), time);
}

// Without hot_start the first load ignores start_time: one frame of 0.05 s leaves the time at
// 0.05, not 1.05. The started variable is still empty after Open and is set once that frame has
// run.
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
    // The effect needs an update while hidden to unload. If it stayed loaded, the frame below
    // would carry on from the old time and there would be no second load to pre-roll.
    Frame(0.05f);
    Window().visible = true;
    Window().UpdateVisibility();
    Frame(0.05f);
    // Five steps of 0.2 s make 1.0, and the frame adds 0.05. The tolerance leaves room for the
    // rounding of the summed steps.
    EXPECT_NEAR(effect->GetEffectTime(), 1.0f + 0.05f, 1e-4f);
}

TEST_F(PyroEffectTest, HotStartPreRollsOnTheFirstLoad) {
    Open(EffectSpec(), "hot_start=\"1\" start_time=\"0.5\"");
    // With hot_start the variable is set before the first frame, where the test above still finds
    // it empty.
    EXPECT_EQ(Started(), "1");
    Frame(0.02f);
    // 0.5 is reached after three 0.2 s steps.
    EXPECT_NEAR(effect->GetEffectTime(), 0.6f + 0.02f, 1e-4f);
    EXPECT_GT(effect->GetParticleCount(), 0u);
}

TEST_F(PyroEffectTest, ManualLoopRestartsOnlyOnceEveryEmittedParticleHasDied) {
    EffectSpec spec;
    // 500 a second for 0.01 s is a burst of about five particles, all born in the first frame.
    // Their life of 0.25 s ends between the second and third frames, so the restart can fall only
    // on the third.
    spec.rate = 500.0f;
    spec.burstUntil = 0.01f;
    spec.life = 0.25f;
    Open(spec, "manual_loop=\"1\"");
    Frame(0.1f);
    // The peak tells an effect whose particles have died from one that has not emitted yet; the
    // live count is 0 in both.
    EXPECT_GT(effect->GetPeakParticleCount(), 0u);
    EXPECT_NEAR(effect->GetEffectTime(), 0.1f, 1e-5f);
    Frame(0.1f);
    EXPECT_NEAR(effect->GetEffectTime(), 0.2f, 1e-5f);
    // The burst has died by 0.3 s: the effect starts again from 0.
    Frame(0.1f);
    // The frame that restarts leaves the time at exactly 0 and clears the peak, so the new round
    // has to emit before it can end. The frame after it emits again.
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
        // The burst is dead by the second of the four frames, so a restart would have time to
        // happen and would leave the time short of 0.4.
        spec.life = 0.05f;
        spec.immortal = c.immortal;
        Open(spec, c.attributes);
        for (int i = 0; i < 4; ++i) Frame(0.1f);
        EXPECT_NEAR(effect->GetEffectTime(), 0.4f, 1e-4f) << c.attributes;
        // The mortal burst dies and is not replaced, as nothing loops it. The immortal particles
        // outlast their 0.05 s of life, so the manual loop never finds the effect empty.
        EXPECT_EQ(effect->GetParticleCount() > 0, c.immortal) << c.attributes;
    }
}

// A damaged effect file, or one whose shape's picture beside it is missing,
// costs the layer its effect, once logged with the file's name.
TEST_F(PyroEffectTest, ARefusedEffectFileIsLoggedAndTheLayerShowsNoEffect) {
    // This effect keeps its picture outside the effect file. The loop below writes the effect file
    // alone, so the missing picture is what gets it refused.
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
        // The log is emptied for each case, or the first case's report would be counted in the
        // second.
        world.ClearLog();
        world.Write("data/scenes/common/particles/fx.pyro", c.bytes);
        player = world.MakeScene(
            "<scene><layers><fx position=\"0 0\" size=\"8 8\" effect=\"pyro\" effect_file=\"fx.pyro\"/></layers>"
            "<animations/><maps/></scene>");
        player->Start();
        // The effect object exists even though its file is bad: the refusal comes with loading,
        // not with building the scene.
        effect = dynamic_cast<Pyro*>(player->GetEffectsManager()->GetEffect(0));
        ASSERT_NE(effect, nullptr);
        Frame();
        // The second frame would log the refusal again if the load were tried anew on every
        // update; the count below must stay at 1.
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
        // 60 a second, stopped after 0.005 s, gives a single particle in the first frame, and its
        // life of 10 s keeps it there for the checks.
        spec.rate = 60.0f;
        spec.burstUntil = 0.005f;
        spec.life = 10.0f;
        Open(spec, c.attributes, 20.0f, 24.0f);
        Frame();
        // The layer moves after the particle's birth, so the birth position and the carrier's
        // position can be told apart.
        Window().SetPosition(Kestrix::Vector2(30.0f, 10.0f));
        Frame();
        // The kit's y axis points down; the carrier turns it up.
        ASSERT_EQ(effect->GetParticleCount(), 1u) << c.attributes;
        const CPyroParticle& particle = effect->GetEmitter()->GetParticles(0)[0];
        // Without the offset the particle stays where the layer was at its birth, and y = 24
        // becomes -24 in the kit. With it the particle sits at the origin, and the carrier's
        // translation of (30, 10) alone puts it on the layer.
        EXPECT_EQ(particle.x, c.offset ? 0.0f : 20.0f) << c.attributes;
        EXPECT_EQ(particle.y, c.offset ? 0.0f : -24.0f) << c.attributes;
        const Kestrix::Model& carrier = *effect->GetDevice()->GetCarrier();
        EXPECT_EQ(carrier.transform[3], c.offset ? 30.0f : 0.0f) << c.attributes;
        EXPECT_EQ(carrier.transform[7], c.offset ? 10.0f : 0.0f) << c.attributes;
        EXPECT_EQ(carrier.transform[5], -1.0f) << c.attributes;
        EXPECT_TRUE(carrier.HasFlags(PyroDevice::CarrierFlags | PyroDevice::CarrierVisibleFlag)) << c.attributes;
    }
}

// A layer with no effect attribute and one with an unknown effect name are both passed over
// without an error, leaving a count of 1.
TEST_F(PyroEffectTest, OnlyPyroAndEyeLayersGetAnEffectFromTheScenesFactory) {
    world.Write("data/scenes/common/particles/fx.pyro", EffectBytes(EffectSpec()));
    player = world.MakeScene("<scene><layers><plain/><other effect=\"sparkles\"/>"
                             "<fx effect=\"pyro\" effect_file=\"fx.pyro\"/></layers><animations/><maps/></scene>");
    ASSERT_EQ(player->GetEffectsManager()->GetCount(), 1u);
    EXPECT_NE(dynamic_cast<Pyro*>(player->GetEffectsManager()->GetEffect(0)), nullptr);
}

TEST_F(PyroEffectTest, ALayerWithoutEffectFileAborts) {
    // Building the scene already throws, before Start or a frame. A missing attribute is fatal,
    // while a damaged file costs the layer only its effect.
    EXPECT_THROW(world.MakeScene("<scene><layers><fx effect=\"pyro\"/></layers><animations/><maps/></scene>"),
                 Kestrix::FatalError);
    EXPECT_TRUE(world.Logged(Kestrix::MessageFatal, L"Pyro effect hasnt effect file_name (fx)"));
}

}  // namespace
}  // namespace SceneTests
