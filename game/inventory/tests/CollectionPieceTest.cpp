// Collection pieces on a stepped clock of quarter seconds: the curve, the
// flight's arrival and fade, one piece after the other, the report to the
// HUD's scripts, the landing at the level's end and the missing layer.

#include "game/inventory/tests/InventoryTestWorld.h"

#include "engine/gui/GUIWindow.h"
#include "game/inventory/CollectionPieceFlight.h"
#include "game/inventory/ProcessCollectionPiece.h"
#include "game/inventory/QuadraticBezier.h"
#include "gametools/Sprite2D.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/managers/SceneVariableManager.h"
#include "tools/testsupport/engine/AbortText.h"

#include <gtest/gtest.h>

using namespace TheGame;
using Kestrix::Vector2;

namespace {

// Two pieces: one whose corner stands at the screen centre, one elsewhere.
const char* const kPieceScene =
    "<room><layers><star_1 position='512 384' size='20 40'/><star_2 position='100 600' size='20 20'/>"
    "</layers><maps/></room>";

// The services hold plain pointers to the variables and the scene, so they are filled in once both
// exist. The flight is declared last and therefore destroyed first, while the scene whose layer it
// moves still stands.
class CollectionPieceTest : public ::testing::Test {
protected:
    CollectionPieceTest() {
        scene = bed.world.MakeScene(kPieceScene, SceneTests::SceneTestWorld::DefaultScene, &variables);
        services = CollectionPieceServices{bed.world.keeper.get(), &variables, scene.get()};
    }

    // The clock is stepped before the flight is processed, so the frame that starts a piece
    // already moves it by a quarter second.
    void Frame() {
        bed.world.BeginFrame(InventoryTests::kFrame);
        ProcessCollectionPiece(flight, services);
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) Frame();
    }
    // Only sets the variables, as a scene script would; nothing moves before the next Frame().
    void Request(const std::string& layer, const std::string& index) {
        variables.SetVar(kCollectPieceLayerVariable, layer);
        variables.SetVar(kCollectPieceIndexVariable, index);
    }
    GameTools::Sprite2D& Sprite(const std::string& layer) { return *scene->GetLayer(layer)->GetSprite(); }

    InventoryTests::InventoryWorld bed;
    SceneTools::SceneVariableManager variables;
    std::unique_ptr<SceneTools::ScenePlayer> scene;
    CollectionPieceServices services;
    std::unique_ptr<CollectionPieceFlight> flight;
};

void ExpectNear(const Vector2& actual, const Vector2& expected) {
    EXPECT_NEAR(actual.x, expected.x, 0.001f);
    EXPECT_NEAR(actual.y, expected.y, 0.001f);
}

TEST(QuadraticBezierTest, EndsFirstThenControlThenStart) {
    // At t = 0.5 the expected x is 900 * 0.25 + 512 * 0.5 + 66 * 0.25 = 497.5, and y is 25 + 192 +
    // 21 = 238. Three unlike points make any swap of the arguments show.
    const Vector2 end(66, 84), control(512, 384), start(900, 100);
    ExpectNear(QuadraticBezier(end, control, start, 0.0f), start);
    ExpectNear(QuadraticBezier(end, control, start, 1.0f), end);
    ExpectNear(QuadraticBezier(end, control, start, 0.5f), start * 0.25f + control * 0.5f + end * 0.25f);
}

