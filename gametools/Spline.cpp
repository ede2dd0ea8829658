/*
 * Turns a list of 2D points into a Catmull-Rom curve that is sampled by distance travelled instead
 * of by curve parameter. Points are collected first; Build then cuts the stretch between
 * neighbours into short parts and records their straight-line lengths. GetPoint walks those tables
 * to the part that holds a distance and turns it back into a parameter. Points added later
 * lengthen the curve only after another Build.
 */
#include "gametools/Spline.h"

#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"

#include <cmath>
#include <cstdint>

namespace GameTools {

using Kestrix::Vector2;

namespace {

// A part table longer than this would cost megabytes for one curve; such a
// step is a mistake in the caller, not a wish for precision.
constexpr double kMaxPartsPerSegment = 1000000.0;

float Distance(const Vector2& a, const Vector2& b) {
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

float CatmullRomComponent(float p0, float p1, float p2, float p3, float t) {
    const float t2 = t * t;
    const float t3 = t2 * t;
    return 0.5f * (2.0f * p1 + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                   (3.0f * p1 - p0 - 3.0f * p2 + p3) * t3);
}

}  // namespace

Vector2 CatmullRom(const Vector2& p0, const Vector2& p1, const Vector2& p2, const Vector2& p3, float t) {
    return Vector2(CatmullRomComponent(p0.x, p1.x, p2.x, p3.x, t), CatmullRomComponent(p0.y, p1.y, p2.y, p3.y, t));
}

void Spline::AddPoint(const Vector2& point) { points.push_back(std::make_unique<Vector2>(point)); }

void Spline::DeleteSegments() { segments.clear(); }

// Needs points i and i + 1 to exist. With three points, segment 0 gets points 0, 0, 1, 2 and
// segment 1 gets 0, 1, 2, 2.
void Spline::GetControlPoints(size_t i, Vector2 (&p)[4]) const {
    p[0] = *points[i == 0 ? i : i - 1];
    p[1] = *points[i];
    p[2] = *points[i + 1];
    p[3] = *points[i + 2 < points.size() ? i + 2 : i + 1];
}

void Spline::Build(float step) {
    // The negated comparison refuses a NaN step as well.
    if (!(step > 0.0f)) {
        Kestrix::LogError(L"Spline step must be positive, not " + Kestrix::FloatToWString(step, 4));
        return;
    }
    // This runs before anything is cleared, so a refusal keeps the old tables. The limit also
    // keeps the later cast to int32_t in range.
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        if (!(Distance(*points[i], *points[i + 1]) / step < kMaxPartsPerSegment)) {
            Kestrix::LogError(L"Spline step " + Kestrix::FloatToWString(step, 4) + L" is too short for its points");
            return;
        }
    }

    totalLength = 0.0f;
    DeleteSegments();
    if (points.size() <= 1) return;

    for (size_t i = 0; i + 1 < points.size(); ++i) {
        segments.push_back(std::make_unique<SplineSegment>());
        SplineSegment& segment = *segments.back();
        const float chord = Distance(*points[i], *points[i + 1]);
        // A chord of 10 with step 3 gives 3 + 1 = 4 parts. Coinciding points still get one part.
        const int32_t parts = static_cast<int32_t>(chord / step) + 1;
        segment.step = 1.0f / static_cast<float>(parts);
        segment.partLengths.resize(static_cast<size_t>(parts));

        Vector2 p[4];
        GetControlPoints(i, p);
        Vector2 previous = p[1];
        for (int32_t k = 1; k <= parts; ++k) {
            const Vector2 q = CatmullRom(p[0], p[1], p[2], p[3], static_cast<float>(k) * segment.step);
            const float part = Distance(previous, q);
            segment.partLengths[static_cast<size_t>(k - 1)] = part;
            segment.length += part;
            previous = q;
        }
        totalLength += segment.length;
    }
}

Vector2 Spline::GetPoint(float distance) const {
    if (totalLength < 0.0001f) return points.empty() ? Vector2() : *points.front();

    float d = distance;
    // NaN fails the comparison too and becomes 0.
    if (!(d > 0.0f)) d = 0.0f;
    if (d > totalLength) d = totalLength;

    float travelled = 0.0f;
    Vector2 answer;
    for (size_t i = 0; i < segments.size(); ++i) {
        const SplineSegment& segment = *segments[i];
        if (d < travelled + segment.length) {
            float before = 0.0f;
            for (size_t j = 0; j < segment.partLengths.size(); ++j) {
                const float part = segment.partLengths[j];
                // A part of no length cannot hold the distance; skipping it keeps
                // a rounding slip from dividing by zero.
                if (part > 0.0f && d < travelled + before + part) {
                    // With step 0.25, j = 1 and d lying 0.5 into a part of length 2, t is 0.25 *
                    // 0.5 / 2 + 0.25 = 0.3125.
                    const float t = segment.step * (d - travelled - before) / part +
                                    segment.step * static_cast<float>(j);
                    Vector2 p[4];
                    GetControlPoints(i, p);
                    answer = CatmullRom(p[0], p[1], p[2], p[3], t);
                    break;
                }
                before += part;
            }
            break;
        }
        travelled += segment.length;
        // When d equals the total length no segment claims it, and this leaves the last control
        // point as the answer.
        answer = *points[i + 1];
    }
    return answer;
}

}  // namespace GameTools
