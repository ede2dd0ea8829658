/*
 * Steps a hand-held millisecond clock through nine checkpoints and compares the report, which
 * gives each interval in seconds and then their sum.
 */
#include "gameframework/LoadTimes.h"

#include "engine/core/Timer.h"
#include "engine/core/TimerManager.h"

#include <gtest/gtest.h>

namespace {

TEST(LoadTimes, NineCheckpointsGiveNineValuesAndTheTotal) {
    uint32_t now = 1000;
    Kestrix::TimerManager timers([&now](bool) { return now; });
    {
        // Construction at 1000 starts the first interval, so the checkpoint at 1120 prints 0.1200.
        GameFramework::LoadTimes times(timers);
        // Milliseconds before each checkpoint; the second has nothing before it.
        for (uint32_t step : {120u, 0u, 2500u, 40u, 1u, 333u, 7u, 1250u, 64u}) {
            now += step;
            times.Checkpoint();
        }
        EXPECT_EQ(times.Text(),
                  L"Loading resources times: 0.1200 0.0000 2.5000 0.0400 0.0010 0.3330 0.0070 1.2500 0.0640; "
                  L"total: 4.315000");
    }
}

}  // namespace
