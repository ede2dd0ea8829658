// The hint's arrows and its ring of runes: one arrow at a time, the ring's
// geometry and its three stages, and the HUD that owns the rings.

#include "engine/core/math/Matrix4.h"
#include "engine/graphics/AnimationControl.h"
#include "engine/gui/GUIWindow.h"
#include "game/hud/HintArrowsManager.h"
#include "game/hud/HintRunes.h"
#include "game/hud/UI.h"
#include "tools/testsupport/hud/HudWorld.h"
#include "tools/testsupport/quest/ThisFrame.h"
#include "gametools/Sprite2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using Kestrix::Vector2;
using Kestrix::Vector3;
using TheGame::HintArrowsManager;
using TheGame::HintRunes;

constexpr float kPi = 3.14159265358979f;

// Takes a point of the unit quad, with z at 0, to the screen; z is dropped from the result.
Vector2 Apply(const Kestrix::Matrix4& m, float x, float y) {
    const Vector3 p = Kestrix::Matrix4::TransformPoint(m, Vector3(x, y, 0.0f));
    return Vector2(p.x, p.y);
}

TEST(RuneTransformTest, RunesSitOnTheRingTurnedAlongIt) {
    struct Case {
        float angle;
        float radius;
        Vector2 centre;
        Vector2 runeCentre;
        Vector2 corner;  // the quad's (0, 0)
        Vector2 across;  // the quad's (1, 0)
    };
    // In the first case the rune's centre is 100 to the right of the ring's: 512 + 100 = 612. Half
    // of 64 is 32, so the quad's first corner lands on the outer side at x = 644, and its width
    // runs down the screen from 352 to 416. The width follows the ring and the quad's top faces
    // outwards; the other cases turn this by 90 and 180 degrees.
    const Case cases[] = {
        {0.0f, 100.0f, Vector2(512.0f, 384.0f), Vector2(612.0f, 384.0f), Vector2(644.0f, 352.0f), Vector2(644.0f, 416.0f)},
        {kPi / 2.0f, 80.0f, Vector2(200.0f, 300.0f), Vector2(200.0f, 380.0f), Vector2(232.0f, 412.0f),
         Vector2(168.0f, 412.0f)},
        {kPi, 50.0f, Vector2(0.0f, 0.0f), Vector2(-50.0f, 0.0f), Vector2(-82.0f, 32.0f), Vector2(-82.0f, -32.0f)},
    };
    for (const Case& c : cases) {
        const Kestrix::Matrix4 m = TheGame::RuneTransform(c.centre, c.angle, c.radius, Vector2(64.0f, 64.0f));
        EXPECT_TRUE(HudTests::Near(Apply(m, 0.5f, 0.5f), c.runeCentre)) << c.angle;
        EXPECT_TRUE(HudTests::Near(Apply(m, 0.0f, 0.0f), c.corner)) << c.angle;
        EXPECT_TRUE(HudTests::Near(Apply(m, 1.0f, 0.0f), c.across)) << c.angle;
    }
}

class HintRunesTest : public ::testing::Test {
protected:
    void Frames(HintRunes& runes, float seconds) {
        // The margin of 1e-4 keeps rounding from adding a frame: one second is twenty steps.
        for (float t = 0.0f; t < seconds - 1e-4f; t += 0.05f) {
            hud.Frame(0.05f);
            runes.Update(QuestTests::ThisFrame().timeStep);
        }
    }
    HudTests::HudWorld hud;
};

TEST_F(HintRunesTest, RingClosesFromTheFarthestEdgeHoldsAndOpensToHalfWhileFading) {
    HintRunes runes(hud.world.keeper.get(), hud.upper.get());
    ASSERT_EQ(runes.GetRunes().size(), 20u);
    runes.SetCentre(Vector2(512.0f, 384.0f));
    // A target of 30 is too small for the ring and is raised to 80. The start radius is the
    // distance from the centre to the farthest screen edge, here 512 on the left or right against
    // 384 above or below.
    runes.SetTargetRadius(30.0f);
    runes.Start();
    EXPECT_FLOAT_EQ(runes.GetStartRadius(), 512.0f);
    EXPECT_FLOAT_EQ(runes.GetTargetRadius(), 80.0f);

    Frames(runes, 1.0f);
    // Halfway through the closing, which takes 2 s, the radius is midway between the ends: (512 +
    // 80) / 2 = 296.
    EXPECT_NEAR(runes.GetRadius(), 296.0f, 0.5f);
    Frames(runes, 1.0f);
    EXPECT_EQ(runes.GetStage(), HintRunes::Holding);
    EXPECT_NEAR(runes.GetRadius(), 80.0f, 0.05f);
    EXPECT_NEAR(runes.GetRunes()[3]->GetColor().a, 1.0f, 1e-5f);
    // The ring holds for 2 s, then opens for 1 s to half of its start radius, 512 / 2 = 256, while
    // its runes fade out.
    Frames(runes, 2.0f);
    EXPECT_EQ(runes.GetStage(), HintRunes::Opening);
    Frames(runes, 1.0f);
    EXPECT_FALSE(runes.IsActive());
    EXPECT_NEAR(runes.GetRadius(), 256.0f, 0.5f);
    for (const auto& rune : runes.GetRunes()) EXPECT_LT(rune->GetColor().a, 0.0001f);
    // Rune 0 stands on the ring at the ring's angle.
    const Kestrix::Matrix4& m = runes.GetRunes()[0]->GetControl()->customMatrix;
    const Vector2 expected(512.0f + 256.0f * std::cos(runes.GetAngle()), 384.0f + 256.0f * std::sin(runes.GetAngle()));
    EXPECT_TRUE(HudTests::Near(Apply(m, 0.5f, 0.5f), expected, 1.0f));
}

