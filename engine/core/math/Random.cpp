#include "engine/core/math/Random.h"

namespace Kestrix {

namespace {
uint32_t g_randomSeed = 1;
}

void SetRandomSeed(uint32_t seed) { g_randomSeed = seed; }

uint32_t GetRandomSeed() { return g_randomSeed; }

uint32_t RandomNext()
{
    g_randomSeed = g_randomSeed * 1664525u + 1013904223u;
    return (g_randomSeed >> 16) & 0x7FFFu;
}

int32_t RandomInt(int32_t n)
{
    // A zero count would divide by zero; it draws nothing, so the shared
    // sequence of the other callers stays as it was.
    if (n == 0) return 0;
    const uint32_t r = RandomNext();
    return static_cast<int32_t>(r % static_cast<uint32_t>(n));
}

float RandomUnit() { return static_cast<float>(RandomNext()) / 32767.0f; }

float RandomFloat(float a, float b) { return a + (b - a) * RandomUnit(); }

int32_t RandomIntRange(int32_t low, int32_t high)
{
    const uint32_t r = RandomNext();
    if (high < low) return low;
    const uint32_t span = static_cast<uint32_t>(high) - static_cast<uint32_t>(low) + 1u;
    // span wraps to 0 only for the full 32-bit range, where every r fits.
    const uint32_t offset = span == 0 ? r : r % span;
    return static_cast<int32_t>(static_cast<uint32_t>(low) + offset);
}

float RandomSpread(float centre, float spread)
{
    return centre + spread * (2.0f * RandomUnit() - 1.0f);
}

}  // namespace Kestrix