TEST_F(CollectionPieceTest, PieceFromTheCentreTravelsTheCurveForOneSecondThenFadesAndReports) {
    Request("star_1", "3");
    Frame();
    ASSERT_TRUE(flight);
    EXPECT_TRUE(variables.GetVar(kCollectPieceLayerVariable).empty());
    const Vector2 start(512, 384);
    // Half of the layer's 20 by 40 size is taken off because a position is the corner: the piece's
    // middle ends on the counter.
    const Vector2 end = CollectionPieceFlight::kCounterPosition - Vector2(10, 20);
    ExpectNear(flight->GetStartPoint(), start);
    ExpectNear(flight->GetEndPoint(), end);
    // The piece can no longer be clicked once it flies.
    EXPECT_FALSE(scene->GetLayer("star_1")->GetWindow()->enabled);

    // The second quarter second, since the frame of the request counted as the first: progress is
    // 0.5, where the weights are 0.25, 0.5 and 0.25.
    Frame();
    EXPECT_FLOAT_EQ(flight->GetProgress(), 0.5f);
    ExpectNear(Sprite("star_1").GetPosition(), start * 0.25f + CollectionPieceFlight::kControlPoint * 0.5f + end * 0.25f);

    // Four frames make the full second. The piece stands at its end but is still Flying; the
    // change to Fading comes with the next update.
    Frames(2);
    EXPECT_FLOAT_EQ(flight->GetProgress(), 1.0f);
    ExpectNear(Sprite("star_1").GetPosition(), end);
    EXPECT_EQ(flight->GetState(), CollectionPieceFlight::Flying);

    // Then half a second of fading at 2 a second, and the report.
    Frame();
    EXPECT_EQ(flight->GetState(), CollectionPieceFlight::Fading);
    Frame();
    EXPECT_TRUE(flight);
    // No report may come before the flight is deleted, so a script waiting for it never sees a
    // piece still fading.
    EXPECT_TRUE(variables.GetVar(kNewPieceFoundVariable).empty());
    Frame();
    EXPECT_FALSE(flight);
    EXPECT_EQ(variables.GetVar(kNewPieceFoundVariable), "3");
    EXPECT_TRUE(variables.GetVar(kCollectPieceIndexVariable).empty());
    EXPECT_FALSE(scene->GetLayer("star_1")->GetWindow()->visible);
    // The particle system that goes with a flight must be gone too, not just the sprite.
    EXPECT_EQ(bed.particles.GetSystems().size(), 0u);
}

TEST_F(CollectionPieceTest, SecondRequestWaitsUntilTheFirstPieceHasReported) {
    Request("star_1", "1");
    Frame();
    const Vector2 waiting = Sprite("star_2").GetPosition();
    // Only the layer is requested here. The index is read when the first piece lands, so writing
    // "2" now would make that piece report the wrong number.
    variables.SetVar(kCollectPieceLayerVariable, "star_2");
    // Starts at 1 for the frame already run above; the limit of 20 ends the loop should the flight
    // never finish.
    int frames = 1;
    while (flight && frames < 20) {
        Frame();
        ++frames;
        if (flight) {
            EXPECT_EQ(Sprite("star_2").GetPosition().x, waiting.x);
        }
    }
    // 1 s of flight and 0.5 s of fade in quarter seconds, the report in the last.
    EXPECT_EQ(frames, 7);
    EXPECT_EQ(variables.GetVar(kNewPieceFoundVariable), "1");
    // The request is looked at before the flight is updated, so the frame that reports the first
    // piece leaves the second request waiting for the next one.
    EXPECT_EQ(variables.GetVar(kCollectPieceLayerVariable), "star_2");
    variables.SetVar(kCollectPieceIndexVariable, "2");
    Frame();
    ASSERT_TRUE(flight);
    EXPECT_TRUE(variables.GetVar(kCollectPieceLayerVariable).empty());
    EXPECT_NE(Sprite("star_2").GetPosition().x, waiting.x);
}

TEST_F(CollectionPieceTest, PieceUnderWayLandsHiddenAtTheLevelsEnd) {
    Request("star_2", "5");
    Frames(2);
    ASSERT_TRUE(flight);
    ASSERT_EQ(bed.particles.GetSystems().size(), 1u);
    // Taken now because landing deletes the flight.
    const Vector2 end = flight->GetEndPoint();
    LandCollectionPiece(flight);
    EXPECT_FALSE(flight);
    ExpectNear(Sprite("star_2").GetPosition(), end);
    EXPECT_EQ(Sprite("star_2").GetColor().a, 0.0f);
    EXPECT_FALSE(scene->GetLayer("star_2")->GetWindow()->visible);
    EXPECT_FALSE(scene->GetLayer("star_2")->GetWindow()->enabled);
    EXPECT_EQ(bed.particles.GetSystems().size(), 0u);
}

TEST_F(CollectionPieceTest, MissingLayerAndUnknownStateAbort) {
    Request("star_9", "1");
    // The abort comes before a flight is made or the request cleared, so the next Request() simply
    // overwrites it and starts from an empty flight.
    EXPECT_EQ(TestSupport::AbortText([&] { Frame(); }), L"Collecting collection piece: Cannot find layer star_9");
    Request("star_1", "1");
    Frame();
    // A value outside the flight's states, written into a running flight, to reach the abort in
    // its update.
    flight->state = 7;
    EXPECT_EQ(TestSupport::AbortText([&] { Frame(); }), L"Unknown item state in collection piece");
}

}  // namespace
