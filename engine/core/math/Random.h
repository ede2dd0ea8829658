#pragma once
// The engine's one pseudo-random generator. Its sequence is part of the
// behaviour: the engine seeds it with 1235, so a run replays the same effects
// given the same calls in the same order. Every draw advances the one shared
// state once: state = state * 1664525 + 1013904223 (mod 2^32), and the drawn
// value is bits 16..30 of the new state (0..32767).

#include <cstdint>

namespace Kestrix {

// 1 until the engine seeds it.
void SetRandomSeed(uint32_t seed);
uint32_t GetRandomSeed();

// Advances the state and returns the drawn value, 0..32767.
uint32_t RandomNext();

// r mod n; n of 0 gives 0 without drawing.
int32_t RandomInt(int32_t n);
// 0..1 inclusive.
float RandomUnit();
float RandomFloat(float a, float b);
// low..high inclusive; high below low gives low.
int32_t RandomIntRange(int32_t low, int32_t high);
// Within spread of centre.
float RandomSpread(float centre, float spread);

}  // namespace Kestrix
