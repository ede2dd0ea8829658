#pragma once
// A Catmull-Rom curve through 2D points, tabulated by arc length so that an
// owner can move something along it at a steady speed.

#include "engine/core/math/Vector2.h"
#include "gametools/SplineSegment.h"

#include <memory>
#include <vector>

namespace GameTools {

// The uniform Catmull-Rom segment from p1 (t = 0) to p2 (t = 1).
Kestrix::Vector2 CatmullRom(const Kestrix::Vector2& p0, const Kestrix::Vector2& p1, const Kestrix::Vector2& p2,
                            const Kestrix::Vector2& p3, float t);

class Spline {
public:
    Spline() = default;
    virtual ~Spline() = default;
    Spline(const Spline&) = delete;
    Spline& operator=(const Spline&) = delete;

    // Does not rebuild; call Build after the last point.
    void AddPoint(const Kestrix::Vector2& point);
    // `step` is the longest part, in the points' units, into which each
    // segment is cut for its length table. A step that is not positive, or so
    // short that a segment would need absurdly many parts, is refused with a
    // logged error and the spline stays as it was.
    void Build(float step);
    // The point reached after travelling `distance` from the first point; the
    // distance is clamped to 0 .. GetTotalLength().
    Kestrix::Vector2 GetPoint(float distance) const;
    void DeleteSegments();

    float GetTotalLength() const { return totalLength; }
    const std::vector<std::unique_ptr<Kestrix::Vector2>>& GetPoints() const { return points; }
    const std::vector<std::unique_ptr<SplineSegment>>& GetSegments() const { return segments; }

private:
    // The four control points of segment i; the ends repeat their own point.
    void GetControlPoints(size_t i, Kestrix::Vector2 (&p)[4]) const;

    std::vector<std::unique_ptr<Kestrix::Vector2>> points;
    std::vector<std::unique_ptr<SplineSegment>> segments;
    float totalLength = 0.0f;
};

}  // namespace GameTools