TEST_F(HintRunesTest, HudHidesRingsWhileBlockedAndDropsThemWhenDone) {
    TheGame::UI ui(hud.world.keeper.get(), hud.world.textTool.get(), hud.world.keeper.get(),
                   hud.world.soundLibrary.get(), nullptr, hud.upper.get(), &hud.variables);
    ui.ShowHintRunes(Vector2(100.0f, 100.0f), 120.0f, ui.GetRunesParent());
    ASSERT_EQ(ui.GetHintRunes().size(), 1u);
    HintRunes& runes = *ui.GetHintRunes().front();
    EXPECT_FLOAT_EQ(runes.GetTargetRadius(), 120.0f);
    // From (100, 100) the farthest edge is the right one: 1024 - 100 = 924.
    EXPECT_FLOAT_EQ(runes.GetStartRadius(), 924.0f);
    hud.Frame(0.5f);
    // The open diary blocks the rings: the half second just passed does not move this one.
    ui.Update(false, true, false, QuestTests::ThisFrame());
    EXPECT_FALSE(runes.GetContainer()->visible);
    EXPECT_FLOAT_EQ(runes.GetRadius(), 924.0f);
    // The stages last 2 + 2 + 1 = 5 s, so 51 frames of 0.1 s outlast them. The reference runes is
    // not used after the loop, since its ring is destroyed with its entry in the list.
    for (int i = 0; i < 51; ++i) {
        hud.Frame(0.1f);
        ui.Update(false, false, false, QuestTests::ThisFrame());
    }
    EXPECT_TRUE(ui.GetHintRunes().empty());
}

// Here elapsed counts from the building of the fixture, so an arrow must be shown before the first
// RunTo for the sample times to fit.
class HintArrowsTest : public ::testing::Test {
protected:
    void RunTo(float seconds) {
        while (elapsed + 0.025f < seconds) {
            hud.Frame(0.05f);
            arrows.Update(QuestTests::ThisFrame().timeStep);
            elapsed += 0.05f;
        }
    }
    HudTests::HudWorld hud;
    HintArrowsManager arrows{hud.world.keeper.get(), hud.upper.get()};
    float elapsed = 0.0f;
};

TEST_F(HintArrowsTest, OneArrowAtATimeUntilTheFirstHasFadedOut) {
    GameTools::Sprite2D* first = arrows.ShowArrow("arrow_into", Vector2(100.0f, 200.0f));
    ASSERT_NE(first, nullptr);
    // The two kinds share one sprite, so a change to one shows in the other.
    EXPECT_EQ(first, arrows.FindArrow("arrow_up"));
    EXPECT_TRUE(HudTests::Near(first->GetPosition(), Vector2(76.0f, 104.0f)));
    EXPECT_EQ(first->GetControl()->GetParent(), hud.upper.get());
    struct Sample {
        float seconds;
        float alpha;
        bool refused;
    };
    // Alpha reaches one half at 0.25 s and again at 3.25 s, so each fade takes about 0.5 s and the
    // arrow is gone by 3.5 s.
    const Sample samples[] = {{0.25f, 0.5f, true}, {1.0f, 1.0f, true}, {3.25f, 0.5f, true}, {3.55f, 0.0f, false}};
    for (const Sample& sample : samples) {
        RunTo(sample.seconds);
        EXPECT_NEAR(first->GetColor().a, sample.alpha, 0.01f) << sample.seconds;
        // Each sample also tries to show a second arrow. A refused try returns null and leaves the
        // first arrow's fade undisturbed, as the later samples show; the last try succeeds.
        EXPECT_EQ(arrows.ShowArrow("arrow_left", Vector2(0.0f, 0.0f)) == nullptr, sample.refused) << sample.seconds;
    }
}

TEST_F(HintArrowsTest, KindsSelectTheirSprites) {
    EXPECT_EQ(arrows.FindArrow("arrow_left_down"), nullptr);
    // An unknown kind is refused with null and does not become the current arrow.
    EXPECT_EQ(arrows.ShowArrow("arrow_sideways", Vector2(0.0f, 0.0f)), nullptr);
    EXPECT_EQ(arrows.GetCurrent(), nullptr);
    EXPECT_NE(arrows.FindArrow("arrow_left"), arrows.FindArrow("arrow_right"));
    EXPECT_TRUE(HudTests::Near(arrows.FindArrow("arrow_back")->GetControl()->GetSize(), Vector2(96.0f, 192.0f)));
    EXPECT_TRUE(HudTests::Near(arrows.FindArrow("arrow_right_up")->GetControl()->GetSize(), Vector2(128.0f, 128.0f)));
}

}  // namespace
