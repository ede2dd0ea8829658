#pragma once
// Colour with float channels in 0..1.

namespace Kestrix {

struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    Color() = default;
    Color(float pr, float pg, float pb, float pa) : r(pr), g(pg), b(pb), a(pa) {}
};

// A channel that differs by the tolerance or more counts as a change.
bool ColorDiffers(const Color& a, const Color& b);

}  // namespace Kestrix
