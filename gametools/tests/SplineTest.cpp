/*
 * Checks Spline from the bottom up: first the bare CatmullRom formula, then how Build cuts
 * segments into parts, then how GetPoint turns a distance into a point, and last the inputs with
 * nothing to interpolate or a step that is refused. The tests add points first and build
 * afterwards, mostly through Fill, and then read segments, total length and points back. Expected
 * values are worked by hand, often from chords of whole length such as 3-4-5 triangles. The last
 * test also runs a headless engine, because it counts the errors Build logs.
 */
#include "gametools/Spline.h"

#include "engine/core/MessageManager.h"
#include "tools/testsupport/engine/HeadlessEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace GameTools;
using Kestrix::Vector2;

namespace {

// The tolerance holds for each axis, not for the distance between the points, and 0 asks for equal
// values. Failures are reported at these lines, so callers in loops add SCOPED_TRACE to tell which
// case failed.
void ExpectNear(const Vector2& actual, const Vector2& expected, float tolerance = 0.0001f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

// Appends to whatever points the spline already has, then builds once for all of them.
void Fill(Spline& spline, const std::vector<Vector2>& points, float step) {
    for (const Vector2& p : points) spline.AddPoint(p);
    spline.Build(step);
}

}  // namespace

TEST(SplineTest, CatmullRomRunsFromTheSecondToTheThirdPoint) {
    const Vector2 p0(-4, 2), p1(0, 0), p2(10, 5), p3(12, -8);
    struct Case {
        float t;
        Vector2 expected;
    };
    // At t 0 and 1 the outer points p0 and p3 drop out of the formula; in between they bend the
    // curve. At 0.5 the x terms are 7 + 5 - 1.75 = 10.25, and half of that is 5.125.
    const std::vector<Case> cases = {
        {0.0f, p1},
        {1.0f, p2},
        // x: 0.5 * (0 + 14/2 + 20/4 - 14/8); y: 0.5 * (0 + 3/2 + 32/4 - 25/8)
        {0.5f, Vector2(5.125f, 3.1875f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        ExpectNear(CatmullRom(p0, p1, p2, p3, c.t), c.expected);
    }
}

TEST(SplineTest, EachSegmentIsCutIntoChordOverStepPlusOneParts) {
    struct Case {
        float chord;
        float step;
        size_t parts;
    };
    // The quotient is cut down to a whole number before the one is added: 10 / 3 gives 3 + 1 = 4,
    // and 9.99 / 5 gives 1 + 1 = 2. A zero chord still has one part, so 1 / parts stays finite.
    const std::vector<Case> cases = {
        {10.0f, 5.0f, 3}, {10.0f, 3.0f, 4}, {9.99f, 5.0f, 2}, {10.0f, 20.0f, 1}, {0.0f, 5.0f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chord);
        SCOPED_TRACE(c.step);
        Spline spline;
        Fill(spline, {Vector2(1, 1), Vector2(1, 1 + c.chord)}, c.step);
        ASSERT_EQ(spline.GetSegments().size(), 1u);
        const SplineSegment& segment = *spline.GetSegments()[0];
        EXPECT_EQ(segment.partLengths.size(), c.parts);
        EXPECT_FLOAT_EQ(segment.step, 1.0f / static_cast<float>(c.parts));
        float sum = 0.0f;
        for (float part : segment.partLengths) sum += part;
        EXPECT_FLOAT_EQ(segment.length, sum);
        EXPECT_NEAR(spline.GetTotalLength(), c.chord, 0.0001f);
    }

    // A step longer than every chord: one straight part per segment.
    Spline coarse;
    Fill(coarse, {Vector2(0, 0), Vector2(3, 4), Vector2(3, 10), Vector2(-5, 10)}, 100.0f);
    ASSERT_EQ(coarse.GetSegments().size(), 3u);
    const float chords[] = {5.0f, 6.0f, 8.0f};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(coarse.GetSegments()[i]->partLengths.size(), 1u);
        EXPECT_FLOAT_EQ(coarse.GetSegments()[i]->length, chords[i]);
    }
    EXPECT_FLOAT_EQ(coarse.GetTotalLength(), 19.0f);
}

TEST(SplineTest, DistancesMapToPointsAlongTheCurve) {
    // The flight of a found object: four points, step 5.
    const std::vector<Vector2> flight = {Vector2(100, 400), Vector2(300, 500), Vector2(600, 300), Vector2(700, 40)};
    Spline spline;
    Fill(spline, flight, 5.0f);
    ASSERT_EQ(spline.GetSegments().size(), 3u);
    const float total = spline.GetTotalLength();
    const float first = spline.GetSegments()[0]->length;
    const float second = spline.GetSegments()[1]->length;

    struct Case {
        float distance;
        Vector2 expected;
    };
    // Distances before the start or past the end stop at the first or last point, and the summed
    // segment lengths land on the inner points.
    const std::vector<Case> cases = {
        {-50.0f, flight[0]}, {0.0f, flight[0]},           {first, flight[1]},
        {first + second, flight[2]}, {total, flight[3]}, {total + 1000.0f, flight[3]},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        ExpectNear(spline.GetPoint(c.distance), c.expected, 0.001f);
    }

    // Equal distances give equal steps along the curve: steady speed.
    Vector2 previous = spline.GetPoint(0.0f);
    // The distance between two samples is a straight line while d follows the table, hence the
    // slack of 0.05.
    for (float d = 4.0f; d <= total; d += 4.0f) {
        const Vector2 next = spline.GetPoint(d);
        EXPECT_NEAR(Vector2::Length(next - previous), 4.0f, 0.05f) << "at " << d;
        previous = next;
    }

    // Two points make a straight line from the first to the second.
    Spline line;
    Fill(line, {Vector2(2, 3), Vector2(12, 3)}, 0.5f);
    EXPECT_NEAR(line.GetTotalLength(), 10.0f, 0.0001f);
    // Steps of 0.25 are exact in binary, so d reaches 10 itself.
    for (float d = 0.0f; d <= 10.0f; d += 0.25f) {
        const Vector2 p = line.GetPoint(d);
        EXPECT_FLOAT_EQ(p.y, 3.0f);
        EXPECT_NEAR(p.x, 2.0f + d, 0.05f);
    }
    ExpectNear(line.GetPoint(line.GetTotalLength()), Vector2(12, 3), 0.0f);
}

TEST(SplineTest, DegenerateSplinesAndRefusedSteps) {
    TestSupport::HeadlessEngine engine;

    Spline empty;
    empty.Build(5.0f);
    EXPECT_TRUE(empty.GetSegments().empty());
    EXPECT_EQ(empty.GetTotalLength(), 0.0f);
    ExpectNear(empty.GetPoint(3.0f), Vector2(0, 0), 0.0f);

    Spline single;
    Fill(single, {Vector2(7, 8)}, 5.0f);
    EXPECT_TRUE(single.GetSegments().empty());
    ExpectNear(single.GetPoint(3.0f), Vector2(7, 8), 0.0f);

    Spline still;
    // Two segments of length zero: a division by that length would give NaN, which fails the
    // comparison below.
    Fill(still, {Vector2(7, 8), Vector2(7, 8), Vector2(7, 8)}, 5.0f);
    EXPECT_EQ(still.GetSegments().size(), 2u);
    ExpectNear(still.GetPoint(3.0f), Vector2(7, 8), 0.0f);
    // Splines with no length are valid input and log nothing.
    EXPECT_EQ(engine.Count(Kestrix::MessageError), 0u);

    // A step that is not positive, or so short the table would be huge, is
    // refused and leaves the last good build in place.
    Spline spline;
    Fill(spline, {Vector2(0, 0), Vector2(30, 40)}, 5.0f);
    // NaN fails every ordered comparison, so a test for step <= 0 alone would let it through. With
    // 1e-30 the chord of 50 would need about 5e31 parts.
    const float steps[] = {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), 1e-30f};
    for (float step : steps) {
        SCOPED_TRACE(step);
        const size_t errors = engine.Count(Kestrix::MessageError);
        spline.Build(step);
        EXPECT_EQ(engine.Count(Kestrix::MessageError), errors + 1);
        ASSERT_EQ(spline.GetSegments().size(), 1u);
        // Still the table of the good build: 50 / 5 + 1 = 11 parts.
        EXPECT_EQ(spline.GetSegments()[0]->partLengths.size(), 11u);
        EXPECT_NEAR(spline.GetTotalLength(), 50.0f, 0.0001f);
    }
    EXPECT_TRUE(engine.Logged(Kestrix::MessageError, L"Spline step must be positive"));

    // More points and a new build replace the whole table.
    spline.AddPoint(Vector2(30, 100));
    // The new point adds a chord of 60 to the 50, and a step of 100 leaves each segment as one
    // straight part.
    spline.Build(100.0f);
    EXPECT_EQ(spline.GetSegments().size(), 2u);
    EXPECT_NEAR(spline.GetTotalLength(), 110.0f, 0.0001f);
}
