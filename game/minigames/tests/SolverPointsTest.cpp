// The solvers' pointer points: the hover test they aim by agrees with the
// one the GUI and the sprite manager run, and a chosen point keeps its
// margin inside its target and out of the others.

#include "engine/gui/GUIWindow.h"
#include "gametools/Sprite2D.h"
#include "gametools/SpriteManager.h"
#include "gametools/TexturePack.h"
#include "tools/testsupport/ScopedGlobal.h"
#include "tools/testsupport/gui/GUITestWorld.h"
#include "tools/testsupport/minigames/solvers/SolverPoints.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace SolverPointsTesting {

using GameTools::Sprite2D;
using Kestrix::Vector2;

// A 16 x 16 picture at (20, 20) whose mask is set in its left half only,
// and a plain picture that can be laid over it.
struct PointsWorld {
    PointsWorld() {
        GameTools::TexturePack::Frame& frame = *pack.GetLayers().at("default")->frames[0];
        frame.mask_width = 16;
        frame.mask_height = 16;
        frame.mask.assign(32, 0x00);
        for (size_t row = 0; row < 16; ++row) frame.mask[2 * row] = 0xff;
        masked = std::make_unique<Sprite2D>(&pack, "default");
        masked->GetControl()->SetPosition(Vector2(20, 20));
        masked->GetControl()->SetSize(Vector2(16, 16));
    }

    // The GUI's hover test and then the sprite manager's mask test.
    bool Hovered(const Vector2& at) {
        gui.Cursor(at.x, at.y);
        gui.Frame();
        sprites.Update();
        return masked->GetControl()->hover;
    }

    GUITests::GUIWorld gui;
    GameTools::SpriteManager sprites;
    TestSupport::ScopedGlobal<GameTools::SpriteManager> spritesGlobal{&sprites};
    GameTools::TexturePack pack{nullptr};
    std::unique_ptr<Sprite2D> masked;
};

void ExpectMargin(const Vector2& at, const std::function<bool(const Vector2&)>& holds) {
    EXPECT_EQ(at.x, std::round(at.x));
    EXPECT_EQ(at.y, std::round(at.y));
    const float m = MiniGameTests::kPointerMargin;
    for (float dy : {-m, 0.0f, m})
        for (float dx : {-m, 0.0f, m}) EXPECT_TRUE(holds(at + Vector2(dx, dy))) << dx << "," << dy;
}

TEST(SolverPointsTest, TakesPointerAgreesWithTheHoverTestShownHiddenDisabledOrClear) {
    const struct {
        const char* name;
        void (*change)(Kestrix::GUIWindow&);
    } cases[] = {
        {"shown", [](Kestrix::GUIWindow&) {}},
        {"hidden",
         [](Kestrix::GUIWindow& w) {
             w.visible = false;
             w.UpdateVisibility();
         }},
        {"disabled",
         [](Kestrix::GUIWindow& w) {
             w.enabled = false;
             w.UpdateEnabled();
         }},
        {"clear", [](Kestrix::GUIWindow& w) { w.SetColor(Kestrix::Color(1.0f, 1.0f, 1.0f, 0.0f)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PointsWorld world;
        c.change(*world.masked->GetControl());
        int taken = 0;
        for (float y = 17; y <= 39; y += 1.0f)
            for (float x = 17; x <= 39; x += 1.0f) {
                const Vector2 at(x, y);
                const bool takes = MiniGameTests::TakesPointer(*world.masked, at);
                ASSERT_EQ(takes, world.Hovered(at)) << x << "," << y;
                taken += takes ? 1 : 0;
            }
        // The set half, less the hover test's strict edges.
        EXPECT_EQ(taken, std::string(c.name) == "shown" ? 7 * 15 : 0);
    }
}

TEST(SolverPointsTest, APointKeepsItsMarginInsideTheMaskAndOutOfTheOthers) {
    PointsWorld world;
    const std::optional<Vector2> alone = MiniGameTests::PointInside(*world.masked);
    ASSERT_TRUE(alone);
    ExpectMargin(*alone, [&](const Vector2& p) { return world.Hovered(p); });

    // A picture over the mask's lower rows leaves its upper rows.
    Sprite2D cover(Vector2(16, 16), Vector2(24, 11));
    const std::optional<Vector2> beside = MiniGameTests::PointInside(*world.masked, {&cover});
    ASSERT_TRUE(beside);
    ExpectMargin(*beside, [&](const Vector2& p) {
        return world.Hovered(p) && !MiniGameTests::TakesPointer(cover, p);
    });
    // A test of the solver's own narrows it further.
    const std::optional<Vector2> left =
        MiniGameTests::PointInside(*world.masked, {&cover}, [](const Vector2& p) { return p.x < 27; });
    ASSERT_TRUE(left);
    EXPECT_LE(left->x, 24.0f);

    // Covered whole, hidden, or with no room for the margin: no point.
    Sprite2D whole(Vector2(10, 10), Vector2(40, 40));
    EXPECT_FALSE(MiniGameTests::PointInside(*world.masked, {&whole}));
    EXPECT_FALSE(MiniGameTests::PointInside(*world.masked, {}, [](const Vector2& p) { return p.x < 23; }));
    world.masked->GetControl()->visible = false;
    world.masked->GetControl()->UpdateVisibility();
    EXPECT_FALSE(MiniGameTests::PointInside(*world.masked));
}

}  // namespace SolverPointsTesting
