#include "engine/core/math/Random.h"

#include <gtest/gtest.h>

using namespace Kestrix;

TEST(Random, SequenceFromEngineSeed)
{
    SetRandomSeed(1235);
    EXPECT_EQ(RandomNext(), 14070u);
    EXPECT_EQ(GetRandomSeed(), 3069592598u);
    EXPECT_EQ(RandomNext(), 19511u);
    EXPECT_EQ(GetRandomSeed(), 1278684285u);

    SetRandomSeed(1235);
    EXPECT_EQ(RandomInt(100), 70);
    SetRandomSeed(1235);
    EXPECT_NEAR(RandomUnit(), 0.4293954f, 1e-7f);
    SetRandomSeed(1235);
    EXPECT_NEAR(RandomFloat(10, 20), 10 + 10 * (14070.0f / 32767.0f), 1e-5f);
    SetRandomSeed(1235);
    EXPECT_NEAR(RandomSpread(5, 2), 5 + 2 * (2 * (14070.0f / 32767.0f) - 1), 1e-5f);
    EXPECT_EQ(GetRandomSeed(), 3069592598u);
    SetRandomSeed(1235);
    EXPECT_EQ(RandomIntRange(10, 19), 10);  // 14070 mod 10 = 0
    EXPECT_EQ(RandomIntRange(-5, 5), -5 + 19511 % 11);
}

// Finds a seed whose next draw has the wanted value, by stepping from 1.
static uint32_t SeedBefore(uint32_t wanted)
{
    uint32_t s = 1;
    for (int i = 0; i < 10000000; ++i) {
        const uint32_t next = s * 1664525u + 1013904223u;
        if (((next >> 16) & 0x7FFFu) == wanted) return s;
        s = next;
    }
    ADD_FAILURE() << "no seed found";
    return 0;
}

TEST(Random, UnitReachesBothEnds)
{
    SetRandomSeed(SeedBefore(0));
    EXPECT_EQ(RandomUnit(), 0.0f);
    SetRandomSeed(SeedBefore(32767));
    EXPECT_EQ(RandomUnit(), 1.0f);
}

TEST(Random, DegenerateRangesStillAdvance)
{
    SetRandomSeed(1235);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(RandomIntRange(0, 0), 0);
    SetRandomSeed(1235);
    for (int i = 0; i < 5; ++i) RandomNext();
    const uint32_t afterFive = GetRandomSeed();

    SetRandomSeed(1235);
    for (int i = 0; i < 5; ++i) RandomIntRange(0, 0);
    EXPECT_EQ(GetRandomSeed(), afterFive);

    // Counts that would divide by zero give the lower bound instead of a
    // crash; a count of 0 draws nothing, an empty range still draws.
    SetRandomSeed(1235);
    EXPECT_EQ(RandomInt(0), 0);
    EXPECT_EQ(GetRandomSeed(), 1235u);
    EXPECT_EQ(RandomIntRange(7, 6), 7);
    EXPECT_EQ(GetRandomSeed(), 3069592598u);
}
