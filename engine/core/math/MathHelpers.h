#pragma once
// Scalar helpers shared by every layer; all work in single precision.

namespace Kestrix {

float Clamp01(float x);

// With equal arguments both return the second one.
template <typename T>
inline T Max(T a, T b) { return (b < a) ? a : b; }
template <typename T>
inline T Min(T a, T b) { return (b > a) ? a : b; }

float Abs(float x);
float Sin(float x);
float Cos(float x);

}  // namespace Kestrix
