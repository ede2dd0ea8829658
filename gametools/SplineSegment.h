#pragma once
// The arc-length table of one piece of a spline, between two consecutive
// control points.

#include <vector>

namespace GameTools {

struct SplineSegment {
    // Parameter width of one part: 1 / number of parts.
    float step = 1.0f;
    // Sum of partLengths.
    float length = 0.0f;
    // Straight-line length of each part, in order.
    std::vector<float> partLengths;
};

}  // namespace GameTools
