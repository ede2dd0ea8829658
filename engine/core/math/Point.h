/*
 * Couples two integers that start at 0, and builds != from == so that the two cannot disagree.
 */
#pragma once
// A position in whole pixels.

#include <cstdint>

namespace Kestrix {

struct Point {
    int32_t x = 0;
    int32_t y = 0;

    Point() = default;
    Point(int32_t px, int32_t py) : x(px), y(py) {}
};

inline bool operator==(const Point& a, const Point& b) { return a.x == b.x && a.y == b.y; }
inline bool operator!=(const Point& a, const Point& b) { return !(a == b); }

}  // namespace Kestrix
