#pragma once
// The plane a*x + b*y + c*z + d = 0.

namespace Kestrix {

struct Plane {
    float a = 0.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 0.0f;

    // Scales to a unit normal; a normal shorter than 0.0001 is left alone.
    void Normalize();
    // Signed distance of a point once normalised.
    float Distance(float x, float y, float z) const { return a * x + b * y + c * z + d; }
};

}  // namespace Kestrix
